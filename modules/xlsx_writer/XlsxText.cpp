#include "xlsx_writer/XlsxText.h"

#include "formula/TextUtf8.h"

#include <cstdint>
#include <cstdio>

namespace ssxlsx {

namespace {

const uint32_t kReplacementChar = 0xFFFD;

// The code point starting at text[i] and its length in bytes; malformed or overlong
// sequences and encoded surrogates give U+FFFD over one byte.
uint32_t Decode(const std::string& text, size_t i, size_t& length) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    length = 1;
    if (b < 0x80) return b;
    size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? (b < 0xF0 ? 3 : 0) : b >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return kReplacementChar;
    uint32_t cp = b & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return kReplacementChar;
        cp = (cp << 6) | (c & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return kReplacementChar;
    }
    length = n;
    return cp;
}

// Characters XML 1.0 cannot hold at all.
bool OutsideXml(uint32_t cp) {
    return (cp < 0x20 && cp != 0x09 && cp != 0x0A && cp != 0x0D) || cp == 0xFFFE || cp == 0xFFFF;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// True when text at i reads as an escape _xHHHH_.
bool LooksLikeEscape(const std::string& text, size_t i) {
    if (i + 7 > text.size() || text[i] != '_' || (text[i + 1] != 'x' && text[i + 1] != 'X') || text[i + 6] != '_') {
        return false;
    }
    return IsHex(text[i + 2]) && IsHex(text[i + 3]) && IsHex(text[i + 4]) && IsHex(text[i + 5]);
}

std::string Escape(uint32_t cp) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "_x%04X_", static_cast<unsigned>(cp));
    return buffer;
}

}  // namespace

std::string XlsxText::CellText(const std::string& utf8, size_t maxChars, bool& cut) {
    cut = false;
    std::string out;
    out.reserve(utf8.size());
    size_t chars = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t length = 1;
        const uint32_t cp = Decode(utf8, i, length);
        std::string piece;
        size_t pieceChars = 1;
        if (OutsideXml(cp)) {
            piece = Escape(cp);
            pieceChars = piece.size();
        } else if (cp == '_' && LooksLikeEscape(utf8, i)) {
            piece = Escape('_');
            pieceChars = piece.size();
        } else {
            ssmod::AppendUtf8(piece, cp);
        }
        if (chars + pieceChars > maxChars) {
            cut = true;
            break;
        }
        out += piece;
        chars += pieceChars;
        i += length;
    }
    return out;
}

std::string XlsxText::PlainText(const std::string& utf8, const char* replacement, bool allControls) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t length = 1;
        const uint32_t cp = Decode(utf8, i, length);
        if (OutsideXml(cp) || (allControls && (cp < 0x20 || cp == 0x7F))) {
            out += replacement;
        } else {
            ssmod::AppendUtf8(out, cp);
        }
        i += length;
    }
    return out;
}

}  // namespace ssxlsx
