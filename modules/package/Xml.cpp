// The XML pull tokenizer: a sliding buffer refilled from a ByteSource, tokens found and then
// decoded in place, namespaces resolved through a stack of bindings; nothing is allocated per
// element once the buffers have grown to the document's largest token.
#include "package/Xml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#define SSPKG_SSE2 1
#endif

#if defined(__GNUC__)
#define SSPKG_COLD __attribute__((noinline, cold))
#define SSPKG_NOINLINE __attribute__((noinline))
#else
#define SSPKG_COLD
#define SSPKG_NOINLINE
#endif

namespace sspkg {

namespace {

constexpr std::string_view kXmlUri = "http://www.w3.org/XML/1998/namespace";
// Prefixes in scope at once: office documents declare a few dozen; the cap keeps every lookup
// of a prefix short whatever a document declares.
constexpr size_t kMaxBindings = 1024;

// Attribute value bytes: kComplex where the value needs decoding, kCheck where a character
// XML does not allow may stand.
constexpr uint8_t kComplex = 1, kCheck = 2;

// Bytes that end a name: white space, markup and quotes.
struct Tables {
    bool nameStop[256] = {};
    bool textSpecial[256] = {};  // '<', '&', '\r' in character data
    bool textScan[256] = {};     // textSpecial and the bytes of check[]
    uint8_t attr[256] = {};      // kComplex for '&', '<', '\t', '\n', '\r'; kCheck
    // Where a character XML does not allow may stand: a control other than tab, line feed
    // and carriage return, or the first byte of U+FFFE and U+FFFF.
    uint8_t check[256] = {};
    Tables() {
        for (unsigned char c : {' ', '\t', '\n', '\r', '/', '>', '=', '"', '\'', '<', '&'})
            nameStop[c] = true;
        for (unsigned char c : {'<', '&', '\r'}) textSpecial[c] = textScan[c] = true;
        for (unsigned char c : {'&', '<', '\t', '\n', '\r'}) attr[c] = kComplex;
        for (int c = 0; c < 0x20; ++c)
            if (c != '\t' && c != '\n' && c != '\r') check[c] = kCheck;
        check[0xEF] = kCheck;
        for (int c = 0; c < 256; ++c)
            if (check[c]) {
                textScan[c] = true;
                attr[c] |= kCheck;
            }
    }
};
const Tables kTables;

// Whether the character at p (within [p, e)) is one XML does not allow: a control other than
// tab, line feed and carriage return, U+FFFE or U+FFFF.
inline bool ForbiddenAt(const char* p, const char* e) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
    return c == 0xEF && e - p >= 3 && static_cast<unsigned char>(p[1]) == 0xBF &&
           (static_cast<unsigned char>(p[2]) & 0xFE) == 0xBE;
}

// The first byte in [p, e) that ends plain character data (kTables.textScan: '<', '&', a
// control other than tab and line feed, 0xEF), or e. Sixteen bytes at a time where it can.
inline const char* ScanText(const char* p, const char* e) {
#if defined(SSPKG_SSE2)
    const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&');
    const __m128i ef = _mm_set1_epi8(static_cast<char>(0xEF)), c1f = _mm_set1_epi8(0x1F);
    const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n');
    while (e - p >= 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i ctl = _mm_cmpeq_epi8(_mm_min_epu8(x, c1f), x);  // x <= 0x1F
        ctl = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(x, tab), _mm_cmpeq_epi8(x, lf)), ctl);
        __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, lt), _mm_cmpeq_epi8(x, amp)),
                                 _mm_or_si128(_mm_cmpeq_epi8(x, ef), ctl));
        int bits = _mm_movemask_epi8(m);
        if (bits) return p + __builtin_ctz(static_cast<unsigned>(bits));
        p += 16;
    }
#endif
    while (p < e && !kTables.textScan[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// The first byte in [p, e) that is `quote` or needs a look in an attribute value
// (kTables.attr: '&', '<', a control, 0xEF), or e.
inline const char* ScanValue(const char* p, const char* e, char quote) {
#if defined(SSPKG_SSE2)
    const __m128i q = _mm_set1_epi8(quote), lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&');
    const __m128i ef = _mm_set1_epi8(static_cast<char>(0xEF)), c1f = _mm_set1_epi8(0x1F);
    while (e - p >= 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, q), _mm_cmpeq_epi8(x, lt)),
                                 _mm_or_si128(_mm_cmpeq_epi8(x, amp), _mm_cmpeq_epi8(x, ef)));
        m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_min_epu8(x, c1f), x));  // x <= 0x1F
        int bits = _mm_movemask_epi8(m);
        if (bits) return p + __builtin_ctz(static_cast<unsigned>(bits));
        p += 16;
    }
