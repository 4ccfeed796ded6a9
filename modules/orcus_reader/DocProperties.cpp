// Document properties from docProps/core.xml, meta.xml or SpreadsheetML's DocumentProperties.
#include "orcus_reader/DocProperties.h"

#include "formula/TextUtf8.h"
#include "model/DWorkbook.h"
#include "settings/DDocInfo.h"

#include <orcus/sax_parser.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace ssmod {
namespace {

enum Field { NONE = -1, TITLE, SUBJECT, AUTHOR, KEYWORDS, DESCRIPTION, LAST_AUTHOR, FIELD_COUNT };

// Element names (without prefix) of each field, per source; the first match wins.
struct Name {
    PropertySource source;
    const char* element;
    Field field;
};
const Name kNames[] = {
    {PropertySource::XLSX_CORE, "title", TITLE},
    {PropertySource::XLSX_CORE, "subject", SUBJECT},
    {PropertySource::XLSX_CORE, "creator", AUTHOR},
    {PropertySource::XLSX_CORE, "keywords", KEYWORDS},
    {PropertySource::XLSX_CORE, "description", DESCRIPTION},
    {PropertySource::XLSX_CORE, "lastModifiedBy", LAST_AUTHOR},
    {PropertySource::ODS_META, "title", TITLE},
    {PropertySource::ODS_META, "subject", SUBJECT},
    {PropertySource::ODS_META, "initial-creator", AUTHOR},
    {PropertySource::ODS_META, "keyword", KEYWORDS},
    {PropertySource::ODS_META, "description", DESCRIPTION},
    {PropertySource::ODS_META, "creator", LAST_AUTHOR},
    {PropertySource::XML_INLINE, "Title", TITLE},
    {PropertySource::XML_INLINE, "Subject", SUBJECT},
    {PropertySource::XML_INLINE, "Author", AUTHOR},
    {PropertySource::XML_INLINE, "Keywords", KEYWORDS},
    {PropertySource::XML_INLINE, "Description", DESCRIPTION},
    {PropertySource::XML_INLINE, "LastAuthor", LAST_AUTHOR},
};

// Collects the text of the property elements. SpreadsheetML's are read only inside its
// DocumentProperties element.
class Collector : public orcus::sax_handler {
public:
    explicit Collector(PropertySource source) : source_(source) {}
    void start_element(const orcus::sax::parser_element& e) {
        ++depth_;
        if (source_ == PropertySource::XML_INLINE && e.name == "DocumentProperties") inside_ = depth_;
        current_ = NONE;
        if (source_ == PropertySource::XML_INLINE && inside_ == 0) return;
        for (const Name& n : kNames) {
            if (n.source == source_ && e.name == n.element) current_ = n.field;
        }
        text_.clear();
    }
    void end_element(const orcus::sax::parser_element&) {
        if (current_ != NONE && !found[current_] && !text_.empty()) {
            values[current_] = text_;
            found[current_] = true;
        }
        if (inside_ == depth_) inside_ = 0;
        --depth_;
        current_ = NONE;
    }
    void characters(std::string_view val, bool) {
        if (current_ != NONE && text_.size() + val.size() <= 65536) text_.append(val.data(), val.size());
    }
    std::string values[FIELD_COUNT];
    bool found[FIELD_COUNT] = {};

private:
    PropertySource source_;
    Field current_ = NONE;
    std::string text_;
    int depth_ = 0, inside_ = 0;
};

}  // namespace

bool ReadDocProperties(const std::string& data, PropertySource source, DWorkbook& workbook) {
    try {
        std::string xml;
        std::string_view part;
        if (source == PropertySource::XML_INLINE) {
            part = data;
        } else {
            orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t*>(data.data()), data.size());
            orcus::zip_archive archive(&stream);
            archive.load();
            std::vector<unsigned char> buf;
            const char* entry = source == PropertySource::XLSX_CORE ? "docProps/core.xml" : "meta.xml";
            bool present = false;
            for (size_t i = 0; i < archive.get_file_entry_count(); ++i) {
                if (archive.get_file_entry_name(i) == entry) present = true;
            }
            if (!present || !archive.read_file_entry(entry, buf)) return false;
            xml.assign(buf.begin(), buf.end());
            part = xml;
        }
        Collector c(source);
        orcus::sax_parser<Collector> parser(part.data(), part.size(), c);
        parser.parse();
        bool any = false;
        for (bool f : c.found) any = any || f;
        if (!any) return false;
        DDocInfo* info = workbook.GetDocInfo();
        if (c.found[TITLE]) info->SetTitle(Utf8ToDString(c.values[TITLE]));
        if (c.found[SUBJECT]) info->SetSubject(Utf8ToDString(c.values[SUBJECT]));
        if (c.found[AUTHOR]) info->SetAuthor(Utf8ToDString(c.values[AUTHOR]));
        if (c.found[KEYWORDS]) info->SetKeywords(Utf8ToDString(c.values[KEYWORDS]));
        if (c.found[DESCRIPTION]) info->SetDescription(Utf8ToDString(c.values[DESCRIPTION]));
        if (c.found[LAST_AUTHOR]) info->SetLastRevisor(Utf8ToDString(c.values[LAST_AUTHOR]));
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace ssmod
