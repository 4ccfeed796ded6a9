// Helpers of the number-format tests: reading every token of a format string.
#ifndef SSMODEL_TESTS_NUMFMT_NUMFMTTESTUTIL_H
#define SSMODEL_TESTS_NUMFMT_NUMFMTTESTUTIL_H

#include <ostream>
#include <string>
#include <vector>

#include "numfmt/DNumFmt.h"
#include "numfmt/FormatToken.h"

namespace nftest {

// Opens the protected token reader for the tests.
class TokenProbe : public DNumFmt {
public:
    explicit TokenProbe(const std::string& format) { SetNumberFormat(format); }
    using DNumFmt::GetNextTokenAt;
};

// A token as the tests compare it.
struct Tok {
    DNumFmt::EToken type;
    std::string text;
    bool operator==(const Tok& other) const { return type == other.type && text == other.text; }
};

inline std::ostream& operator<<(std::ostream& out, const Tok& tok) {
    return out << "{" << static_cast<int>(tok.type) << ", \"" << tok.text << "\"}";
}

// Every token of the format from position 0, the end token left out.
inline std::vector<Tok> TokensOf(const std::string& format) {
    TokenProbe probe(format);
    std::vector<Tok> tokens;
    FormatToken token;
    for (long pos = probe.GetNextTokenAt(0, token); token.type != DNumFmt::TOKEN_END;
         pos = probe.GetNextTokenAt(pos, token)) {
        tokens.push_back({token.type, token.text});
    }
    return tokens;
}

}  // namespace nftest

#endif  // SSMODEL_TESTS_NUMFMT_NUMFMTTESTUTIL_H
