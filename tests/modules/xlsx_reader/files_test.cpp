// The xlsx reader on files other programs write: libxlsxwriter, driven at test time through its
// C API (in normal and constant-memory mode), and LibreOffice, whose xlsx of the flat-ODS
// sources the module tests' setup converts once per run.
#include "ReaderFixture.h"

#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/DToken.h"
#include "model/DNote.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "numfmt/DNumFmt.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"

#include <xlsxwriter.h>

using namespace ssmodtest;
using namespace xlsxtest;
using ssmod::DStringToUtf8;
using ssmod::Utf8ToDString;

namespace {

// Writes the test workbook with libxlsxwriter into `path`.
bool WriteWithLibxlsxwriter(const std::string& path, bool constantMemory) {
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (book == nullptr) return false;
    lxw_worksheet* data = workbook_add_worksheet(book, "Data");
    lxw_worksheet* other = workbook_add_worksheet(book, "Other Sheet");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* percent = workbook_add_format(book);
    format_set_num_format(percent, "0.00%");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* fill = workbook_add_format(book);
    format_set_bg_color(fill, 0xFFFF00);
    format_set_bottom(fill, LXW_BORDER_DASHED);
    worksheet_set_column(data, 0, 0, 20, nullptr);
    worksheet_freeze_panes(data, 1, 1);
    worksheet_write_string(data, 0, 0, "Name", bold);
    worksheet_write_number(data, 0, 1, 42, nullptr);
    worksheet_write_number(data, 0, 2, -1.5, fill);
    worksheet_write_number(data, 0, 3, 0.125, percent);
    worksheet_write_formula_num(data, 1, 0, "=B1*2+1", nullptr, 85);
    worksheet_write_formula_str(data, 1, 1, "=IF(B1>10,\"big\",\"small\")", nullptr, "big");
    worksheet_write_boolean(data, 1, 2, 1, nullptr);
    lxw_datetime when = {2024, 2, 29, 12, 0, 0};
    worksheet_write_datetime(data, 1, 3, &when, date);
    lxw_rich_string_tuple plain = {nullptr, const_cast<char*>("plain ")};
    lxw_rich_string_tuple strong = {bold, const_cast<char*>("bold")};
    lxw_rich_string_tuple* rich[] = {&plain, &strong, nullptr};
    worksheet_write_rich_string(data, 2, 0, rich, nullptr);
    worksheet_write_array_formula_num(data, 2, 1, 2, 2, "{=B1:C1*2}", nullptr, 84);
    worksheet_merge_range(data, 3, 0, 3, 1, "Merged, \"quoted\"", nullptr);
    // Constant-memory mode writes rows in order: row 4's height comes when row 4 does.
    worksheet_set_row(data, 4, 30, nullptr);
    worksheet_write_dynamic_array_formula_num(data, 4, 0, 4, 0, "=_xlfn.SORT(B1:C1)", nullptr, -1.5);
    worksheet_write_string(data, 5, 0, "Gr\xC3\xBC\xC3\x9F" "e", nullptr);
    worksheet_write_number(other, 0, 0, 7, nullptr);
    worksheet_write_formula_num(other, 0, 1, "=Data!$B$1+MyRange", nullptr, 49);
    if (!constantMemory) worksheet_write_comment(other, 0, 0, "a note");
    workbook_define_name(book, "MyRange", "='Other Sheet'!$A$1");
    return workbook_close(book) == LXW_NO_ERROR;
}

class LibxlsxwriterTest : public XlsxReaderTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        std::string path = dir.path + "/book.xlsx";
        ASSERT_TRUE(WriteWithLibxlsxwriter(path, GetParam()));
        ReadBytes(ReadFile(path));
        ASSERT_EQ(result.error, ssmod::ReadError::NONE) << result.message;
    }
    TempDir dir;
};

