// Assembles small xlsx packages at test time: a workbook of sheets with the parts a test
// gives (shared strings, styles, theme, tables, comments, drawings), transitional or strict.
#ifndef SSMOD_TESTS_XLSX_READER_XLSXBUILDER_H
#define SSMOD_TESTS_XLSX_READER_XLSXBUILDER_H

#include <string>
#include <vector>

namespace xlsxtest {

// A part related to a sheet: the relationship kind ("table", "comments", "drawing" ...), the
// part name, its content and, for a drawing, the parts related to it in turn.
struct RelatedPart {
    std::string kind;
    std::string name;
    std::string content;
    std::vector<RelatedPart> related;
};

struct SheetDesc {
    std::string name;
    std::string body;   // the content of <worksheet>: sheetData and the rest
    std::string state;  // "", "hidden"
    std::vector<RelatedPart> related;
};

struct XlsxBuilder {
    bool strict = false;
    bool backslashNames = false;        // zip entry names with '\' between folders
    std::string workbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
    std::string workbookPr;             // attributes of <workbookPr>
    std::string bookViews;              // content of <bookViews>
    std::string definedNames;           // content of <definedNames>
    std::string sharedStrings;          // content of <sst>; empty: no part
    std::string sharedStringsPart = "xl/sharedStrings.xml";
    std::string styles;                 // content of <styleSheet>; empty: no part
    std::string theme;                  // whole theme part; empty: none
    std::string core;                   // content of <cp:coreProperties>; empty: none
    std::vector<SheetDesc> sheets;
    std::vector<std::pair<std::string, std::string>> extraParts;  // name, content
    std::string extraWorkbookRels;      // more <Relationship> elements of the workbook

    // The main namespace and relationship-type base of the chosen vocabulary.
    std::string MainNs() const;
    std::string RelNs() const;
    std::string RelType(const std::string& kind) const;
    // The package bytes.
    std::string Build() const;
};

}  // namespace xlsxtest

#endif  // SSMOD_TESTS_XLSX_READER_XLSXBUILDER_H
