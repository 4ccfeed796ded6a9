// The built-in number formats and the month/minute spelling of format codes.
#include "orcus_reader/NumberFormats.h"

#include "common/BuiltInNumberFormats.h"

#include <cctype>
#include <vector>

namespace ssmod {
namespace {

// A letter of the code outside quotes, escapes and brackets, with its position.
struct Letter {
    size_t pos;
    char c;
};

}  // namespace

std::string BuiltInNumberFormat(long id) {
    const char* code = BuiltInFormatCode(id);
    return code != nullptr ? std::string(code) : std::string();
}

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
            std::string inner = out.substr(i + 1, close - i - 1);
            if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'H')) letters.push_back({i + 1, 'h'});
            i = close;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            letters.push_back({i, static_cast<char>(std::tolower(static_cast<unsigned char>(c)))});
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
