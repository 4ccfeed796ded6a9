// Minute spelling and date detection of number-format codes.
#include "xls_reader/XlsNumberFormats.h"

#include <cctype>
#include <vector>

namespace ssmod {
namespace {

// A letter of the code outside quotes, escapes and brackets, with its position.
struct Letter {
    size_t pos;
    char c;
};

// The letters of a code that are format characters; `elapsed` is set when a bracketed
// elapsed-time part ([h], [mm], [ss]) appears.
std::vector<Letter> FormatLetters(std::string_view code, bool& elapsed) {
    std::vector<Letter> letters;
    elapsed = false;
    for (size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (c == '"') {
            ++i;
            while (i < code.size() && code[i] != '"') ++i;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            size_t close = code.find(']', i);
            if (close == std::string_view::npos) break;
            std::string_view inner = code.substr(i + 1, close - i - 1);
            char first = inner.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(inner[0])));
            if (first == 'h' || first == 'm' || first == 's') {
                elapsed = true;
                letters.push_back({i + 1, first});
            }
            i = close;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            letters.push_back({i, static_cast<char>(std::tolower(static_cast<unsigned char>(c)))});
        }
    }
    return letters;
}

}  // namespace

std::string XlsLibraryFormatCode(std::string_view code) {
    std::string out(code);
    bool elapsed = false;
    std::vector<Letter> letters = FormatLetters(code, elapsed);
    for (size_t k = 0; k < letters.size(); ++k) {
        if (letters[k].c != 'm') continue;
        size_t end = k;
        while (end + 1 < letters.size() && letters[end + 1].c == 'm' && letters[end + 1].pos == letters[end].pos + 1) ++end;
        bool minute = (k > 0 && letters[k - 1].c == 'h') || (end + 1 < letters.size() && letters[end + 1].c == 's');
        if (minute && end - k < 2) {
            for (size_t j = k; j <= end; ++j) {
                if (out[letters[j].pos] == 'm' || out[letters[j].pos] == 'M') out[letters[j].pos] = 'M';
            }
        }
        k = end;
    }
    return out;
}

bool IsDateFormatCode(std::string_view code) {
    bool elapsed = false;
    std::vector<Letter> letters = FormatLetters(code, elapsed);
    if (elapsed) return false;
    for (const Letter& l : letters) {
        if (l.c == 'y' || l.c == 'd' || l.c == 'm' || l.c == 'h' || l.c == 's') {
            // "General" holds no date letters that count; "e" and "b" spellings are not used.
            if (code.substr(l.pos, 7) == "General" || code.substr(l.pos, 7) == "general") return false;
            return true;
        }
    }
    return false;
}

}  // namespace ssmod
