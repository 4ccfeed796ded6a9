// Document properties from the property parts of zip packages.
#include "reader_common/DocProperties.h"

#include "formula/TextUtf8.h"
#include "model/DWorkbook.h"
#include "package/Xml.h"
#include "settings/DDocInfo.h"

#include <string>

namespace ssmod {
namespace {

enum Field { TITLE, SUBJECT, AUTHOR, KEYWORDS, DESCRIPTION, LAST_AUTHOR, FIELD_COUNT };
enum Namespace : uint32_t { DC = 1, CORE, META };

// The element of each field, per part; the first element of a field wins.
struct Name {
    PropertyPart part;
    uint32_t ns;
    const char* element;
    Field field;
};
const Name kNames[] = {
    {PropertyPart::OOXML_CORE, DC, "title", TITLE},
    {PropertyPart::OOXML_CORE, DC, "subject", SUBJECT},
    {PropertyPart::OOXML_CORE, DC, "creator", AUTHOR},
    {PropertyPart::OOXML_CORE, CORE, "keywords", KEYWORDS},
    {PropertyPart::OOXML_CORE, DC, "description", DESCRIPTION},
    {PropertyPart::OOXML_CORE, CORE, "lastModifiedBy", LAST_AUTHOR},
    {PropertyPart::ODF_META, DC, "title", TITLE},
    {PropertyPart::ODF_META, DC, "subject", SUBJECT},
    {PropertyPart::ODF_META, META, "initial-creator", AUTHOR},
    {PropertyPart::ODF_META, META, "keyword", KEYWORDS},
    {PropertyPart::ODF_META, DC, "description", DESCRIPTION},
    {PropertyPart::ODF_META, DC, "creator", LAST_AUTHOR},
};

constexpr size_t kMaxText = 65536;

}  // namespace

bool ReadDocProperties(sspkg::ByteSource& part, PropertyPart kind, DWorkbook& workbook) {
    sspkg::XmlReader xml(part);
    xml.MapNamespace("http://purl.org/dc/elements/1.1/", DC);
    xml.MapNamespace("http://schemas.openxmlformats.org/package/2006/metadata/core-properties", CORE);
    xml.MapNamespace("urn:oasis:names:tc:opendocument:xmlns:meta:1.0", META);
    std::string values[FIELD_COUNT];
    bool found[FIELD_COUNT] = {};
    std::string text;
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::ERROR) return false;
        if (e == sspkg::XmlReader::DONE) break;
        if (e != sspkg::XmlReader::START) continue;
        int field = -1;
        for (const Name& n : kNames) {
            if (n.part == kind && n.ns == xml.Namespace() && xml.Name() == n.element) field = n.field;
        }
        if (field < 0) continue;
        text.clear();
        if (!xml.ReadText(text)) return false;
        if (!found[field] && !text.empty()) {
            if (text.size() > kMaxText) text.resize(kMaxText);
            values[field] = text;
            found[field] = true;
        }
    }
    bool any = false;
    for (bool f : found) any = any || f;
    if (!any) return false;
    DDocInfo* info = workbook.GetDocInfo();
    if (found[TITLE]) info->SetTitle(Utf8ToDString(values[TITLE]));
    if (found[SUBJECT]) info->SetSubject(Utf8ToDString(values[SUBJECT]));
    if (found[AUTHOR]) info->SetAuthor(Utf8ToDString(values[AUTHOR]));
    if (found[KEYWORDS]) info->SetKeywords(Utf8ToDString(values[KEYWORDS]));
    if (found[DESCRIPTION]) info->SetDescription(Utf8ToDString(values[DESCRIPTION]));
    if (found[LAST_AUTHOR]) info->SetLastRevisor(Utf8ToDString(values[LAST_AUTHOR]));
    return true;
}

}  // namespace ssmod
