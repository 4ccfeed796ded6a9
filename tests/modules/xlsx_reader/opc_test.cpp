// Part names of Open Packaging packages: relative and absolute targets, escapes, relationship
// part names and relationship kinds.
#include "package/Opc.h"

#include <gtest/gtest.h>

namespace {

struct Target {
    const char* source;
    const char* target;
    const char* part;  // "" when the target climbs out of the package
};

const Target kTargets[] = {
    {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
    {"xl/workbook.xml", "/xl/styles.xml", "xl/styles.xml"},
    {"xl/worksheets/sheet1.xml", "../drawings/drawing1.xml", "xl/drawings/drawing1.xml"},
    {"xl/worksheets/sheet1.xml", "./../comments1.xml", "xl/comments1.xml"},
    {"xl/worksheets/sheet1.xml", "..\\tables\\table1.xml", "xl/tables/table1.xml"},
    {"xl/workbook.xml", "my%20sheet.xml", "xl/my sheet.xml"},
    {"", "xl/workbook.xml", "xl/workbook.xml"},
    {"xl/workbook.xml", "../../outside.xml", ""},
    {"xl/workbook.xml", "theme/theme1.xml#part", "xl/theme/theme1.xml"},
};

TEST(OpcPartNames, TargetsResolveAgainstTheirSource) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(std::string(t.source) + " -> " + t.target);
        EXPECT_EQ(sspkg::ResolvePartName(t.source, t.target), t.part);
    }
}

TEST(OpcPartNames, RelationshipPartsAndKinds) {
    EXPECT_EQ(sspkg::RelationshipsPartOf("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
    EXPECT_EQ(sspkg::RelationshipsPartOf("/xl/worksheets/sheet2.xml"), "xl/worksheets/_rels/sheet2.xml.rels");
    EXPECT_EQ(sspkg::RelationshipsPartOf(""), "_rels/.rels");
    EXPECT_TRUE(sspkg::RelationshipIs("http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet", "worksheet"));
    EXPECT_TRUE(sspkg::RelationshipIs("http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet", "worksheet"));
    EXPECT_FALSE(sspkg::RelationshipIs("http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet", "sheet"));
    EXPECT_FALSE(sspkg::RelationshipIs("worksheet", "worksheet"));
}

}  // namespace
