#include "ods_writer/OdsText.h"

#include <algorithm>

#include "formula/TextUtf8.h"
#include "ods_writer/OdsStyles.h"
#include "package/XmlWriter.h"

namespace ssods {

namespace {

// Writes paragraphs while tracking the open span.
class Paragraphs {
public:
    Paragraphs(sspkg::XmlWriter& xml, const OdsStyles* styles) : xml_(xml), styles_(styles) {}

    void Open() {
        xml_.Start("text:p");
        atStart_ = true;
        if (attr_ >= 0) OpenSpan(attr_);
    }
    void Close() {
        Spaces(true);
        FlushText();
        if (spanOpen_) xml_.End();
        spanOpen_ = false;
        xml_.End();
    }
    void Break() {
        Close();
        Open();
    }
    void SetAttr(int32_t attr) {
        if (attr == attr_) return;
        Spaces(false);
        FlushText();
        if (spanOpen_) {
            xml_.End();
            spanOpen_ = false;
        }
        attr_ = attr;
        if (attr_ >= 0) OpenSpan(attr_);
    }
    void Space() { ++spaces_; }
    void Tab() {
        Spaces(false);
        FlushText();
        xml_.Start("text:tab");
        xml_.End();
        atStart_ = false;
    }
    void Char(uint32_t c) {
        Spaces(false);
        ssmod::AppendUtf8(pending_, c);
        atStart_ = false;
    }

private:
    void OpenSpan(int32_t attr) {
        std::string name = styles_ != nullptr ? styles_->TextStyleName(attr) : std::string();
        if (name.empty()) return;
        xml_.Start("text:span");
        xml_.Attribute("text:style-name", name);
        spanOpen_ = true;
    }
    void FlushText() {
        if (pending_.empty()) return;
        xml_.Text(pending_);
        pending_.clear();
    }
    // Writes the spaces counted so far: one plain space between words, the rest (and all of
    // them at either end of the paragraph) as text:s.
    void Spaces(bool atEnd) {
        if (spaces_ == 0) return;
        long n = spaces_;
        spaces_ = 0;
        if (!atStart_ && !atEnd) {
            pending_.push_back(' ');
            --n;
        }
        if (n == 0) {
            atStart_ = false;
            return;
        }
        FlushText();
        xml_.Start("text:s");
        if (n > 1) xml_.Attribute("text:c", static_cast<long long>(n));
        xml_.End();
        atStart_ = false;
    }

    sspkg::XmlWriter& xml_;
    const OdsStyles* styles_;
    std::string pending_;
    long spaces_ = 0;
    int32_t attr_ = -1;
    bool spanOpen_ = false;
    bool atStart_ = true;
};

}  // namespace

uint64_t WriteParagraphs(sspkg::XmlWriter& xml, const Utf16& text, const std::vector<int32_t>& runs,
                         const OdsStyles* styles) {
    uint64_t dropped = 0;
    std::vector<int32_t> attrOf;
    if (!runs.empty()) {
        attrOf.assign(text.size(), -1);
        for (size_t i = 0; i + 2 < runs.size(); i += 3) {
            for (int32_t u = std::max<int32_t>(0, runs[i]); u <= runs[i + 1] && u < static_cast<int32_t>(text.size()); ++u) {
                attrOf[static_cast<size_t>(u)] = runs[i + 2];
            }
        }
    }
    Paragraphs p(xml, styles);
    p.Open();
    for (size_t i = 0; i < text.size(); ++i) {
        if (!attrOf.empty()) p.SetAttr(attrOf[i]);
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
            p.Char(c);
            continue;
        }
        if (c == ' ') {
            p.Space();
        } else if (c == '\n') {
            p.Break();
        } else if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') continue;
            p.Break();
        } else if (c == '\t') {
            p.Tab();
        } else if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            ++dropped;
        } else {
            p.Char(c);
        }
    }
    p.Close();
    return dropped;
}

}  // namespace ssods
