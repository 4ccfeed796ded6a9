// Plain text and runs of rich-text elements.
#include "xlsx_reader/RichText.h"

#include "format/DFormatRunList.h"
#include "xlsx_reader/StyleSheet.h"
#include "xlsx_reader/XlsxNamespaces.h"
#include "xlsx_reader/XmlWalk.h"

namespace ssmod {
namespace xlsx {

bool RichTextReader::Read(sspkg::XmlReader& xml, Units& text, std::unique_ptr<DFormatRunList>& runs) {
    return ReadAny(xml, text, &runs, nullptr, nullptr);
}

bool RichTextReader::ReadDeferred(sspkg::XmlReader& xml, Units& text, std::vector<RunDesc>& descs,
                                  std::vector<FontDesc>& fonts) {
    return ReadAny(xml, text, nullptr, &descs, &fonts);
}

bool RichTextReader::ReadAny(sspkg::XmlReader& xml, Units& text, std::unique_ptr<DFormatRunList>* runs,
                             std::vector<RunDesc>* descs, std::vector<FontDesc>* fonts) {
    return WalkChildren(xml, [&](sspkg::XmlReader& x) {
        if (Is(x, NS_MAIN, "t")) {
            scratch_.clear();
            if (!x.ReadText(scratch_)) return false;
            AppendDecoded(scratch_, text);
            return true;
        }
        if (!Is(x, NS_MAIN, "r")) return x.Skip();  // rPh (phonetic runs), phoneticPr
        FontDesc font;
        size_t start = text.size();
        bool ok = WalkChildren(x, [&](sspkg::XmlReader& c) {
            if (Is(c, NS_MAIN, "rPr")) {
                return WalkChildren(c, [&](sspkg::XmlReader& p) {
                    ReadFontProperty(p, font);
                    return p.Skip();
                });
            }
            if (Is(c, NS_MAIN, "t")) {
                scratch_.clear();
                if (!c.ReadText(scratch_)) return false;
                AppendDecoded(scratch_, text);
                return true;
            }
            return c.Skip();
        });
        if (!ok) return false;
        if (!font.any || text.size() <= start || text.size() > 0x7FFFFFFF) return true;
        if (descs != nullptr) {
            descs->push_back({start, text.size() - 1, fonts->size()});
            fonts->push_back(std::move(font));
        } else if (styles_ != nullptr) {
            if (!*runs) *runs = std::make_unique<DFormatRunList>();
            (*runs)->SetValue(static_cast<long>(start), static_cast<long>(text.size()) - 1, styles_->RunTextAttr(font));
        }
        return true;
    });
}

}  // namespace xlsx
}  // namespace ssmod