TEST_P(LibxlsxwriterTest, ValuesFormulasAndStyles) {
    EXPECT_EQ(sink->Label("Data!A1"), "Name");
    EXPECT_EQ(sink->Number("Data!B1"), 42.0);
    EXPECT_EQ(sink->Number("Data!C1"), -1.5);
    EXPECT_EQ(sink->Number("Data!D1"), 0.125);
    EXPECT_EQ(Rendered("Data!A2"), "B1*2+1");
    EXPECT_EQ(sink->Formula("Data!A2")->GetFloatValue(), 85.0);
    EXPECT_EQ(Rendered("Data!B2"), "IF(B1>10,\"big\",\"small\")");
    EXPECT_EQ(DStringToUtf8(sink->Formula("Data!B2")->GetStringValue()), "big");
    EXPECT_TRUE(sink->Logical("Data!C2"));
    EXPECT_DOUBLE_EQ(sink->Number("Data!D2"), 45351.5);
    EXPECT_EQ(sink->Label("Data!A3"), "plain bold");
    ASSERT_TRUE(sink->runsByName.count("Data!A3"));
    EXPECT_EQ(Rendered("Data!B3"), "B1:C1*2");
    EXPECT_EQ(sink->Label("Data!A4"), "Merged, \"quoted\"");
    ASSERT_NE(sink->Formula("Data!A5"), nullptr);
    EXPECT_EQ(sink->Formula("Data!A5")->GetFloatValue(), -1.5);
    EXPECT_EQ(sink->Label("Data!A6"), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(Rendered("Other Sheet!B1"), "Data!$B$1+MyRange");

    DStyleMgr* mgr = workbook->GetStyleMgr();
    EXPECT_TRUE(mgr->GetTextAttrByStyleID(sink->Style("Data!A1"))->IsBold());
    EXPECT_FALSE(mgr->GetTextAttrByStyleID(sink->Style("Data!B1"))->IsBold());
    EXPECT_EQ(mgr->GetNumFmtByStyleID(sink->Style("Data!D1"))->GetNumberFormatA(), "0.00%");
    DCellAttr* cellAttr = mgr->GetCellAttrByStyleID(sink->Style("Data!C1"));
    ASSERT_NE(cellAttr->GetBGColor(), nullptr);
    EXPECT_EQ(cellAttr->GetBGColor()->GetStoredRGB(), 0xFFFF00ul);
    EXPECT_EQ(mgr->GetBorderByStyleID(sink->Style("Data!C1"))->GetBottomBorder()->GetBorder(), DBorderLine::THIN_DASH);
    EXPECT_EQ(result.invalidFormulas, 1);  // SORT is no function of the model
}

TEST_P(LibxlsxwriterTest, SheetSettingsAndNames) {
    ASSERT_NE(sink->FindLine(0, true, 0), nullptr);
    // 20 characters are 145 pixels in libxlsxwriter's arithmetic, stored as 20.7109375.
    EXPECT_NEAR(sink->FindLine(0, true, 0)->twips, 145 * 15, 15);
    ASSERT_NE(sink->FindLine(0, false, 4), nullptr);
    EXPECT_EQ(sink->FindLine(0, false, 4)->twips, 600);
    ASSERT_EQ(sink->merges.size(), 1u);
    EXPECT_EQ(sink->merges[0], "0:A4:B4");
    DSplitInfo* split = workbook->GetWorksheetList()->GetWorksheet(0)->GetViewInfo()->GetSplitInfo();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GetMode(), DSplitInfo::FREEZE);
    EXPECT_EQ(split->GetNumRowsFromTop(), 1);
    EXPECT_EQ(result.activeSheet, 0);
    DRange* range = workbook->GetRangeList()->GetRange(Utf8ToDString("MyRange"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetDimension()->GetStart()->GetSheet(), 1);
    if (!GetParam()) {
        DCell* a1 = sink->Find("Other Sheet!A1");
        ASSERT_NE(a1, nullptr);
        ASSERT_NE(a1->GetNote(), nullptr);
        EXPECT_EQ(DStringToUtf8(a1->GetNote()->GetNoteText()), "a note");
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LibxlsxwriterTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ConstantMemory" : "Normal");
                         });

// LibreOffice's xlsx of data/basic.fods.
class LibreOfficeXlsxTest : public XlsxReaderTest {
protected:
    void SetUp() override {
        if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed (scripts/deps.sh modules installs it)";
        std::string path = std::string(SSMOD_CONVERTED) + "/basic.xlsx";
        ASSERT_TRUE(FileExists(path)) << path << " was not written by LibreOffice";
        ReadBytes(ReadFile(path));
        ASSERT_EQ(result.error, ssmod::ReadError::NONE) << result.message;
    }
};

TEST_F(LibreOfficeXlsxTest, ValuesStylesAndFormulas) {
    DWorksheetList* list = workbook->GetWorksheetList();
    ASSERT_EQ(list->GetNumOfWorksheets(), 2);
    EXPECT_EQ(DStringToUtf8(*list->GetWorksheet(0)->GetName()), "Data");
    EXPECT_EQ(DStringToUtf8(*list->GetWorksheet(1)->GetName()), "Other");
    EXPECT_EQ(sink->Label("Data!A1"), "Name");
    EXPECT_EQ(sink->Number("Data!B1"), 42.0);
    EXPECT_EQ(sink->Number("Data!C1"), -1.5);
    EXPECT_EQ(sink->Number("Data!D1"), 0.125);
    EXPECT_EQ(sink->Label("Data!A4"), "Merged, \"quoted\"");
    EXPECT_EQ(sink->Number("Other!A1"), 7.0);
    EXPECT_EQ(sink->Label("Other!B1"), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(sink->Label("Other!C1"), "plain bold");

    DStyleMgr* mgr = workbook->GetStyleMgr();
    DCellAttr* fill = mgr->GetCellAttrByStyleID(sink->Style("Data!C1"));
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(fill->GetBGColor(), nullptr);
    EXPECT_EQ(fill->GetBGColor()->GetStoredRGB(), 0xFFFF00UL);
    EXPECT_EQ(mgr->GetBorderByStyleID(sink->Style("Data!B1"))->GetBottomBorder()->GetBorder(), DBorderLine::THIN_DASH);
    EXPECT_TRUE(mgr->GetTextAttrByStyleID(sink->Style("Data!A1"))->IsBold());
    EXPECT_EQ(mgr->GetNumFmtByStyleID(sink->Style("Data!D1"))->GetNumberFormatA(), "0.00%");

    struct Expect {
        const char* cell;
        const char* text;
        double value;
    };
    const Expect formulas[] = {
        {"Data!A2", "B1*2+1", 85},
        {"Data!B2", "SUM(B1:C1)", 40.5},
        {"Data!D2", "Other!$A$1-$B$1", -35},
        {"Data!E2", "SUM(MyRange)", 81},
        {"Data!C3", "-B1^2", 1764},
    };
    for (const Expect& e : formulas) {
        SCOPED_TRACE(e.cell);
        ASSERT_NE(sink->Formula(e.cell), nullptr);
        EXPECT_EQ(Rendered(e.cell), e.text);
        EXPECT_EQ(sink->Formula(e.cell)->GetFloatValue(), e.value);
    }
    EXPECT_EQ(DStringToUtf8(sink->Formula("Data!C2")->GetStringValue()), "big");
    EXPECT_EQ(result.invalidFormulas, 0);
    ASSERT_EQ(sink->merges.size(), 1u);
    EXPECT_EQ(sink->merges[0], "0:A4:B4");
    // 3 cm; LibreOffice counts its digits wider than 7 pixels: allow 20 %.
    ASSERT_NE(sink->FindLine(0, true, 0), nullptr);
    EXPECT_NEAR(sink->FindLine(0, true, 0)->twips, 1701, 1701 * 0.20);
}

}  // namespace
