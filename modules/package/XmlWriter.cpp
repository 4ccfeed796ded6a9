// The streaming XML writer and the text sanitising it shares.
#include "package/XmlWriter.h"

#include <charconv>
#include <cmath>

#include "formula/TextUtf8.h"

namespace sspkg {

namespace {

// True for a character XML 1.0 holds.
bool XmlChar(uint32_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    return c <= 0x10FFFF;
}

}  // namespace

uint64_t XmlWriter::Sanitize(std::string_view s, std::string& out) {
    uint64_t dropped = 0;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b >= 0x20 && b < 0x80) {
            // Runs of plain ASCII are copied at once.
            size_t j = i + 1;
            while (j < n && static_cast<unsigned char>(s[j]) >= 0x20 && static_cast<unsigned char>(s[j]) < 0x80) ++j;
            out.append(s.data() + i, j - i);
            i = j;
            continue;
        }
        if (b < 0x80) {
            if (XmlChar(b)) out.push_back(static_cast<char>(b));
            else ++dropped;
            ++i;
            continue;
        }
        int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        uint32_t c = len == 4 ? (b & 0x07u) : len == 3 ? (b & 0x0Fu) : (b & 0x1Fu);
        bool good = len > 0 && b < 0xF5 && i + static_cast<size_t>(len) <= n;
        for (int k = 1; good && k < len; ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((t & 0xC0) != 0x80) good = false;
            else c = (c << 6) | (t & 0x3Fu);
        }
        // Overlong forms are malformed.
        if (good && ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000))) good = false;
        if (!good) {
            ssmod::AppendUtf8(out, 0xFFFD);
            ++dropped;
            // Skip the lead byte and any continuation bytes that follow it.
            ++i;
            while (i < n && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
            continue;
        }
        if (XmlChar(c)) out.append(s.data() + i, static_cast<size_t>(len));
        else ++dropped;
        i += static_cast<size_t>(len);
    }
    return dropped;
}

uint64_t XmlWriter::SanitizeUtf16(const unsigned short* s, size_t n, std::string& out) {
    uint64_t dropped = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
            ++i;
        }
        if (XmlChar(c)) ssmod::AppendUtf8(out, c);
        else ++dropped;
    }
    return dropped;
}

XmlWriter::XmlWriter(ByteSink& sink) : sink_(sink) { buffer_.reserve(kBufferSize); }

XmlWriter::~XmlWriter() { Flush(); }

void XmlWriter::FlushBuffer() {
    if (!failed_ && !buffer_.empty() && !sink_.Write(buffer_.data(), buffer_.size())) failed_ = true;
    buffer_.clear();
}

bool XmlWriter::Flush() {
    FlushBuffer();
    return !failed_;
}

void XmlWriter::Declaration() { Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"); }

void XmlWriter::CloseStartTag() {
    if (startOpen_) {
        PutChar('>');
        startOpen_ = false;
    }
}

void XmlWriter::Start(std::string_view name) {
    CloseStartTag();
    PutChar('<');
    Put(name);
    depthEnds_.push_back(names_.size());
    names_.append(name.data(), name.size());
    startOpen_ = true;
}

void XmlWriter::Escaped(std::string_view text, bool attribute) {
    // Forbidden characters go first; text that needs nothing is written as it stands.
    std::string_view clean = text;
    bool plain = true;
    for (char ch : text) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b >= 0x80) {
            plain = false;
            break;
        }
    }
    if (!plain) {
        scratch_.clear();
        dropped_ += Sanitize(text, scratch_);
        clean = scratch_;
    }
    size_t from = 0;
    for (size_t i = 0; i < clean.size(); ++i) {
        const char* entity = nullptr;
        switch (clean[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = attribute ? nullptr : "&gt;"; break;
            case '"': entity = attribute ? "&quot;" : nullptr; break;
            case '\t': entity = attribute ? "&#9;" : nullptr; break;
            case '\n': entity = attribute ? "&#10;" : nullptr; break;
            case '\r': entity = "&#13;"; break;
            default: break;
        }
        if (entity == nullptr) continue;
        Put(clean.data() + from, i - from);
        Put(entity);
        from = i + 1;
    }
    Put(clean.data() + from, clean.size() - from);
}

void XmlWriter::Attribute(std::string_view name, std::string_view value) {
    if (!startOpen_) return;
    PutChar(' ');
    Put(name);
    Put("=\"", 2);
    Escaped(value, true);
    PutChar('"');
}

void XmlWriter::Attribute(std::string_view name, long long value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    if (!startOpen_) return;
    PutChar(' ');
    Put(name);
    Put("=\"", 2);
    Put(buf, static_cast<size_t>(r.ptr - buf));
    PutChar('"');
}

void XmlWriter::AttributeNumber(std::string_view name, double value) {
    char buf[40];
    size_t len;
    if (!std::isfinite(value)) {
        len = 1;
        buf[0] = '0';
    } else if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        len = static_cast<size_t>(r.ptr - buf);
    } else {
        auto r = std::to_chars(buf, buf + sizeof buf, value);
        len = static_cast<size_t>(r.ptr - buf);
    }
    if (!startOpen_) return;
    PutChar(' ');
    Put(name);
    Put("=\"", 2);
    Put(buf, len);
    PutChar('"');
}

void XmlWriter::AttributeUtf16(std::string_view name, const unsigned short* text, size_t n) {
    std::string utf8;
    dropped_ += SanitizeUtf16(text, n, utf8);
    Attribute(name, utf8);
}

void XmlWriter::Text(std::string_view text) {
    if (text.empty()) return;
    CloseStartTag();
    Escaped(text, false);
}

void XmlWriter::TextUtf16(const unsigned short* text, size_t n) {
    std::string utf8;
    dropped_ += SanitizeUtf16(text, n, utf8);
    Text(utf8);
}

void XmlWriter::Raw(std::string_view markup) {
    CloseStartTag();
    Put(markup);
}

void XmlWriter::End() {
    if (depthEnds_.empty()) return;
    size_t at = depthEnds_.back();
    depthEnds_.pop_back();
    if (startOpen_) {
        Put("/>", 2);
        startOpen_ = false;
    } else {
        Put("</", 2);
        Put(names_.data() + at, names_.size() - at);
        PutChar('>');
    }
    names_.resize(at);
}

void XmlWriter::EndAll() {
    while (!depthEnds_.empty()) End();
}

}  // namespace sspkg
