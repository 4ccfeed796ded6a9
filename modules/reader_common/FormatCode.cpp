// Minutes and months in number-format codes.
#include "reader_common/FormatCode.h"

#include <vector>

namespace ssmod {
namespace {

// A letter of the code outside quotes, escapes and brackets, with its position.
struct Letter {
    size_t pos;
    char c;
};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string LibraryFormatCode(std::string_view code) {
    std::string out(code);
    std::vector<Letter> letters;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        if (c == '"') {
            ++i;
            while (i < out.size() && out[i] != '"') ++i;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            size_t close = out.find(']', i);
            if (close == std::string::npos) break;
            // Elapsed hours [h] count as an hour before a minute.
            if (close > i + 1 && Lower(out[i + 1]) == 'h') letters.push_back({i + 1, 'h'});
            i = close;
        } else if (IsAlpha(c)) {
            letters.push_back({i, Lower(c)});
        }
    }
    for (size_t k = 0; k < letters.size(); ++k) {
        if (letters[k].c != 'm') continue;
        size_t end = k;
        while (end + 1 < letters.size() && letters[end + 1].c == 'm' && letters[end + 1].pos == letters[end].pos + 1) ++end;
        bool minute = false;
        if (k > 0 && letters[k - 1].c == 'h') minute = true;
        if (end + 1 < letters.size() && letters[end + 1].c == 's') minute = true;
        if (minute && end - k < 2) {
            for (size_t j = k; j <= end; ++j) out[letters[j].pos] = 'M';
        }
        k = end;
    }
    return out;
}

}  // namespace ssmod
