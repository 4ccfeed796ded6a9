// The shared-string table.
#include "xlsx_reader/SharedStrings.h"

#include "format/DFormatRunList.h"
#include "package/Xml.h"
#include "xlsx_reader/RichText.h"
#include "xlsx_reader/XlsxNamespaces.h"
#include "xlsx_reader/XmlWalk.h"

namespace ssmod {
namespace xlsx {

SharedStrings::SharedStrings() = default;
SharedStrings::~SharedStrings() = default;

const DFormatRunList* SharedStrings::Runs(size_t i) const {
    if (runs_.empty()) return nullptr;
    auto it = runs_.find(i);
    return it == runs_.end() ? nullptr : it->second.get();
}

bool SharedStrings::Read(sspkg::ByteSource& part, StyleSheet* styles, std::string& why, size_t maxStrings) {
    sspkg::XmlReader xml(part);
    MapNamespaces(xml);
    RichTextReader rich(styles);
    Units text;
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::DONE) return true;
        if (e == sspkg::XmlReader::ERROR) {
            why = xml.Error();
            return false;
        }
        if (e != sspkg::XmlReader::START || !Is(xml, NS_MAIN, "si")) continue;
        if (strings_.size() >= maxStrings) {
            if (!xml.Skip()) break;
            continue;
        }
        text.clear();
        std::unique_ptr<DFormatRunList> runs;
        if (!rich.Read(xml, text, runs)) break;
        text.push_back(0);
        strings_.emplace_back();
        strings_.back().SetWideString(text.data(), TYPE_UNICODE);
        if (runs) runs_[strings_.size() - 1] = std::move(runs);
    }
    why = xml.Error().empty() ? "the shared strings end early" : xml.Error();
    return false;
}

}  // namespace xlsx
}  // namespace ssmod
