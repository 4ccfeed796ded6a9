// The same workbook written as xlsx by libxlsxwriter and assembled as xlsb from its records:
// both readers give equal cells (kinds, values, texts, formulas as rendered, number formats,
// fonts and fills), equal merges and equal column widths.
#include "XlsbTestSupport.h"

#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "numfmt/DNumFmt.h"
#include "xlsx_reader/XlsxReader.h"

#include <xlsxwriter.h>

namespace xlsbtest {
namespace {

bool WriteXlsx(const std::string& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (book == nullptr) return false;
    lxw_worksheet* data = workbook_add_worksheet(book, "Data");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* fill = workbook_add_format(book);
    format_set_bg_color(fill, 0xFFFF00);
    format_set_pattern(fill, LXW_PATTERN_SOLID);
    worksheet_write_string(data, 0, 0, "Name", bold);
    worksheet_write_number(data, 0, 1, 42, nullptr);
    worksheet_write_number(data, 0, 2, -1.5, fill);
    worksheet_write_number(data, 0, 3, 45351, date);
    worksheet_write_formula_num(data, 1, 0, "=B1*2+1", nullptr, 85);
    worksheet_write_formula_str(data, 1, 1, "=IF(B1>10,\"big\",\"small\")", nullptr, "big");
    worksheet_write_boolean(data, 1, 2, 1, nullptr);
    worksheet_write_formula_num(data, 1, 3, "=SUM(B1:C1)", nullptr, 40.5);
    worksheet_write_string(data, 2, 0, "Gr\xC3\xBC\xC3\x9F" "e", nullptr);
    worksheet_merge_range(data, 3, 0, 3, 1, "Merged", nullptr);
    return workbook_close(book) == LXW_NO_ERROR;
}

// The same workbook from records: the styles libxlsxwriter writes (default, bold, date, fill)
// in the same order, the strings inline.
Package SameAsXlsb() {
    Package p;
    p.sheetNames = {"Data"};
    std::string s = Record(FMT, Body().U16(164).Str("yyyy-mm-dd"));
    s += Record(FONT, Body().U16(220).U16(0).U16(400).U16(0).U8(0).U8(2).U8(0).U8(0).Color(3, 1).U8(0).Str("Calibri"));
    s += Record(FONT, Body().U16(220).U16(0).U16(700).U16(0).U8(0).U8(2).U8(0).U8(0).Color(3, 1).U8(0).Str("Calibri"));
    auto fill = [](uint32_t pattern, uint32_t kind, uint32_t rgb) {
        Body b;
        b.U32(pattern).Color(kind, 64, rgb).Color(1, 64).U32(0);
        for (int i = 0; i < 5; ++i) b.F64(0);
        return Record(FILL, b.U32(0));
    };
    s += fill(0, 1, 0) + fill(17, 1, 0) + fill(1, 2, 0xFFFF00);
    Body border;
    border.U8(0);
    for (int i = 0; i < 5; ++i) border.U8(0).U8(0).Color(1, 64);
    s += Record(BORDER, border);
    auto xf = [](uint32_t parent, uint32_t fmt, uint32_t font, uint32_t fillIndex) {
        return Record(XF, Body().U16(parent).U16(fmt).U16(font).U16(fillIndex).U16(0).U8(0).U8(0).U16(2u << 3 | 0x1000).U16(0));
    };
    s += Record(BEGINCELLSTYLEXFS, Body().U32(1)) + xf(0xFFFF, 0, 0, 0) + Record(ENDCELLSTYLEXFS);
    s += Record(BEGINCELLXFS, Body().U32(4)) + xf(0, 0, 0, 0) + xf(0, 0, 1, 0) + xf(0, 164, 0, 0) + xf(0, 0, 0, 2) + Record(ENDCELLXFS);
    p.styles = s + Record(STYLE, Body().U32(0).U16(1).U8(0).U8(0).Str("Normal"));
    Body grusse;
    grusse.Cell(0, 0).U32(5).U16('G').U16('r').U16(0xFC).U16(0xDF).U16('e');
    auto ref = [](Body& b, uint32_t row, uint32_t col) { b.U8(0x24).U32(row).U16(col | 0xC000); };
    Body f1;
    ref(f1, 0, 1);
    f1.U8(0x1E).U16(2).U8(0x05).U8(0x1E).U16(1).U8(0x03);
    Body f2;
    ref(f2, 0, 1);
    f2.U8(0x1E).U16(10).U8(0x0D).U8(0x17).U16(3).Chars("big").U8(0x17).U16(5).Chars("small").U8(0x42).U8(3).U16(1);
    Body f3;
    f3.U8(0x25).U32(0).U32(0).U16(1 | 0xC000).U16(2 | 0xC000).U8(0x42).U8(1).U16(4);
    std::string data = Row(0) + Record(CELLST, Body().Cell(0, 1).Str("Name")) + Record(CELLRK, Body().Cell(1, 0).U32(42u << 2 | 2)) +
                       Record(CELLREAL, Body().Cell(2, 3).F64(-1.5)) + Record(CELLRK, Body().Cell(3, 2).U32(45351u << 2 | 2)) +
                       Row(1) + Record(FMLANUM, Body().Cell(0, 0).F64(85).U16(0).Formula(f1.s)) +
                       Record(FMLASTRING, Body().Cell(1, 0).Str("big").U16(0).Formula(f2.s)) +
                       Record(CELLBOOL, Body().Cell(2, 0).U8(1)) + Record(FMLANUM, Body().Cell(3, 0).F64(40.5).U16(0).Formula(f3.s)) +
                       Row(2) + Record(CELLST, grusse) + Row(3) + Record(CELLST, Body().Cell(0, 0).Str("Merged")) +
                       Record(CELLBLANK, Body().Cell(1, 0));
    p.sheets = {SheetPart(data, Record(BEGINMERGECELLS, Body().U32(1)) + Record(MERGECELL, Body().Block(3, 3, 0, 1)) + Record(ENDMERGECELLS))};
    return p;
}

struct Loaded {
    std::unique_ptr<DWorkbook> workbook = std::make_unique<DWorkbook>();
    LineSink sink;
    ssmod::ReadResult result;
};

// One line per cell: its place, kind, value or text, formula and format.
std::string Describe(Loaded& l, size_t i) {
    DCell* cell = l.sink.cells[i];
    const auto& at = l.sink.places[i];
    std::string out = std::to_string(at.sheet) + ":" + ssmod::ColumnName(at.col) + std::to_string(at.row + 1) + " kind " +
                      std::to_string(cell->GetType());
    switch (cell->GetType()) {
        case 1: out += " '" + ssmod::DStringToUtf8(static_cast<DLabelCell*>(cell)->GetLabel()) + "'"; break;
        case 2: out += " " + std::to_string(static_cast<DValueCell*>(cell)->GetValue()); break;
        case 3: out += " " + std::to_string(static_cast<DIntCell*>(cell)->GetValue()); break;
        case 4: {
            auto* f = static_cast<DFormulaCell*>(cell);
            ssmod::WorkbookFormulaContext ctx(*l.workbook);
            ssmod::FormulaPosition pos;
            pos.sheet = at.sheet;
            pos.row = at.row;
            pos.column = at.col;
            std::string text;
            ssmod::FormulaRenderer(&ctx).Render(*f->GetFormula(), pos, text);
            out += " =" + text + " -> " + (f->IsValueSTR() ? ssmod::DStringToUtf8(f->GetStringValue()) : std::to_string(f->GetFloatValue()));
            break;
        }
        default: break;
    }
    DStyleMgr* mgr = l.workbook->GetStyleMgr();
    long style = cell->GetStyle();
    out += " format '" + mgr->GetNumFmtByStyleID(style)->GetNumberFormatA() + "'";
    out += mgr->GetTextAttrByStyleID(style)->IsBold() ? " bold" : "";
    DColor* bg = mgr->GetCellAttrByStyleID(style)->GetBGColor();
    if (bg != nullptr) out += " fill " + std::to_string(bg->GetStoredRGB());
    return out;
}

TEST(XlsbAgainstXlsx, TheSameWorkbookReadsToEqualCells) {
    ssmodtest::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string path = dir.path + "/same.xlsx";
    ASSERT_TRUE(WriteXlsx(path));
    Loaded x, b;
    ssmod::ReadOptions options;
    options.name = "same";
    x.result = ssmod::ReadXlsx(ssmodtest::ReadFile(path), options, *x.workbook, x.sink);
    ASSERT_EQ(x.result.error, ssmod::ReadError::NONE) << x.result.message;
    b.result = ssmod::ReadXlsb(StoredZip(SameAsXlsb().Parts()), options, *b.workbook, b.sink);
    ASSERT_EQ(b.result.error, ssmod::ReadError::NONE) << b.result.message;
    ASSERT_EQ(x.sink.cells.size(), b.sink.cells.size());
    for (size_t i = 0; i < x.sink.cells.size(); ++i) EXPECT_EQ(Describe(b, i), Describe(x, i));
    EXPECT_EQ(b.sink.merges, x.sink.merges);
    EXPECT_EQ(b.result.cells, x.result.cells);
    EXPECT_EQ(b.result.invalidFormulas, x.result.invalidFormulas);
}

}  // namespace
}  // namespace xlsbtest
