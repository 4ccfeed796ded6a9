// A streaming XML writer: elements, attributes and character data go out through a buffer to a
// ByteSink as they are written, so a part of any size takes constant memory. Text is escaped as
// XML requires; what XML cannot hold (control characters, U+FFFE and U+FFFF, surrogates left
// unpaired in UTF-16 input, malformed UTF-8) is dropped and counted.
#ifndef SSMOD_PACKAGE_XMLWRITER_H
#define SSMOD_PACKAGE_XMLWRITER_H

#include "package/ZipWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sspkg {

class XmlWriter {
public:
    // Writes to `sink` (not owned; it must outlive the writer).
    explicit XmlWriter(ByteSink& sink);
    // Flushes what is buffered (Flush's result is lost: call it to know).
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // The XML declaration (version 1.0, UTF-8) and a line feed.
    void Declaration();
    // Opens an element; `name` (a qualified name) is written as given.
    void Start(std::string_view name);
    // An attribute of the element just opened, its UTF-8 value escaped (tabs and line breaks
    // as character references, so they survive attribute normalisation).
    void Attribute(std::string_view name, std::string_view value);
    // An attribute with a whole-number value.
    void Attribute(std::string_view name, long long value);
    // An attribute with the shortest decimal text that reads back as `value`.
    void AttributeNumber(std::string_view name, double value);
    // An attribute whose value is UTF-16 text.
    void AttributeUtf16(std::string_view name, const unsigned short* text, size_t n);
    // Character data from UTF-8 text, escaped.
    void Text(std::string_view text);
    // Character data from UTF-16 text, escaped; unpaired surrogates are dropped.
    void TextUtf16(const unsigned short* text, size_t n);
    // Markup written as it stands (the caller vouches for it).
    void Raw(std::string_view markup);
    // Closes the innermost open element (as <a/> when nothing was written inside it).
    void End();
    // Closes every open element.
    void EndAll();
    // Hands everything buffered to the sink; false when the sink failed (now or before).
    bool Flush();
    // Elements open.
    size_t Depth() const { return depthEnds_.size(); }
    // Characters dropped because XML cannot hold them.
    uint64_t Dropped() const { return dropped_; }
    // True once the sink failed.
    bool Failed() const { return failed_; }

    // The UTF-8 text XML can hold for UTF-8 `text`: forbidden characters dropped and malformed
    // sequences replaced by U+FFFD; returns the number of characters dropped or replaced.
    static uint64_t Sanitize(std::string_view text, std::string& out);
    // The same for UTF-16 `text` (unpaired surrogates dropped).
    static uint64_t SanitizeUtf16(const unsigned short* text, size_t n, std::string& out);

private:
    void CloseStartTag();
    void Escaped(std::string_view text, bool attribute);
    void Put(const char* data, size_t n) {
        if (buffer_.size() + n > kBufferSize) FlushBuffer();
        buffer_.append(data, n);
    }
    void Put(std::string_view s) { Put(s.data(), s.size()); }
    void PutChar(char c) {
        if (buffer_.size() + 1 > kBufferSize) FlushBuffer();
        buffer_.push_back(c);
    }
    void FlushBuffer();

    static constexpr size_t kBufferSize = 1 << 16;
    ByteSink& sink_;
    std::string buffer_;
    std::string names_;               // the open elements' names, one after another
    std::vector<size_t> depthEnds_;   // where each open element's name starts in names_
    std::string scratch_;
    bool startOpen_ = false;          // the innermost start tag still takes attributes
    bool failed_ = false;
    uint64_t dropped_ = 0;
};

}  // namespace sspkg

#endif  // SSMOD_PACKAGE_XMLWRITER_H
