#include "XlsxBuilder.h"

#include "ZipBuilder.h"

namespace xlsxtest {

std::string XlsxBuilder::MainNs() const {
    return strict ? "http://purl.oclc.org/ooxml/spreadsheetml/main" : "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
}
std::string XlsxBuilder::RelNs() const {
    return strict ? "http://purl.oclc.org/ooxml/officeDocument/relationships"
                  : "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
}
std::string XlsxBuilder::RelType(const std::string& kind) const {
    if (kind == "core-properties")
        return "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
    if (kind == "threadedComment") return "http://schemas.microsoft.com/office/2017/10/relationships/threadedComment";
    return RelNs() + "/" + kind;
}

namespace {

const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

std::string Rel(const std::string& id, const std::string& type, const std::string& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
}

std::string Rels(const std::string& inner) {
    return std::string(kDecl) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           inner + "</Relationships>";
}

// The target of `part` relative to the folder of `from`.
std::string Relative(const std::string& from, const std::string& part) {
    std::string folder = from.substr(0, from.rfind('/') + 1);
    if (part.compare(0, folder.size(), folder) == 0) return part.substr(folder.size());
    return "/" + part;
}

std::string RelsName(const std::string& part) {
    size_t slash = part.rfind('/');
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

void AddRelated(const XlsxBuilder& b, const std::string& owner, const std::vector<RelatedPart>& related,
                std::vector<std::pair<std::string, std::string>>& parts) {
    if (related.empty()) return;
    std::string rels;
    int n = 0;
    for (const RelatedPart& r : related) {
        rels += Rel("rId" + std::to_string(++n), b.RelType(r.kind), Relative(owner, r.name));
        parts.emplace_back(r.name, r.content);
        AddRelated(b, r.name, r.related, parts);
    }
    parts.emplace_back(RelsName(owner), Rels(rels));
}

}  // namespace

std::string XlsxBuilder::Build() const {
    std::vector<std::pair<std::string, std::string>> parts;
    std::string types = std::string(kDecl) +
                        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + workbookType + "\"/>";
    std::string root = Rel("rId1", strict ? "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument"
                                          : "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
                           "xl/workbook.xml");
    if (!core.empty()) {
        root += Rel("rId2", RelType("core-properties"), "docProps/core.xml");
        parts.emplace_back("docProps/core.xml",
                           std::string(kDecl) +
                               "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                               "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">" + core + "</cp:coreProperties>");
    }
    parts.emplace_back("_rels/.rels", Rels(root));
    std::string wbRels;
    std::string sheetList;
    int id = 0;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const SheetDesc& s = sheets[i];
        std::string part = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
        std::string rid = "rId" + std::to_string(++id);
        wbRels += Rel(rid, RelType("worksheet"), "worksheets/sheet" + std::to_string(i + 1) + ".xml");
        sheetList += "<sheet name=\"" + s.name + "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"" + rid + "\"" +
                     (s.state.empty() ? "" : " state=\"" + s.state + "\"") + "/>";
        parts.emplace_back(part, std::string(kDecl) + "<worksheet xmlns=\"" + MainNs() + "\" xmlns:r=\"" + RelNs() + "\">" +
                                     s.body + "</worksheet>");
        AddRelated(*this, part, s.related, parts);
    }
    if (!sharedStrings.empty()) {
        wbRels += Rel("rId" + std::to_string(++id), RelType("sharedStrings"), Relative("xl/workbook.xml", sharedStringsPart));
        parts.emplace_back(sharedStringsPart, std::string(kDecl) + "<sst xmlns=\"" + MainNs() + "\">" + sharedStrings + "</sst>");
    }
    if (!styles.empty()) {
        wbRels += Rel("rId" + std::to_string(++id), RelType("styles"), "styles.xml");
        parts.emplace_back("xl/styles.xml", std::string(kDecl) + "<styleSheet xmlns=\"" + MainNs() + "\">" + styles + "</styleSheet>");
    }
    if (!theme.empty()) {
        wbRels += Rel("rId" + std::to_string(++id), RelType("theme"), "theme/theme1.xml");
        parts.emplace_back("xl/theme/theme1.xml", theme);
    }
    wbRels += extraWorkbookRels;
    parts.emplace_back("xl/_rels/workbook.xml.rels", Rels(wbRels));
    parts.emplace_back("xl/workbook.xml",
                       std::string(kDecl) + "<workbook xmlns=\"" + MainNs() + "\" xmlns:r=\"" + RelNs() + "\">" +
                           (workbookPr.empty() ? "" : "<workbookPr " + workbookPr + "/>") +
                           (bookViews.empty() ? "" : "<bookViews>" + bookViews + "</bookViews>") + "<sheets>" + sheetList +
                           "</sheets>" + (definedNames.empty() ? "" : "<definedNames>" + definedNames + "</definedNames>") +
                           "</workbook>");
    for (const auto& p : extraParts) parts.push_back(p);
    types += "</Types>";
    ZipBuilder zip;
    zip.Add("[Content_Types].xml", types);
    for (auto& p : parts) {
        std::string name = p.first;
        if (backslashNames) {
            for (char& c : name) {
                if (c == '/') c = '\\';
            }
        }
        zip.Add(name, p.second);
    }
    return zip.Build();
}

}  // namespace xlsxtest
