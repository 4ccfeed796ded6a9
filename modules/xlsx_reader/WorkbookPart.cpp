// The workbook part.
#include "xlsx_reader/WorkbookPart.h"

#include "package/Xml.h"
#include "xlsx_reader/XlsxNamespaces.h"
#include "xlsx_reader/XlsxText.h"
#include "xlsx_reader/XmlWalk.h"

namespace ssmod {
namespace xlsx {
namespace {

constexpr size_t kMaxSheets = 65535;
constexpr size_t kMaxNames = 1u << 20;

}  // namespace

bool WorkbookPart::Read(sspkg::ByteSource& part, std::string& why) {
    sspkg::XmlReader xml(part);
    MapNamespaces(xml);
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::DONE) break;
        if (e == sspkg::XmlReader::ERROR) {
            why = xml.Error();
            return false;
        }
        if (e != sspkg::XmlReader::START || xml.Namespace() != NS_MAIN) continue;
        std::string_view n = xml.Name();
        if (n == "workbookPr") {
            date1904 = ParseBool(xml.Attribute(NS_NONE, "date1904"), false);
        } else if (n == "workbookView") {
            long tab = 0;
            if (activeTab < 0 && ParseLong(Attr(xml, "activeTab"), 0, 65535, tab)) activeTab = tab;
        } else if (n == "sheet") {
            const std::string_view* id = xml.Attribute(NS_REL, "id");
            if (id == nullptr || sheets.size() >= kMaxSheets) continue;
            SheetEntry s;
            s.name = DecodeEscapes(Attr(xml, "name"));
            s.relId = std::string(*id);
            std::string_view state = Attr(xml, "state");
            s.hidden = state == "hidden" || state == "veryHidden";
            sheets.push_back(std::move(s));
        } else if (n == "definedName") {
            DefinedName d;
            d.name = DecodeEscapes(Attr(xml, "name"));
            long local = 0;
            if (ParseLong(Attr(xml, "localSheetId"), 0, 65535, local)) d.localSheet = local;
            if (!xml.ReadText(d.text)) {
                why = xml.Error();
                return false;
            }
            if (!d.name.empty() && names.size() < kMaxNames) names.push_back(std::move(d));
        }
    }
    if (sheets.empty()) {
        why = "the workbook names no sheet";
        return false;
    }
    return true;
}

}  // namespace xlsx
}  // namespace ssmod