#endif
    while (p < e && *p != quote && !kTables.attr[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// The first character in [p, e) that XML does not allow, or null.
SSPKG_NOINLINE const char* FindForbidden(const char* p, const char* e) {
    for (; p < e; ++p)
        if (kTables.check[static_cast<unsigned char>(*p)] && ForbiddenAt(p, e)) return p;
    return nullptr;
}

// The error for the forbidden character at p, found `where`.
SSPKG_COLD std::string ForbiddenText(const char* p, const char* where) {
    unsigned char c = static_cast<unsigned char>(*p);
    unsigned code = c < 0x20 ? c : 0xFFFEu + (static_cast<unsigned char>(p[2]) & 1u);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", code);
    return std::string("a character XML does not allow (U+") + hex + ") " + where;
}

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool StartsWith(const char* p, size_t n, std::string_view s) {
    return n >= s.size() && std::memcmp(p, s.data(), s.size()) == 0;
}

// Whether XML allows the character `c` (as a reference or otherwise).
inline bool AllowedChar(uint32_t c) {
    if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
    if (c < 0xD800) return true;
    if (c < 0xE000) return false;
    if (c < 0xFFFE) return true;
    if (c < 0x10000) return false;
    return c <= 0x10FFFF;
}

inline size_t PutUtf8(char* out, uint32_t c) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Finds `pat` in [p + from, p + n); the offset of its first byte or npos.
inline size_t FindSeq(const char* p, size_t n, size_t from, std::string_view pat) {
    while (from + pat.size() <= n) {
        const void* hit = std::memchr(p + from, pat[0], n - from - pat.size() + 1);
        if (!hit) return std::string_view::npos;
        size_t at = static_cast<size_t>(static_cast<const char*>(hit) - p);
        if (std::memcmp(p + at, pat.data(), pat.size()) == 0) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

// Whether the n bytes at a and b are equal; without a call for a few bytes.
inline bool SameBytes(const char* a, const char* b, size_t n) {
    if (n > 8) return std::memcmp(a, b, n) == 0;
    if (n >= 4) {
        uint32_t x0, y0, x1, y1;
        std::memcpy(&x0, a, 4);
        std::memcpy(&y0, b, 4);
        std::memcpy(&x1, a + n - 4, 4);
        std::memcpy(&y1, b + n - 4, 4);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// Names kept while their elements are open: appended and cut back without reallocating once
// grown.
struct TextStack {
    std::vector<char> bytes;
    size_t size = 0;
    const char* data() const { return bytes.data(); }
    void append(const char* p, size_t n) {
        if (size + n > bytes.size()) bytes.resize(std::max<size_t>(size + n, bytes.size() * 2 + 64));
        char* w = bytes.data() + size;
        if (n <= 8) {  // element names and prefixes: no call for a few bytes
            if (n >= 4) {
                std::memcpy(w, p, 4);
                std::memcpy(w + n - 4, p + n - 4, 4);
            } else if (n) {
                w[0] = p[0];
                w[n / 2] = p[n / 2];
                w[n - 1] = p[n - 1];
            }
        } else {
            std::memcpy(w, p, n);
        }
        size += n;
    }
    void resize(size_t n) { size = n; }
};

// Newlines in [p, e), fast where they are few.
uint64_t CountLines(const char* p, const char* e) {
    uint64_t n = 0;
    while (p < e) {
        const void* hit = std::memchr(p, '\n', static_cast<size_t>(e - p));
        if (!hit) break;
        ++n;
        p = static_cast<const char*>(hit) + 1;
    }
    return n;
}

}  // namespace

struct XmlReader::Impl {
    enum State { PROLOG, ROOT, EPILOG, FINISHED, FAILED };
    enum RunResult { RUN_TEXT, RUN_NONE, RUN_ERROR };

    struct Open {
        uint32_t qOff, qLen;   // the qualified name in stackText
        uint32_t localOff;     // where its local part starts, relative to qOff
        uint32_t ns;
        uint32_t bindMark;     // bindings before the element's own
        uint32_t bindTextMark;
        uint32_t outerDefault;  // the default namespace outside the element
    };
    struct Binding {
        uint32_t off, len;  // the prefix in bindText
        uint32_t id;
    };
    struct RawAttr {
        uint32_t q, qLen, colon;  // offsets relative to the tag start; colon 0 for none
        uint32_t v, vLen;
        bool complex;  // the value holds a reference or white space to normalise
        bool decl;     // a namespace declaration
    };

    Impl(XmlReader& reader, ByteSource& source, const XmlLimits& limits)
        : r(reader), src(source), lim(limits) {}

    XmlReader& r;
    ByteSource& src;
    XmlLimits lim;

    std::vector<char> buf;
    size_t end = 0;   // bytes held in buf
    size_t pos = 0;   // the next byte to read
    size_t tok = 0;   // the start of the token being read: kept across refills
    uint64_t lineBase = 1;  // the line of buf[0]
    bool eof = false;
    bool started = false;
    State state = PROLOG;
    bool pendingEnd = false;  // an empty element's END is due
    bool pendingPop = false;  // the element of the last END is still on the stack
    Event last = DONE;

    std::vector<Open> stack;
    TextStack stackText;
    std::vector<Binding> bindings;
    TextStack bindText;
    std::unordered_map<std::string, uint32_t> uris;
    uint32_t xmlId = kUnknownNamespace;
    uint32_t defaultId = kNoNamespace;  // the default namespace in scope
    std::vector<RawAttr> raw;
    std::vector<RawAttr> rawSorted;  // for finding a repeated attribute among many
    std::string scratch;

    // ---- input

    // Appends the source's next chunk, keeping the bytes from `tok` on (moved to the front).
    // False at the end of input, on a source failure or past the token limit (state FAILED).
    SSPKG_NOINLINE bool Fill() {
        if (eof || state == FAILED) return false;
        if (end - tok > lim.maxToken) {
            Fail("a tag or a run of text is longer than " + std::to_string(lim.maxToken) +
                     " bytes",
                 tok);
            return false;
        }
        std::string_view chunk;
        for (;;) {
            if (!src.Next(chunk)) {
                std::string why = src.Error().empty() ? "the source failed" : src.Error();
                state = FAILED;
                r.error_ = why + " (at line " + std::to_string(LineAt(end)) + ")";
                return false;
            }
            if (chunk.empty()) {
                eof = true;
                return false;
            }
            break;
        }
        if (tok > 0) {
            lineBase += CountLines(buf.data(), buf.data() + tok);
            std::memmove(buf.data(), buf.data() + tok, end - tok);
            end -= tok;
            pos -= tok;
            tok = 0;
        }
        if (end + chunk.size() > buf.size()) {
            size_t want = std::max(end + chunk.size(), buf.size() * 2);
            buf.resize(std::max<size_t>(want, 4096));
        }
        std::memcpy(buf.data() + end, chunk.data(), chunk.size());
        end += chunk.size();
        return true;
    }

    // Makes at least `n` bytes from `tok + off` available; false when the input ends first.
    bool Ensure(size_t off, size_t n) {
        while (end - tok < off + n)
            if (!Fill()) return false;
        return true;
    }

    uint64_t LineAt(size_t at) const {
        if (at > end) at = end;
        return lineBase + CountLines(buf.data(), buf.data() + at);
    }

    SSPKG_COLD Event Fail(const std::string& why, size_t at) {
        if (state != FAILED) {
            state = FAILED;
            r.error_ = "line " + std::to_string(LineAt(at)) + ": " + why;
        }
        return ERROR;
    }

    // An error found while reading (source failure or limit) or the given one.
    SSPKG_COLD Event FailOr(const std::string& why, size_t at) {
        if (state == FAILED) return ERROR;
        return Fail(why, at);
    }

    // ---- names and namespaces

    std::string_view Top() const {
        const Open& o = stack.back();
        return std::string_view(stackText.data() + o.qOff, o.qLen);
    }

    // The id a prefix is bound to; false when it is not declared.
    bool Resolve(std::string_view prefix, uint32_t& id) const {
        if (prefix.empty()) {
            id = defaultId;
            return true;
        }
        for (size_t i = bindings.size(); i-- > 0;) {
            const Binding& b = bindings[i];
            if (b.len == prefix.size() &&
                (b.len == 0 || std::memcmp(bindText.data() + b.off, prefix.data(), b.len) == 0)) {
                id = b.id;
                return true;
            }
        }
        if (prefix == "xml") {
            id = xmlId;
            return true;
        }
        return false;
    }

    uint32_t UriId(std::string_view uri) const {
        if (uri.empty()) return kNoNamespace;
        auto it = uris.find(std::string(uri));
        return it == uris.end() ? kUnknownNamespace : it->second;
    }

    // ---- references

    // Decodes the reference at p[0] == '&' within [p, e) into `out`; the bytes consumed, or 0
    // on an error (reported at `at`).
    size_t Reference(const char* p, const char* e, char* out, size_t& wrote, size_t at) {
        const char* semi = static_cast<const char*>(std::memchr(p, ';', std::min<size_t>(e - p, 64)));
        if (!semi) {
            Fail("'&' is not followed by a reference ending in ';'", at);
            return 0;
        }
        std::string_view name(p + 1, static_cast<size_t>(semi - p - 1));
        size_t used = static_cast<size_t>(semi - p) + 1;
        if (!name.empty() && name[0] == '#') {
            uint32_t c = 0;
            bool hex = name.size() > 1 && name[1] == 'x';
            size_t i = hex ? 2 : 1;
            if (i == name.size()) {
                Fail("empty character reference", at);
                return 0;
            }
            for (; i < name.size(); ++i) {
                char d = name[i];
                uint32_t v;
                if (d >= '0' && d <= '9') v = static_cast<uint32_t>(d - '0');
                else if (hex && d >= 'a' && d <= 'f') v = static_cast<uint32_t>(d - 'a' + 10);
                else if (hex && d >= 'A' && d <= 'F') v = static_cast<uint32_t>(d - 'A' + 10);
                else {
                    Fail("malformed character reference '&" + std::string(name) + ";'", at);
                    return 0;
                }
                c = c * (hex ? 16 : 10) + v;
                if (c > 0x10FFFF) c = 0x110000;  // stays out of range
            }
            if (!AllowedChar(c)) {
                Fail("a reference to a character XML does not allow ('&" + std::string(name) +
                         ";')",
                     at);
                return 0;
            }
            wrote = PutUtf8(out, c);
            return used;
        }
        char c;
        if (name == "lt") c = '<';
        else if (name == "gt") c = '>';
        else if (name == "amp") c = '&';
        else if (name == "quot") c = '"';
        else if (name == "apos") c = '\'';
        else {
            Fail("unknown entity '&" + std::string(name) + ";'", at);
            return 0;
        }
        out[0] = c;
        wrote = 1;
        return used;
    }

    // Decodes an attribute value in place: references, and tab, line feed and carriage return
    // (a CR LF pair as one) as spaces. The new length, or npos on an error.
    SSPKG_NOINLINE size_t DecodeValue(char* v, size_t n, size_t at) {
        char* w = v;
        const char* p = v;
        const char* e = v + n;
        while (p < e) {
            char c = *p;
            if (c == '&') {
                size_t wrote = 0;
                size_t used = Reference(p, e, w, wrote, at);
                if (!used) return std::string_view::npos;
                p += used;
                w += wrote;
            } else if (c == '<') {
                Fail("'<' in an attribute value", at);
                return std::string_view::npos;
            } else if (c == '\r') {
                *w++ = ' ';
                ++p;
                if (p < e && *p == '\n') ++p;
            } else {
                *w++ = (c == '\t' || c == '\n') ? ' ' : c;
                ++p;
            }
        }
        return static_cast<size_t>(w - v);
    }

    // Character data with references decoded and line ends normalised (CR LF and CR as LF),
    // written at `w`; the bytes written, or npos on an error.
    size_t DecodeText(const char* p, const char* e, char* w, size_t at) {
        char* w0 = w;
        while (p < e) {
            const char* s = p;
            while (p < e && !kTables.textSpecial[static_cast<unsigned char>(*p)]) ++p;
            if (w != s) std::memmove(w, s, static_cast<size_t>(p - s));
            w += p - s;
            if (p == e) break;
            if (*p == '&') {
                size_t wrote = 0;
                size_t used = Reference(p, e, w, wrote, at);
                if (!used) return std::string_view::npos;
                p += used;
                w += wrote;
            } else {  // '\r'
                *w++ = '\n';
                ++p;
                if (p < e && *p == '\n') ++p;
            }
        }
        return static_cast<size_t>(w - w0);
    }

    // ---- events

    Event Step() {
        if (state == FAILED) return ERROR;
        if (state == FINISHED) return DONE;
        r.attributes_.clear();
        r.text_ = {};
        if (pendingPop) {
            pendingPop = false;
            Pop();
        }
        if (pendingEnd) {
            pendingEnd = false;
            const Open& o = stack.back();
            r.ns_ = o.ns;
            r.name_ = std::string_view(stackText.data() + o.qOff + o.localOff, o.qLen - o.localOff);
            pendingPop = true;
            return END;
        }
        if (!started) {
            started = true;
            tok = pos;
            Ensure(0, 3);
            if (state == FAILED) return ERROR;
            size_t n = end - pos;
            const unsigned char* b = reinterpret_cast<const unsigned char*>(buf.data() + pos);
            if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) pos += 3;
            else if (n >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE)))
                return Fail("UTF-16 documents are not supported", pos);
        }
        for (;;) {
            tok = pos;
            if (pos == end && !Fill()) {
                if (state == FAILED) return ERROR;
                return AtEnd();
            }
            if (buf[pos] == '<') {
                if (!Ensure(0, 2)) return FailOr("the document ends inside a tag", pos);
                char c = buf[pos + 1];
                if (c == '/') return EndTag();
                if (c != '!' && c != '?') return StartTag();
            }
            RunResult rr = Run();
            if (rr == RUN_ERROR) return ERROR;
            if (rr == RUN_TEXT) return TEXT;
        }
    }

    SSPKG_COLD Event AtEnd() {
        if (state == ROOT)
            return Fail("the document ends with <" + std::string(Top()) + "> open", end);
        if (state == PROLOG) return Fail("the document has no root element", end);
        state = FINISHED;
        return DONE;
    }

    void Pop() {
        const Open& o = stack.back();
        stackText.resize(o.qOff);
        bindings.resize(o.bindMark);
        bindText.resize(o.bindTextMark);
        defaultId = o.outerDefault;
        stack.pop_back();
        r.depth_ = static_cast<uint32_t>(stack.size());
        if (stack.empty()) state = EPILOG;
    }

    // Character data, CDATA sections, comments and processing instructions up to the next tag.
    RunResult Run() {
        size_t off = 0;
        bool complex = false;
        for (;;) {
            const char* d = buf.data() + tok;
            size_t n = end - tok;
            off = static_cast<size_t>(ScanText(d + off, d + n) - d);
            if (off == n) {
                if (Fill()) continue;
                if (state == FAILED) return RUN_ERROR;
                break;  // the run ends with the input
            }
            if (d[off] != '<') {
                if (d[off] == '&' || d[off] == '\r') {
                    complex = true;
                    ++off;
                    continue;
                }
                // A control, or the first byte of a character from U+F000 on.
                if (!Ensure(off, 3) && state == FAILED) return RUN_ERROR;
                d = buf.data() + tok;
                if (!ForbiddenAt(d + off, buf.data() + end)) {
                    ++off;
                    continue;
                }
                Fail(ForbiddenText(d + off, "in text"), tok + off);
                return RUN_ERROR;
            }
            // What follows '<': a comment, a CDATA section, a processing instruction or a tag.
            if (!Ensure(off, 2)) {
                if (state == FAILED) return RUN_ERROR;
                break;
            }
            d = buf.data() + tok;
            char c = d[off + 1];
            std::string_view close;
            size_t open = 0;
            if (c == '?') {
                close = "?>";
                open = 2;
            } else if (c == '!') {
                Ensure(off, 9);
                if (state == FAILED) return RUN_ERROR;
                d = buf.data() + tok;
                n = end - tok;
                if (StartsWith(d + off, n - off, "<!--")) {
                    close = "-->";
                    open = 4;
                } else if (StartsWith(d + off, n - off, "<![CDATA[")) {
                    close = "]]>";
                    open = 9;
                } else if (StartsWith(d + off, n - off, "<!DOCTYPE")) {
                    Fail("DOCTYPE not allowed", tok + off);
                    return RUN_ERROR;
                } else {
                    Fail("malformed markup after '<!'", tok + off);
                    return RUN_ERROR;
                }
            } else {
                break;  // a tag ends the run
            }
            size_t from = off + open;
            for (;;) {
                d = buf.data() + tok;
                n = end - tok;
                size_t at = FindSeq(d, n, from, close);
                if (at != std::string_view::npos) {
                    if (open == 9) {
                        if (const char* bad = FindForbidden(d + off + open, d + at)) {
                            Fail(ForbiddenText(bad, "in a CDATA section"),
                                 tok + static_cast<size_t>(bad - d));
                            return RUN_ERROR;
                        }
                    }
                    off = at + close.size();
                    break;
                }
                from = n >= close.size() ? n - close.size() + 1 : 0;
                if (from < off + open) from = off + open;
                if (!Fill()) {
                    if (state == FAILED) return RUN_ERROR;
                    Fail(open == 9 ? "a CDATA section is not closed"
                                   : open == 4 ? "a comment is not closed"
                                               : "a processing instruction is not closed",
                         tok + off);
                    return RUN_ERROR;
                }
            }
            complex = true;
        }
        // The run is [tok, tok + off).
        if (off > lim.maxToken) {
            Fail("a tag or a run of text is longer than " + std::to_string(lim.maxToken) + " bytes",
                 tok);
            return RUN_ERROR;
        }
        char* d = buf.data() + tok;
        pos = tok + off;
        if (state != ROOT) {
            // Outside the root element: only white space, comments and instructions.
            for (size_t i = 0; i < off;) {
                char c = d[i];
                if (IsSpace(c)) {
                    ++i;
                } else if (c == '<' && d[i + 1] == '?') {
                    i = FindSeq(d, off, i + 2, "?>") + 2;
                } else if (c == '<' && d[i + 2] == '-') {
                    i = FindSeq(d, off, i + 4, "-->") + 3;
                } else if (c == '<') {
                    Fail("a CDATA section outside the root element", tok + i);
                    return RUN_ERROR;
                } else {
                    Fail(state == PROLOG ? "text before the root element"
                                         : "text after the root element",
                         tok + i);
                    return RUN_ERROR;
                }
            }
            return RUN_NONE;
        }
        if (!complex) {
            r.text_ = std::string_view(d, off);
            return off > 0 ? RUN_TEXT : RUN_NONE;
        }
        // Decoded in place: the result is never longer than its source.
        char* w = d;
        size_t i = 0;
        while (i < off) {
            size_t lt = i;
            while (lt < off && d[lt] != '<') ++lt;
            size_t made = DecodeText(d + i, d + lt, w, tok + i);
            if (made == std::string_view::npos) return RUN_ERROR;
            w += made;
            if (lt == off) break;
            if (d[lt + 1] == '?') {
                i = FindSeq(d, off, lt + 2, "?>") + 2;
            } else if (d[lt + 2] == '-') {
                i = FindSeq(d, off, lt + 4, "-->") + 3;
            } else {  // CDATA: line ends normalised, nothing else
                size_t stop = FindSeq(d, off, lt + 9, "]]>");
                for (size_t k = lt + 9; k < stop; ++k) {
                    if (d[k] == '\r') {
                        *w++ = '\n';
                        if (k + 1 < stop && d[k + 1] == '\n') ++k;
                    } else {
                        *w++ = d[k];
                    }
                }
                i = stop + 3;
            }
        }
        r.text_ = std::string_view(d, static_cast<size_t>(w - d));
        return r.text_.empty() ? RUN_NONE : RUN_TEXT;
    }

    // Finds the '>' that ends the tag at `tok` (outside quoted values); its offset.
    bool TagEnd(size_t& gt) {
        size_t off = 1;
        char quote = 0;
        for (;;) {
            const char* d = buf.data() + tok;
            size_t n = end - tok;
            while (off < n) {
                if (quote) {
                    const void* hit = std::memchr(d + off, quote, n - off);
                    if (!hit) {
                        off = n;
                        break;
                    }
                    off = static_cast<size_t>(static_cast<const char*>(hit) - d) + 1;
                    quote = 0;
                    continue;
                }
                char c = d[off];
                if (c == '>') {
                    gt = off;
                    return true;
                }
                if (c == '"' || c == '\'') quote = c;
                ++off;
            }
            if (!Fill()) return false;
        }
    }

    enum Parse { PARSED, MORE, BAD };
    size_t badOff = 0;
    bool rawDecl = false;  // a namespace declaration is among `raw`

    // Reports the character XML does not allow at `bad`: `why` says so, `badOff` where.
    SSPKG_COLD void Forbid(const char* d, const char* bad, const std::string& where, std::string& why) {
        why = ForbiddenText(bad, where.c_str());
        badOff = static_cast<size_t>(bad - d);
    }

    // Reads the start tag at `d` (its '<') within [d, e) into `raw`: PARSED with the offset of
    // its '>' in `gt`, MORE when [d, e) ends first, BAD with the reason in `why`.
    // BAD leaves in `badOff` where the fault lies, from d.
    Parse ParseStart(char* d, const char* e, size_t& gt, size_t& qLen, bool& empty, std::string& why) {
        const bool* stop = kTables.nameStop;
        const uint8_t* check = kTables.check;
        badOff = 0;
        const char* p = d + 1;
        const char* q0 = p;
        uint8_t seen = 0;
        while (p < e && !stop[static_cast<unsigned char>(*p)]) {
            seen |= check[static_cast<unsigned char>(*p)];
            ++p;
        }
        if (seen && p < e) {
            if (const char* bad = FindForbidden(q0, p)) {
                Forbid(d, bad, "in an element name", why);
                return BAD;
            }
        }
        if (p == e) return MORE;
        if (p == q0) {
            why = "malformed start tag";
            return BAD;
        }
        qLen = static_cast<size_t>(p - q0);
        raw.clear();
        rawDecl = false;
        empty = false;
        for (;;) {
            const char* s = p;
            while (p < e && IsSpace(*p)) ++p;
            if (p == e) return MORE;
            if (*p == '>') break;
            if (*p == '/') {
                if (p + 1 == e) return MORE;
                if (p[1] != '>') {
                    why = "malformed start tag <" + std::string(q0, qLen) + ">";
                    return BAD;
                }
                empty = true;
                ++p;
                break;
            }
            if (p == s) {
                why = "malformed start tag <" + std::string(q0, qLen) +
                      "> (attributes must be separated by white space)";
                return BAD;
            }
            const char* a0 = p;
            const char* colon = nullptr;
            while (p < e && !stop[static_cast<unsigned char>(*p)]) {
                if (*p == ':' && !colon) colon = p;
                seen |= check[static_cast<unsigned char>(*p)];
                ++p;
            }
            if (seen && p < e) {
                if (const char* bad = FindForbidden(a0, p)) {
                    Forbid(d, bad, "in an attribute name", why);
                    return BAD;
                }
            }
            if (p == e) return MORE;
            if (p == a0) {
                why = "malformed attribute in <" + std::string(q0, qLen) + ">";
                return BAD;
            }
            size_t aLen = static_cast<size_t>(p - a0);
            while (p < e && IsSpace(*p)) ++p;
            if (p == e) return MORE;
            if (*p != '=') {
                why = "attribute '" + std::string(a0, aLen) + "' has no value";
                return BAD;
            }
            ++p;
            while (p < e && IsSpace(*p)) ++p;
            if (p == e) return MORE;
            if (*p != '"' && *p != '\'') {
                why = "the value of attribute '" + std::string(a0, aLen) + "' is not quoted";
                return BAD;
            }
            char quote = *p++;
            const char* v0 = p;
            uint8_t kinds = 0;
            p = ScanValue(p, e, quote);
            while (p < e && *p != quote) {
                kinds |= kTables.attr[static_cast<unsigned char>(*p)];
                ++p;
            }
            if (p == e) return MORE;
            bool complex = (kinds & kComplex) != 0;
            if (kinds & kCheck) {
                if (const char* bad = FindForbidden(v0, p)) {
                    Forbid(d, bad, "in the value of attribute '" + std::string(a0, aLen) + "'", why);
                    return BAD;
                }
            }
            if (raw.size() >= lim.maxAttributes) {
                why = "an element has more than " + std::to_string(lim.maxAttributes) + " attributes";
                return BAD;
            }
            raw.emplace_back();
            RawAttr& a = raw.back();
            a.q = static_cast<uint32_t>(a0 - d);
            a.qLen = static_cast<uint32_t>(aLen);
            a.colon = colon ? static_cast<uint32_t>(colon - a0) : 0;
            a.v = static_cast<uint32_t>(v0 - d);
            a.vLen = static_cast<uint32_t>(p - v0);
            a.complex = complex;
            a.decl = a0[0] == 'x' && ((aLen == 5 && std::memcmp(a0, "xmlns", 5) == 0) ||
                                      (aLen > 6 && std::memcmp(a0, "xmlns:", 6) == 0));
            rawDecl |= a.decl;
            ++p;  // the closing quote
        }
        gt = static_cast<size_t>(p - d);
        return PARSED;
    }

    Event StartTag() {
        if (state == EPILOG) return Fail("content after the root element", tok);
        size_t gt = 0, qLen = 0;
        bool empty = false;
        std::string& why = scratch;
        Parse res = ParseStart(buf.data() + tok, buf.data() + end, gt, qLen, empty, why);
        if (res == MORE) {
            // The tag goes on past the bytes at hand: find its end, then read it whole.
            size_t close = 0;
            if (!TagEnd(close)) {
                if (state == FAILED) return ERROR;
                res = ParseStart(buf.data() + tok, buf.data() + end, gt, qLen, empty, why);
                if (res == BAD) return Fail(why, tok + badOff);
                return Fail("the document ends inside a start tag", tok);
            }
            res = ParseStart(buf.data() + tok, buf.data() + tok + close + 1, gt, qLen, empty, why);
            if (res == MORE) return Fail("malformed start tag", tok);
        }
        if (res == BAD) return Fail(why, tok + badOff);
        if (gt > lim.maxToken)
            return Fail("a tag or a run of text is longer than " + std::to_string(lim.maxToken) +
                            " bytes",
                        tok);
        char* d = buf.data() + tok;
        const char* q0 = d + 1;
        if (stack.size() >= lim.maxDepth)
            return Fail("elements are nested deeper than " + std::to_string(lim.maxDepth), tok);
        // Well-formed: no attribute twice.
        if (raw.size() > 1) {
            auto same = [d](const RawAttr& a, const RawAttr& b) {
                return a.qLen == b.qLen && d[a.q] == d[b.q] && SameBytes(d + a.q, d + b.q, a.qLen);
            };
            bool dup = false;
            if (raw.size() <= 16) {
                for (size_t i = 0; i < raw.size() && !dup; ++i)
                    for (size_t j = i + 1; j < raw.size(); ++j)
                        if (same(raw[i], raw[j])) {
                            dup = true;
                            break;
                        }
            } else {
                std::vector<RawAttr>& sorted = rawSorted;
                sorted.assign(raw.begin(), raw.end());
                std::sort(sorted.begin(), sorted.end(), [d](const RawAttr& a, const RawAttr& b) {
                    return std::string_view(d + a.q, a.qLen) < std::string_view(d + b.q, b.qLen);
                });
                for (size_t i = 1; i < sorted.size(); ++i)
                    if (same(sorted[i - 1], sorted[i])) dup = true;
            }
            if (dup) return Fail("an attribute appears twice in <" + std::string(q0, qLen) + ">", tok);
        }
        // Namespace declarations first: they hold for the element's own name and attributes.
        uint32_t bindMark = static_cast<uint32_t>(bindings.size());
        uint32_t outerDefault = defaultId;
        uint32_t bindTextMark = static_cast<uint32_t>(bindText.size);
        for (RawAttr& a : raw) {
            if (!rawDecl) break;
            if (!a.decl) continue;
            if (a.complex) {
                size_t len = DecodeValue(d + a.v, a.vLen, tok);
                if (len == std::string_view::npos) return ERROR;
                a.vLen = static_cast<uint32_t>(len);
            }
            std::string_view prefix = a.qLen == 5 ? std::string_view()
                                                  : std::string_view(d + a.q + 6, a.qLen - 6);
            std::string_view uri(d + a.v, a.vLen);
            if (!prefix.empty() && uri.empty())
                return Fail("the namespace prefix '" + std::string(prefix) + "' is bound to nothing", tok);
            if (prefix == "xmlns")
                return Fail("the prefix 'xmlns' cannot be declared", tok);
            if (prefix.empty()) {
                defaultId = UriId(uri);
                continue;
            }
            if (bindings.size() >= kMaxBindings)
                return Fail("more than " + std::to_string(kMaxBindings) +
                                " namespace prefixes declared at once",
                            tok);
            bindings.emplace_back();
            Binding& b = bindings.back();
            b.off = static_cast<uint32_t>(bindText.size);
            b.len = static_cast<uint32_t>(prefix.size());
            b.id = UriId(uri);
            bindText.append(prefix.data(), prefix.size());
        }
        // The element's name.
        std::string_view qname(q0, qLen);
        const char* colon = nullptr;
        for (size_t i = 0; i < qLen; ++i)
            if (q0[i] == ':') {
                colon = q0 + i;
                break;
            }
        size_t localOff = colon ? static_cast<size_t>(colon - q0) + 1 : 0;
        if (colon && (localOff == 1 || localOff == qLen))
            return Fail("malformed element name <" + std::string(qname) + ">", tok);
        uint32_t ns = kNoNamespace;
        std::string_view prefix = colon ? qname.substr(0, localOff - 1) : std::string_view();
        if (prefix == "xmlns" || !Resolve(prefix, ns))
            return Fail("undeclared namespace prefix '" + std::string(prefix) + "' in <" +
                            std::string(qname) + ">",
                        tok);
        // The attributes.
        for (RawAttr& a : raw) {
            if (rawDecl && a.decl) continue;
            uint32_t ans = kNoNamespace;
            std::string_view aq(d + a.q, a.qLen);
            std::string_view local = aq;
            if (a.colon) {
                if (a.colon + 1 == a.qLen)
                    return Fail("malformed attribute name '" + std::string(aq) + "'", tok);
                std::string_view ap = aq.substr(0, a.colon);
                if (!Resolve(ap, ans))
                    return Fail("undeclared namespace prefix '" + std::string(ap) + "' in <" +
                                    std::string(qname) + ">",
                                tok);
                local = aq.substr(a.colon + 1);
            } else if (a.qLen > 0 && d[a.q] == ':') {
                return Fail("malformed attribute name '" + std::string(aq) + "'", tok);
            }
            if (a.complex) {
                size_t len = DecodeValue(d + a.v, a.vLen, tok);
                if (len == std::string_view::npos) return ERROR;
                a.vLen = static_cast<uint32_t>(len);
            }
            r.attributes_.emplace_back();
            XmlAttribute& x = r.attributes_.back();
            x.ns = ans;
            x.name = local;
            x.value = std::string_view(d + a.v, a.vLen);
        }
        stack.emplace_back();  // filled in place: no copy of a half-written record
        Open& o = stack.back();
        o.qOff = static_cast<uint32_t>(stackText.size);
        o.qLen = static_cast<uint32_t>(qLen);
        o.localOff = static_cast<uint32_t>(localOff);
        o.ns = ns;
        o.bindMark = bindMark;
        o.bindTextMark = bindTextMark;
        o.outerDefault = outerDefault;
        stackText.append(q0, qLen);
        state = ROOT;
        r.ns_ = ns;
        r.name_ = qname.substr(localOff);
        r.depth_ = static_cast<uint32_t>(stack.size());
        pos = tok + gt + 1;
        pendingEnd = empty;
        return START;
    }

    Event EndTag() {
        // Most end tags close the open element exactly: "</" name ">".
        if (!stack.empty()) {
            const Open& o = stack.back();
            const char* d = buf.data() + tok;
            if (end - tok >= size_t(o.qLen) + 3 && d[2 + o.qLen] == '>' &&
                SameBytes(d + 2, stackText.data() + o.qOff, o.qLen)) {
                r.ns_ = o.ns;
                r.name_ = std::string_view(stackText.data() + o.qOff + o.localOff,
                                           o.qLen - o.localOff);
                r.depth_ = static_cast<uint32_t>(stack.size());
                pendingPop = true;
                pos = tok + o.qLen + 3;
                return END;
            }
        }
        size_t gt = 0, from = 2;
        for (;;) {
            const char* d = buf.data() + tok;
            const void* hit = std::memchr(d + from, '>', end - tok - from);
            if (hit) {
                gt = static_cast<size_t>(static_cast<const char*>(hit) - d);
                break;
            }
            from = end - tok;
            if (!Fill()) return FailOr("the document ends inside an end tag", tok);
        }
        const char* d = buf.data() + tok;
        const char* p = d + 2;
        const char* e = d + gt;
        const char* q0 = p;
        while (p < e && !kTables.nameStop[static_cast<unsigned char>(*p)]) ++p;
        std::string_view qname(q0, static_cast<size_t>(p - q0));
        while (p < e && IsSpace(*p)) ++p;
        if (qname.empty() || p != e) return Fail("malformed end tag", tok);
        if (stack.empty())
            return Fail("end tag </" + std::string(qname) + "> without a start tag", tok);
        if (qname != Top())
            return Fail("end tag </" + std::string(qname) + "> does not match <" +
                            std::string(Top()) + ">",
                        tok);
        const Open& o = stack.back();
        r.ns_ = o.ns;
        r.name_ = std::string_view(stackText.data() + o.qOff + o.localOff, o.qLen - o.localOff);
        r.depth_ = static_cast<uint32_t>(stack.size());
        pendingPop = true;
        pos = tok + gt + 1;
        return END;
    }
};

XmlReader::XmlReader(ByteSource& source, const XmlLimits& limits)
    : impl_(new (std::nothrow) Impl(*this, source, limits)) {
    if (!impl_) error_ = "out of memory";
}

XmlReader::~XmlReader() { delete impl_; }

void XmlReader::MapNamespace(std::string_view uri, uint32_t id) {
    if (!impl_) return;
    try {
        impl_->uris[std::string(uri)] = id;
        if (uri == kXmlUri) impl_->xmlId = id;
    } catch (const std::bad_alloc&) {
    }
}

XmlReader::Event XmlReader::Next() {
    if (!impl_) return ERROR;
    Event e;
    try {
        e = impl_->Step();
    } catch (const std::bad_alloc&) {
        impl_->state = Impl::FAILED;
        error_ = "out of memory reading XML";
        e = ERROR;
    }
    impl_->last = e;
    return e;
}

const std::string_view* XmlReader::Attribute(uint32_t ns, std::string_view name) const {
    for (const XmlAttribute& a : attributes_)
        if (a.ns == ns && a.name.size() == name.size() &&
            SameBytes(a.name.data(), name.data(), name.size()))
            return &a.value;
    return nullptr;
}

bool XmlReader::Skip() {
    if (!impl_ || impl_->last != START) return false;
    uint32_t depth = depth_;
    for (;;) {
        Event e = Next();
        if (e == ERROR || e == DONE) return false;
        if (e == END && depth_ == depth) return true;
    }
}

bool XmlReader::ReadText(std::string& out) {
    out.clear();
    if (!impl_ || impl_->last != START) return false;
    uint32_t depth = depth_;
    try {
        for (;;) {
            Event e = Next();
            if (e == ERROR || e == DONE) return false;
            if (e == TEXT) out.append(text_.data(), text_.size());
            else if (e == END && depth_ == depth) return true;
        }
    } catch (const std::bad_alloc&) {
        impl_->state = Impl::FAILED;
        error_ = "out of memory reading XML";
        return false;
    }
}

bool XmlRootIs(std::string_view data, std::string_view uri, std::string_view root) {
    MemorySource source(data.substr(0, 64 * 1024));
    XmlReader reader(source);
    reader.MapNamespace(uri, 1);
    for (;;) {
        XmlReader::Event e = reader.Next();
        if (e == XmlReader::START)
            return reader.Name() == root && (uri.empty() || reader.Namespace() == 1);
        if (e != XmlReader::TEXT) return false;
    }
}

}  // namespace sspkg
