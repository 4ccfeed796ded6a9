// Packages of every kind the reader takes: strict namespaces, part names in other case or with
// backslashes, macro-enabled workbooks; recognition by content; the 1904 date system, styles
// and colours, defined names, document properties.
#include "ReaderFixture.h"

#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/DFunctionToken.h"
#include "formula/DLocationToken.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "numfmt/DNumFmt.h"
#include "registry/Reader.h"
#include "settings/DDocInfo.h"
#include "ZipBuilder.h"

using namespace ssmodtest;
using namespace xlsxtest;
using ssmod::DStringToUtf8;
using ssmod::Utf8ToDString;

namespace {

XlsxBuilder Simple() {
    XlsxBuilder b = XlsxReaderTest::OneSheet(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>42</v></c><c r=\"C1\"><f>B1+1</f><v>43</v></c></row>");
    b.sharedStrings = "<si><t>hello</t></si>";
    return b;
}

// The variants of one small workbook that must all read the same.
struct Variant {
    const char* what;
    void (*change)(XlsxBuilder&);
};
const Variant kVariants[] = {
    {"transitional", [](XlsxBuilder&) {}},
    {"strict", [](XlsxBuilder& b) { b.strict = true; }},
    {"shared strings part named in other case", [](XlsxBuilder& b) { b.sharedStringsPart = "xl/SharedStrings.XML"; }},
    {"backslash part names", [](XlsxBuilder& b) { b.backslashNames = true; }},
    {"macro-enabled with a macro part",
     [](XlsxBuilder& b) {
         b.workbookType = "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
         b.extraParts.emplace_back("xl/vbaProject.bin", std::string("\xD0\xCF\x11\xE0 not a real project", 24));
         b.extraWorkbookRels =
             "<Relationship Id=\"rId99\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" "
             "Target=\"vbaProject.bin\"/>";
     }},
    {"template", [](XlsxBuilder& b) { b.workbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"; }},
};

class PackageVariantTest : public XlsxReaderTest, public ::testing::WithParamInterface<Variant> {};

TEST_P(PackageVariantTest, ReadsAlike) {
    XlsxBuilder b = Simple();
    GetParam().change(b);
    std::string bytes = b.Build();
    EXPECT_EQ(ssmod::RecognizeXlsx(bytes), ssmod::Recognition::CERTAIN);
    ReadBytes(bytes);
    ASSERT_EQ(result.error, ssmod::ReadError::NONE) << result.message;
    EXPECT_EQ(sink->Label("S!A1"), "hello");
    EXPECT_EQ(sink->Number("S!B1"), 42.0);
    EXPECT_EQ(Rendered("S!C1"), "B1+1");
}

INSTANTIATE_TEST_SUITE_P(Packages, PackageVariantTest, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(XlsxRecognition, OnlySpreadsheetMLWorkbooks) {
    EXPECT_EQ(ssmod::RecognizeXlsx("plain text"), ssmod::Recognition::NO);
    EXPECT_EQ(ssmod::RecognizeXlsx(""), ssmod::Recognition::NO);
    // A binary workbook is another format.
    XlsxBuilder binary = Simple();
    binary.workbookType = "application/vnd.ms-excel.sheet.binary.macroEnabled.main";
    EXPECT_EQ(ssmod::RecognizeXlsx(binary.Build()), ssmod::Recognition::NO);
    // A zip that is some other package.
    std::string ods = ZipBuilder().Add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", false).Build();
    EXPECT_EQ(ssmod::RecognizeXlsx(ods), ssmod::Recognition::NO);
    // A damaged package may be a damaged workbook: its extension decides, and the read says why.
    std::string good = Simple().Build();
    EXPECT_EQ(ssmod::RecognizeXlsx(good.substr(0, good.size() / 2)), ssmod::Recognition::PLAUSIBLE);
    std::string badTypes = ZipBuilder().Add("[Content_Types].xml", "<Types").Add("xl/workbook.xml", "<workbook/>").Build();
    EXPECT_EQ(ssmod::RecognizeXlsx(badTypes), ssmod::Recognition::PLAUSIBLE);
    // The registry picks the module by content whatever the name says.
    ssmod::ReaderRegistry registry;
    ssmod::RegisterXlsxReader(registry);
    std::string bytes = Simple().Build();
    const ssmod::ReaderModule* m = registry.Choose(bytes, "named.csv");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "xlsx");
    EXPECT_EQ(registry.Choose(ods, "fake.xlsx"), nullptr);
    for (const char* ext : {"a.xlsx", "a.xlsm", "a.xltx", "a.xltm"}) EXPECT_NE(registry.ByExtension(ext), nullptr) << ext;
}

// A 1904-based workbook: date serials move to the model's origin, so every output shows the
// same calendar date; plain numbers and times stay.
TEST_F(XlsxReaderTest, DatesOf1904WorkbooksKeepTheirDay) {
    XlsxBuilder b = OneSheet(
        "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\"><v>0</v></c><c r=\"C1\" s=\"2\"><v>0.5</v></c>"
        "<c r=\"D1\" t=\"d\" s=\"1\"><v>1904-01-01</v></c><c r=\"E1\" s=\"1\"><f>A1+1</f><v>1</v></c></row>");
    b.workbookPr = "date1904=\"1\"";
    b.styles = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"h:mm\"/></numFmts>"
               "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs>";
    ReadOk(b);
    // 1904-01-01 is serial 1462 counted from 1899-12-30.
    EXPECT_EQ(sink->Number("S!A1"), 1462.0);
    EXPECT_EQ(sink->Number("S!B1"), 0.0);
    EXPECT_EQ(sink->Number("S!C1"), 0.5);
    EXPECT_EQ(sink->Number("S!D1"), 1462.0);
    EXPECT_EQ(sink->Formula("S!E1")->GetFloatValue(), 1463.0);
}

const char* kTheme =
    "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"T\"><a:themeElements>"
    "<a:clrScheme name=\"C\"><a:dk1><a:sysClr val=\"windowText\" lastClr=\"111111\"/></a:dk1>"
    "<a:lt1><a:sysClr val=\"window\" lastClr=\"FEFEFE\"/></a:lt1><a:dk2><a:srgbClr val=\"222222\"/></a:dk2>"
    "<a:lt2><a:srgbClr val=\"EEEEEE\"/></a:lt2><a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1>"
    "<a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2><a:accent3><a:srgbClr val=\"A5A5A5\"/></a:accent3>"
    "<a:accent4><a:srgbClr val=\"FFC000\"/></a:accent4><a:accent5><a:srgbClr val=\"5B9BD5\"/></a:accent5>"
    "<a:accent6><a:srgbClr val=\"70AD47\"/></a:accent6><a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink>"
    "<a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink></a:clrScheme></a:themeElements></a:theme>";

TEST_F(XlsxReaderTest, StylesResolveThroughCellStylesPaletteAndTheme) {
    XlsxBuilder b = OneSheet(
        "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"2\"><v>2</v></c><c r=\"C1\" s=\"3\"><v>3</v></c>"
        "<c r=\"D1\" s=\"99\"><v>4</v></c></row>");
    b.theme = kTheme;
    b.styles =
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"
        "<fonts count=\"3\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><sz val=\"14\"/><color theme=\"4\" tint=\"0.39997558519241921\"/><name val=\"Arial\"/></font>"
        "<font><i/><color indexed=\"10\"/><name val=\"Arial\"/></font></fonts>"
        "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor theme=\"1\"/><bgColor indexed=\"64\"/></patternFill></fill></fills>"
        "<borders count=\"2\"><border><left/><right/><top/><bottom/></border>"
        "<border><left/><right/><top/><bottom style=\"dashed\"><color rgb=\"FF00FF00\"/></bottom></border></borders>"
        "<cellStyleXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "<xf numFmtId=\"164\" fontId=\"1\" fillId=\"2\" borderId=\"1\"/></cellStyleXfs>"
        "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"10\" fontId=\"1\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\"><alignment horizontal=\"center\" wrapText=\"1\"/></xf>"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"1\" applyNumberFormat=\"0\" applyFont=\"0\" applyFill=\"0\" applyBorder=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"2\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/><cellStyle name=\"Fancy\" xfId=\"1\"/></cellStyles>"
        "<colors><indexedColors><rgbColor rgb=\"FF000000\"/><rgbColor rgb=\"FFFFFFFF\"/><rgbColor rgb=\"FFFF0000\"/>"
        "<rgbColor rgb=\"FF00FF00\"/><rgbColor rgb=\"FF0000FF\"/><rgbColor rgb=\"FFFFFF00\"/><rgbColor rgb=\"FFFF00FF\"/>"
        "<rgbColor rgb=\"FF00FFFF\"/><rgbColor rgb=\"FF000000\"/><rgbColor rgb=\"FFFFFFFF\"/><rgbColor rgb=\"FF123456\"/>"
        "</indexedColors></colors>";
    ReadOk(b);
    DStyleMgr* mgr = workbook->GetStyleMgr();
    // Cell format 1: its own parts.
    DTextAttr* t1 = mgr->GetTextAttrByStyleID(sink->Style("S!A1"));
    ASSERT_NE(t1, nullptr);
    EXPECT_TRUE(t1->IsBold());
    ASSERT_NE(t1->GetColor(), nullptr);
    // accent1 4472C4 lightened by 40 %.
    EXPECT_EQ(t1->GetColor()->GetStoredRGB(), 0x8FAADCul);
    DCellAttr* a1 = mgr->GetCellAttrByStyleID(sink->Style("S!A1"));
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->GetAlignment(), DCellAttr::CENTER);
    ASSERT_NE(a1->GetBGColor(), nullptr);
    // Theme index 1 is dk1.
    EXPECT_EQ(a1->GetBGColor()->GetStoredRGB(), 0x111111ul);
    EXPECT_EQ(mgr->GetNumFmtByStyleID(sink->Style("S!A1"))->GetNumberFormatA(), "0.00%");
    DBorder* border = mgr->GetBorderByStyleID(sink->Style("S!A1"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetBottomBorder()->GetBorder(), DBorderLine::THIN_DASH);
    EXPECT_FALSE(border->GetTopBorder()->HasBorder());
    // Cell format 2 takes every part from its cell style.
    DTextAttr* t2 = mgr->GetTextAttrByStyleID(sink->Style("S!B1"));
    ASSERT_NE(t2, nullptr);
    EXPECT_TRUE(t2->IsBold());
    EXPECT_EQ(mgr->GetNumFmtByStyleID(sink->Style("S!B1"))->GetNumberFormatA(), "0.000");
    ASSERT_NE(mgr->GetCellAttrByStyleID(sink->Style("S!B1"))->GetBGColor(), nullptr);
    // Cell format 3: an indexed colour from the file's own palette.
    DTextAttr* t3 = mgr->GetTextAttrByStyleID(sink->Style("S!C1"));
    ASSERT_NE(t3, nullptr);
    ASSERT_NE(t3->GetColor(), nullptr);
    EXPECT_EQ(t3->GetColor()->GetStoredRGB(), 0x123456ul);
    // A style index the file does not define: the default format.
    EXPECT_EQ(sink->Style("S!D1"), 0);
    EXPECT_EQ(sink->Number("S!D1"), 4.0);
}

TEST_F(XlsxReaderTest, DefinedNamesOfWorkbookAndSheetScope) {
    XlsxBuilder b;
    b.sheets.push_back({"One", "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f>Rate*2</f><v>2</v></c></row></sheetData>", "", {}});
    b.sheets.push_back({"Two", "<sheetData><row r=\"1\"><c r=\"A1\"><v>5</v></c><c r=\"B1\"><f>Rate*2</f><v>10</v></c>"
                               "<c r=\"C1\"><f>SUM(Block)</f><v>6</v></c></row></sheetData>", "", {}});
    b.definedNames = "<definedName name=\"Rate\">One!$A$1</definedName>"
                     "<definedName name=\"Rate\" localSheetId=\"1\">Two!$A$1</definedName>"
                     "<definedName name=\"Block\">One!$A$1:$B$1</definedName>"
                     "<definedName name=\"Twice\">Rate*2</definedName>";
    ReadOk(b);
    DRangeList* ranges = workbook->GetRangeList();
    ASSERT_EQ(ranges->GetCount(), 4);
    DRange* block = ranges->GetRange(Utf8ToDString("Block"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetDimension()->GetStart()->GetSheet(), 0);
    EXPECT_EQ(block->GetDimension()->GetEnd()->GetColumn(), 1);
    DRange* twice = ranges->GetRange(Utf8ToDString("Twice"));
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(DStringToUtf8(twice->GetDescription()), "Rate*2");
    // Each sheet's formula names its own Rate.
    long global = -1, local = -1;
    for (long i = 0; i < ranges->GetCount(); ++i) {
        DRange* r = ranges->GetRange(i);
        if (DStringToUtf8(r->GetName()) != "Rate") continue;
        (r->GetDimension()->GetStart()->GetSheet() == 0 ? global : local) = r->GetID();
    }
    ASSERT_GE(global, 0);
    ASSERT_GE(local, 0);
    auto nameOf = [&](const char* cell) {
        DFormulaCell* f = sink->Formula(cell);
        DToken* root = f->GetFormula()->GetLast();
        EXPECT_EQ(root->GetType(), KPL_MUL);
        DFunctionToken* mul = static_cast<DFunctionToken*>(root);
        for (long i = 0; i < 2; ++i) {
            DToken* arg = mul->GetArg(i);
            if (arg != nullptr && arg->GetType() == KPL_NAMED_RANGE) return static_cast<DLocationToken*>(arg)->GetRangeIndex();
        }
        return -1L;
    };
    EXPECT_EQ(nameOf("One!B1"), global);
    EXPECT_EQ(nameOf("Two!B1"), local);
    EXPECT_EQ(result.invalidFormulas, 0);
}

// The workbook's active tab wins over sheets saved as selected.
TEST_F(XlsxReaderTest, ActiveSheetFromTheWorkbookView) {
    const std::string selected = "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews><sheetData/>";
    XlsxBuilder b;
    b.sheets.push_back({"A", selected, "", {}});
    b.sheets.push_back({"B", "<sheetData/>", "", {}});
    b.sheets.push_back({"C", "<sheetData/>", "", {}});
    b.bookViews = "<workbookView activeTab=\"2\"/>";
    ReadOk(b);
    EXPECT_EQ(result.activeSheet, 2);
    b.bookViews.clear();
    ReadOk(b);
    EXPECT_EQ(result.activeSheet, 0);
}

TEST_F(XlsxReaderTest, DocumentProperties) {
    XlsxBuilder b = Simple();
    b.core = "<dc:title>The title</dc:title><dc:subject>Subject</dc:subject><dc:creator>Ann</dc:creator>"
             "<cp:keywords>k1 k2</cp:keywords><dc:description>About</dc:description><cp:lastModifiedBy>Bob</cp:lastModifiedBy>";
    ReadOk(b);
    DDocInfo* info = workbook->GetDocInfo();
    EXPECT_EQ(DStringToUtf8(info->GetTitle()), "The title");
    EXPECT_EQ(DStringToUtf8(info->GetSubject()), "Subject");
    EXPECT_EQ(DStringToUtf8(info->GetAuthor()), "Ann");
    EXPECT_EQ(DStringToUtf8(info->GetKeywords()), "k1 k2");
    EXPECT_EQ(DStringToUtf8(info->GetDescription()), "About");
    EXPECT_EQ(DStringToUtf8(info->GetLastRevisor()), "Bob");
}

}  // namespace
