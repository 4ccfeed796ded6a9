// The xlsb reader on binary workbooks assembled from their records: every cell kind, shared
// strings with runs, styles, formulas of every token class against the xls reader's conversion
// of the same formula, shared and array formulas, sheet settings, names, 1904 dates, comments,
// and damaged input.
#include "XlsbTestSupport.h"

#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/DFormulaStream.h"
#include "formula/DToken.h"
#include "model/DNote.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "numfmt/DNumFmt.h"
#include "registry/Reader.h"
#include "reader_common/DateSerial.h"
#include "settings/DDocInfo.h"
#include "settings/DMargins.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"
#include "xls_reader/BiffFormula.h"
#include "xlsx_reader/XlsxReader.h"

namespace xlsbtest {
namespace {

using ssmod::ReadError;

// Whether a formula cell holds the invalid marker instead of a formula.
bool Invalid(DFormulaCell* f) {
    DFormulaStream* s = f->GetFormula();
    return !s->IsValidStream() || (s->GetNumTokens() == 1 && s->GetLast()->GetType() == KPL_INVALID_FUNC);
}

// The styles part: fonts (plain, bold Arial), fills (none, gray, solid red, solid theme
// accent1 = index 4), one border, cell formats 0 plain, 1 date, 2 bold on red, 3 theme fill,
// 4 a custom number format, 5 indexed-colour fill.
std::string Styles() {
    std::string s;
    s += Record(FMT, Body().U16(164).Str("0.000"));
    s += Record(FONT, Body().U16(220).U16(0).U16(400).U16(0).U8(0).U8(2).U8(0).U8(0).Color(3, 1).U8(0).Str("Calibri"));
    s += Record(FONT, Body().U16(240).U16(0x02).U16(700).U16(0).U8(1).U8(2).U8(0).U8(0).Color(2, 0, 0x0000FF).U8(0).Str("Arial"));
    auto fill = [](uint32_t pattern, const Body& fg) {
        Body b;
        b.U32(pattern).Raw(fg.s).Color(1, 64).U32(0);
        for (int i = 0; i < 5; ++i) b.F64(0);
        return Record(FILL, b.U32(0));
    };
    s += fill(0, Body().Color(1, 64)) + fill(17, Body().Color(1, 64)) + fill(1, Body().Color(2, 0, 0xFF0000)) +
         fill(1, Body().Color(3, 4)) + fill(1, Body().Color(1, 10));
    Body border;
    border.U8(0);
    for (int i = 0; i < 5; ++i) border.U8(i == 1 ? 3 : 0).U8(0).Color(1, 64);
    s += Record(BORDER, border);
    auto xf = [](uint32_t parent, uint32_t fmt, uint32_t font, uint32_t fill, uint32_t align = 2u << 3) {
        return Record(XF, Body().U16(parent).U16(fmt).U16(font).U16(fill).U16(0).U8(0).U8(0).U16(align | 0x1000).U16(0));
    };
    s += Record(BEGINCELLSTYLEXFS, Body().U32(1)) + xf(0xFFFF, 0, 0, 0) + Record(ENDCELLSTYLEXFS);
    s += Record(BEGINCELLXFS, Body().U32(6)) + xf(0, 0, 0, 0) + xf(0, 14, 0, 0) + xf(0, 0, 1, 2, 3 | 2u << 3 | 0x40) +
         xf(0, 0, 0, 3) + xf(0, 164, 0, 0) + xf(0, 0, 0, 4) + Record(ENDCELLXFS);
    return s + Record(STYLE, Body().U32(0).U16(1).U8(0).U8(0).Str("Normal"));
}

std::string Strings() {
    Body rich;
    RichStr(rich, "plain bold", {{0, 0}, {6, 1}});
    Body phonetic;
    phonetic.U8(0x02).Str("kana").Str("KANA").U32(1).U16(0).U16(0).U16(4).U16(0).U32(0);
    Body first;
    RichStr(first, "first");
    return Record(BEGINSST, Body().U32(3).U32(3)) + Record(SSTITEM, first) +
           Record(SSTITEM, rich) + Record(SSTITEM, phonetic) + Record(ENDSST);
}

TEST_F(XlsbTest, EveryCellKindInRowOrder) {
    Body rich = Body().Cell(10, 0);
    std::string data = Row(0) + Record(CELLBLANK, Body().Cell(0, 2)) + Record(CELLRK, Body().Cell(1, 0).U32(42u << 2 | 2)) +
                       Record(CELLRK, Body().Cell(2, 0).U32(12345u << 2 | 3)) + Record(CELLREAL, Body().Cell(3, 0).F64(-2.75)) +
                       Record(CELLERROR, Body().Cell(4, 0).U8(0x2A)) + Record(CELLERROR, Body().Cell(5, 0).U8(0x07)) +
                       Record(CELLBOOL, Body().Cell(6, 0).U8(1)) + Record(CELLST, Body().Cell(7, 0).Str("inline")) +
                       Record(CELLISST, Body().Cell(8, 0).U32(1)) + Record(CELLISST, Body().Cell(9, 0).U32(2)) +
                       Record(CELLRSTRING, RichStr(rich, "rich run", {{0, 1}})) +
                       Record(CELLBLANK, Body().Cell(11, 0)) + Row(1) +
                       Record(FMLASTRING, Body().Cell(0, 0).Str("cached").U16(0).Formula(Body().U8(0x17).U16(3).Chars("abc").s)) +
                       Record(FMLANUM, Body().Cell(1, 0).F64(3).U16(0).Formula(Body().U8(0x1E).U16(3).s)) +
                       Record(FMLABOOL, Body().Cell(2, 0).U8(1).U16(0).Formula(Body().U8(0x1D).U8(1).s)) +
                       Record(FMLAERROR, Body().Cell(3, 0).U8(0x2A).U16(0).Formula(Body().U8(0x1C).U8(0x2A).s));
    Package p = OneSheet(data);
    p.styles = Styles();
    p.strings = Strings();
    ReadOk(p);
    EXPECT_EQ(sink->Style("S!A1"), 2);  // a formatted blank
    EXPECT_EQ(sink->Number("S!B1"), 42);
    EXPECT_DOUBLE_EQ(sink->Number("S!C1"), 123.45);
    EXPECT_EQ(sink->Number("S!D1"), -2.75);
    auto* na = static_cast<DValueCell*>(sink->Find("S!E1"));
    auto* div = static_cast<DValueCell*>(sink->Find("S!F1"));
    ASSERT_NE(na, nullptr);
    ASSERT_NE(div, nullptr);
    EXPECT_TRUE(na->IsValueNA());
    EXPECT_TRUE(div->IsValueERR());
    EXPECT_TRUE(sink->Logical("S!G1"));
    EXPECT_EQ(sink->Label("S!H1"), "inline");
    EXPECT_EQ(sink->Label("S!I1"), "plain bold");
    EXPECT_EQ(sink->Label("S!J1"), "kana");
    EXPECT_EQ(sink->Label("S!K1"), "rich run");
    EXPECT_EQ(sink->Find("S!L1"), nullptr);  // an unformatted blank is no cell
    ASSERT_NE(sink->Formula("S!A2"), nullptr);
    EXPECT_EQ(ssmod::DStringToUtf8(sink->Formula("S!A2")->GetStringValue()), "cached");
    EXPECT_EQ(Rendered("S!A2"), "\"abc\"");
    EXPECT_EQ(sink->Formula("S!B2")->GetFloatValue(), 3);
    EXPECT_EQ(Rendered("S!B2"), "3");
    EXPECT_TRUE(sink->Formula("S!C2")->IsValueBOOLEAN());
    EXPECT_TRUE(sink->Formula("S!D2")->IsValueNA());
    // Row order, as the sink receives it.
    for (size_t i = 1; i < sink->places.size(); ++i) {
        const auto& a = sink->places[i - 1];
        const auto& b = sink->places[i];
        EXPECT_TRUE(a.row < b.row || (a.row == b.row && a.col < b.col));
    }
    EXPECT_EQ(result.cells, static_cast<long>(sink->cells.size()));
}

TEST_F(XlsbTest, SharedStringRunsAndStylesResolve) {
    std::string data = Row(0) + Record(CELLISST, Body().Cell(0, 0).U32(1)) + Record(CELLRK, Body().Cell(1, 2).U32(1u << 2 | 2)) +
                       Record(CELLRK, Body().Cell(2, 3).U32(2u << 2 | 2)) + Record(CELLRK, Body().Cell(3, 4).U32(3u << 2 | 2)) +
                       Record(CELLRK, Body().Cell(4, 5).U32(4u << 2 | 2)) + Record(CELLRK, Body().Cell(5, 1).U32(45000u << 2 | 2));
    Package p = OneSheet(data);
    p.styles = Styles();
    p.strings = Strings();
    ReadOk(p);
    const DFormatRunList* runs = sink->runsByName["S!A1"];
    ASSERT_NE(runs, nullptr);
    DStyleMgr* mgr = workbook->GetStyleMgr();
    EXPECT_TRUE(mgr->GetTextAttrByIndex(runs->GetValue(6, 9))->IsBold());
    EXPECT_FALSE(mgr->GetTextAttrByIndex(runs->GetValue(0, 5))->IsBold());
    // Bold Arial on red, wrapped and right-aligned.
    DTextAttr* bold = mgr->GetTextAttrByStyleID(sink->Style("S!B1"));
    EXPECT_TRUE(bold->IsBold());
    EXPECT_TRUE(bold->IsItalic());
    DCellAttr* red = mgr->GetCellAttrByStyleID(sink->Style("S!B1"));
    ASSERT_NE(red->GetBGColor(), nullptr);
    EXPECT_EQ(red->GetBGColor()->GetStoredRGB(), 0xFF0000ul);
    EXPECT_EQ(red->GetAlignment(), DCellAttr::RIGHT);
    EXPECT_TRUE(red->IsWrap());
    // A theme colour (accent 1 of the default scheme) and an indexed one (palette entry 10, red).
    DCellAttr* theme = mgr->GetCellAttrByStyleID(sink->Style("S!C1"));
    ASSERT_NE(theme->GetBGColor(), nullptr);
    EXPECT_NE(theme->GetBGColor()->GetStoredRGB(), 0ul);
    DCellAttr* indexed = mgr->GetCellAttrByStyleID(sink->Style("S!E1"));
    ASSERT_NE(indexed->GetBGColor(), nullptr);
    EXPECT_EQ(indexed->GetBGColor()->GetStoredRGB(), 0xFF0000ul);
    EXPECT_EQ(mgr->GetNumFmtByStyleID(sink->Style("S!D1"))->GetNumberFormatA(), "0.000");
    EXPECT_TRUE(mgr->GetNumFmtByStyleID(sink->Style("S!F1"))->IsDateFormat());
    EXPECT_EQ(sink->Number("S!F1"), 45000);
}

TEST_F(XlsbTest, DatesOf1904MoveToTheModelsOrigin) {
    Package p = OneSheet(Row(0) + Record(CELLRK, Body().Cell(0, 1).U32(100u << 2 | 2)) +
                         Record(CELLRK, Body().Cell(1, 0).U32(100u << 2 | 2)) +
                         Record(FMLANUM, Body().Cell(2, 1).F64(100).U16(0).Formula(Body().U8(0x1E).U16(100).s)));
    p.styles = Styles();
    p.bookRecords = Record(WBPROP, Body().U32(1).U32(0).Str(""));
    ReadOk(p);
    EXPECT_EQ(sink->Number("S!A1"), 100 + ssmod::kDays1904To1900);
    EXPECT_EQ(sink->Number("S!B1"), 100);  // not a date: unchanged
    EXPECT_EQ(sink->Formula("S!C1")->GetFloatValue(), 100 + ssmod::kDays1904To1900);
}

// --- Formulas against the xls reader's conversion ------------------------------------------

// One formula as BIFF8 and as BIFF12 tokens, with the trailing data of each.
struct Tokens {
    Body b8, b12, x8, x12;
    Tokens& Both(uint32_t byte) { b8.U8(byte); b12.U8(byte); return *this; }
    Tokens& Ref(uint32_t ptg, uint32_t row, uint32_t col, bool rel) {
        uint32_t f = rel ? 0xC000 : 0;
        b8.U8(ptg).U16(row).U16(col | f);
        b12.U8(ptg).U32(row).U16(col | f);
        return *this;
    }
    Tokens& Area(uint32_t ptg, uint32_t r1, uint32_t r2, uint32_t r2b12, uint32_t c1, uint32_t c2) {
        b8.U8(ptg).U16(r1).U16(r2).U16(c1).U16(c2);
        b12.U8(ptg).U32(r1).U32(r2b12).U16(c1).U16(c2);
        return *this;
    }
    Tokens& Ref3d(uint32_t ixti, uint32_t row, uint32_t col) {
        b8.U8(0x3A).U16(ixti).U16(row).U16(col);
        b12.U8(0x3A).U16(ixti).U32(row).U16(col);
        return *this;
    }
    Tokens& Area3d(uint32_t ixti, uint32_t r1, uint32_t r2, uint32_t c1, uint32_t c2) {
        b8.U8(0x3B).U16(ixti).U16(r1).U16(r2).U16(c1).U16(c2);
        b12.U8(0x3B).U16(ixti).U32(r1).U32(r2).U16(c1).U16(c2);
        return *this;
    }
    Tokens& Name(uint32_t index) {
        b8.U8(0x23).U16(index).U16(0);
        b12.U8(0x23).U32(index);
        return *this;
    }
    Tokens& Str(const std::string& s) {
        b8.U8(0x17).U8(static_cast<uint32_t>(s.size())).U8(0).Raw(s);
        b12.U8(0x17).U16(static_cast<uint32_t>(s.size())).Chars(s);
        return *this;
    }
    Tokens& Int(uint32_t v) { b8.U8(0x1E).U16(v); b12.U8(0x1E).U16(v); return *this; }
    Tokens& Num(double v) { b8.U8(0x1F).F64(v); b12.U8(0x1F).F64(v); return *this; }
    Tokens& Bool(bool v) { b8.U8(0x1D).U8(v); b12.U8(0x1D).U8(v); return *this; }
    Tokens& Err(uint32_t code) { b8.U8(0x1C).U8(code); b12.U8(0x1C).U8(code); return *this; }
    Tokens& Func(uint32_t index) { b8.U8(0x41).U16(index); b12.U8(0x41).U16(index); return *this; }
    Tokens& FuncVar(uint32_t args, uint32_t index) { b8.U8(0x42).U8(args).U16(index); b12.U8(0x42).U8(args).U16(index); return *this; }
    Tokens& AttrSum() { b8.U8(0x19).U8(0x10).U16(0); b12.U8(0x19).U8(0x10).U16(0); return *this; }
    // {1,"a";TRUE,2}
    Tokens& Array() {
        b8.U8(0x60).Raw(std::string(7, '\0'));
        b12.U8(0x60).Raw(std::string(14, '\0'));
        x8.U8(1).U16(1).U8(0x01).F64(1).U8(0x02).U16(1).U8(0).Raw("a").U8(0x04).U8(1).Raw(std::string(7, '\0')).U8(0x01).F64(2);
        x12.U32(2).U32(2).U8(0x00).F64(1).U8(0x01).U16(1).Chars("a").U8(0x02).U8(1).U8(0x00).F64(2);
        return *this;
    }
};

struct FormulaCase {
    const char* what;
    Tokens tokens;
};

std::vector<FormulaCase> FormulaCases() {
    std::vector<FormulaCase> cases;
    auto add = [&](const char* what, Tokens t) { cases.push_back({what, std::move(t)}); };
    add("relative reference times a whole number", Tokens().Ref(0x44, 0, 1, true).Int(2).Both(0x05));
    add("absolute block summed", Tokens().Area(0x25, 1, 4, 4, 0, 2).FuncVar(1, 4));
    add("whole column", Tokens().Area(0x25, 0, 65535, 1048575, 3, 3).FuncVar(1, 4));
    add("other sheet's cell and block", Tokens().Ref3d(1, 0, 0).Area3d(0, 0, 1, 0, 1).FuncVar(1, 4).Both(0x03));
    add("defined name plus a decimal", Tokens().Name(1).Num(1.5).Both(0x03));
    add("strings joined", Tokens().Str("abc").Str("d").Both(0x08));
    add("logical, error and string constants", Tokens().Bool(true).Err(0x2A).Str("x").FuncVar(3, 1));
    add("parentheses, minus and percent", Tokens().Ref(0x44, 0, 0, false).Both(0x15).Both(0x13).Both(0x14));
    add("fixed-argument functions", Tokens().Func(19).Int(2).Func(27));
    add("sum attribute", Tokens().Area(0x25, 0, 2, 2, 0, 0).AttrSum());
    add("array constant", Tokens().Array().FuncVar(1, 4));
    add("missing argument", Tokens().Bool(false).Both(0x16).Int(1).FuncVar(3, 1));
    add("comparison", Tokens().Ref(0x44, 1, 1, true).Int(10).Both(0x0D));
    return cases;
}

// The workbook part's links: this workbook as the one supporting link, two sheets in the
// external-sheet table, the name "Rate" on Other!$A$1.
std::string Links() {
    Body xti;
    xti.U32(2).U32(0).U32(0).U32(0).U32(0).U32(1).U32(1);
    Body name;
    name.U32(0).U8(0).U32(0xFFFFFFFFu).Str("Rate").Formula(Body().U8(0x3A).U16(1).U32(0).U16(0).s);
    return Record(SUPSELF) + Record(EXTERNSHEET, xti) + Record(NAME, name);
}

TEST_F(XlsbTest, FormulasOfEveryTokenClassMatchTheXlsConversion) {
    std::vector<FormulaCase> cases = FormulaCases();
    std::string data;
    for (size_t i = 0; i < cases.size(); ++i) {
        data += Row(static_cast<uint32_t>(i + 2)) +
                Record(FMLANUM, Body().Cell(2, 0).F64(0).U16(0).Formula(cases[i].tokens.b12.s, cases[i].tokens.x12.s));
    }
    Package p;
    p.sheetNames = {"Main", "Other"};
    p.sheets = {SheetPart(data), SheetPart(Row(0) + Record(CELLRK, Body().Cell(0, 0).U32(7u << 2 | 2)))};
    p.bookRecords = Links();
    ReadOk(p);
    EXPECT_EQ(result.invalidFormulas, 0);
    ssmod::BiffFormulaLinks links;
    links.externSheets = {{0, 0}, {1, 1}};
    links.nameIDs = {0};
    links.sheetCount = 2;
    ssmod::BiffTokenConverter xls(ssmod::BiffTokenWidths::Biff8(), &links);
    ssmod::WorkbookFormulaContext ctx(*workbook);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::string key = "Main!C" + std::to_string(i + 3);
        ssmod::FormulaPosition pos;
        pos.sheet = 0;
        pos.row = static_cast<long>(i + 2);
        pos.column = 2;
        DFormulaStream stream;
        ASSERT_TRUE(xls.Convert(cases[i].tokens.b8.s, cases[i].tokens.x8.s, pos, false, stream)) << xls.Error();
        std::string expected;
        ssmod::FormulaRenderer(&ctx).Render(stream, pos, expected);
        ASSERT_NE(sink->Formula(key), nullptr);
        EXPECT_FALSE(Invalid(sink->Formula(key)));
        EXPECT_EQ(Rendered(key), expected);
    }
    DRange* rate = workbook->GetRangeList()->GetRange(ssmod::Utf8ToDString("Rate"));
    ASSERT_NE(rate, nullptr);
    ASSERT_NE(rate->GetDimension(), nullptr);
    EXPECT_EQ(rate->GetDimension()->GetStart()->GetSheet(), 1);
}

TEST_F(XlsbTest, SharedAndArrayFormulas) {
    // B1:B3 share B1's formula A1*2 (a relative offset); C1:C2 hold the array formula {=A1:A2*3}.
    Body exp0 = Body().U8(0x01).U32(0);
    Body refn;
    refn.U8(0x2C).U32(0).U16(0xC000 | 0x3FFF).U8(0x1E).U16(2).U8(0x05);
    Body array;
    array.U8(0x65).U32(0).U32(1).U16(0xC000).U16(0xC000).U8(0x1E).U16(3).U8(0x05);
    std::string data = Row(0) + Record(CELLRK, Body().Cell(0, 0).U32(1u << 2 | 2)) +
                       Record(FMLANUM, Body().Cell(1, 0).F64(2).U16(0).Formula(exp0.s)) +
                       Record(SHRFMLA, Body().Block(0, 2, 1, 1).Formula(refn.s)) +
                       Record(FMLANUM, Body().Cell(2, 0).F64(3).U16(0).Formula(exp0.s)) +
                       Record(ARRFMLA, Body().Block(0, 1, 2, 2).U8(0).Formula(array.s)) + Row(1) +
                       Record(CELLRK, Body().Cell(0, 0).U32(5u << 2 | 2)) +
                       Record(FMLANUM, Body().Cell(1, 0).F64(10).U16(0).Formula(exp0.s)) +
                       Record(FMLANUM, Body().Cell(2, 0).F64(15).U16(0).Formula(exp0.s)) + Row(2) +
                       // A pointer that gives the column as well.
                       Record(FMLANUM, Body().Cell(1, 0).F64(0).U16(0).Formula(Body().U8(0x01).U32(0).U16(1).s)) +
                       // A pointer at a formula that is nowhere: the cell keeps its value.
                       Record(FMLANUM, Body().Cell(3, 0).F64(9).U16(0).Formula(Body().U8(0x01).U32(1).s));
    ReadOk(OneSheet(data));
    EXPECT_EQ(Rendered("S!B1"), "A1*2");
    EXPECT_EQ(Rendered("S!B2"), "A2*2");
    EXPECT_EQ(Rendered("S!B3"), "A3*2");
    EXPECT_EQ(sink->Formula("S!B2")->GetFloatValue(), 10);
    EXPECT_EQ(Rendered("S!C1"), "A1:A2*3");
    // The array's other cell keeps its result.
    ASSERT_NE(sink->Formula("S!C2"), nullptr);
    EXPECT_EQ(sink->Formula("S!C2")->GetFloatValue(), 15);
    ASSERT_NE(sink->Formula("S!D3"), nullptr);
    EXPECT_TRUE(Invalid(sink->Formula("S!D3")));
    EXPECT_EQ(sink->Formula("S!D3")->GetFloatValue(), 9);
    EXPECT_EQ(result.invalidFormulas, 1);
}

TEST_F(XlsbTest, MergesColumnsRowsPanesPageSetupAndNames) {
    std::string view = Record(BEGINWSVIEWS) +
                       Record(BEGINWSVIEW, Body().U16(0x04 | 0x08 | 0x40).U32(0).U32(0).U32(0).U8(64).U8(0).U16(150).U16(0).U16(0).U16(0).U32(0)) +
                       Record(PANE, Body().F64(1).F64(2).U32(2).U32(1).U32(0).U8(0x01)) + Record(ENDWSVIEW) + Record(ENDWSVIEWS);
    std::string cols = Record(COLINFO, Body().U32(1).U32(2).U32(20 * 256).U32(0).U16(0)) +
                       Record(COLINFO, Body().U32(4).U32(4).U32(10 * 256).U32(0).U16(0x01));
    std::string data = Row(0, 0, 0x20, 600) + Record(CELLRK, Body().Cell(0, 0).U32(1u << 2 | 2)) + Row(3, 0, 0x10) +
                       Record(CELLRK, Body().Cell(0, 0).U32(2u << 2 | 2));
    std::string after = Record(BEGINMERGECELLS, Body().U32(2)) + Record(MERGECELL, Body().Block(0, 1, 0, 2)) +
                        Record(MERGECELL, Body().Block(5, 5, 1, 16384)) + Record(ENDMERGECELLS) +
                        Record(PRINTOPTIONS, Body().U16(0x01 | 0x08)) + Record(MARGINS, Body().F64(0.5).F64(0.75).F64(1).F64(1.25).F64(0.3).F64(0.3)) +
                        Record(PAGESETUP, Body().U32(9).U32(80).U32(600).U32(600).U32(2).U32(1).U32(1).U32(1).U16(0x02).Str("")) +
                        Record(HEADERFOOTER, Body().U16(0).Str("&CPage &P").Str("&RRight").U32(0xFFFFFFFFu).U32(0xFFFFFFFFu).U32(0xFFFFFFFFu).U32(0xFFFFFFFFu)) +
                        Record(BEGINRWBRK, Body().U32(1).U32(1)) + Record(BRK, Body().U32(10).U32(0).U32(16383).U32(1).U32(0)) + Record(ENDRWBRK);
    Package p;
    p.sheetNames = {"S", "T"};
    p.sheets = {SheetPart(data, after, view + cols), SheetPart(Row(0) + Record(CELLRK, Body().Cell(0, 0).U32(3u << 2 | 2)))};
    Body area;
    area.U32(0x20).U8(0).U32(0).Str("_xlnm.Print_Area").Formula(Body().U8(0x3B).U16(0).U32(0).U32(3).U16(0).U16(2).s);
    Body local;
    local.U32(0).U8(0).U32(1).Str("Here").Formula(Body().U8(0x3A).U16(1).U32(0).U16(0).s);
    Body xti;
    xti.U32(2).U32(0).U32(0).U32(0).U32(0).U32(1).U32(1);
    // Rows 1-2 and column A repeated on every page: two whole-line blocks joined.
    Body titles;
    titles.U32(0x20).U8(0).U32(0).Str("_xlnm.Print_Titles")
        .Formula(Body().U8(0x3B).U16(0).U32(0).U32(1048575).U16(0).U16(0).U8(0x3B).U16(0).U32(0).U32(1).U16(0).U16(16383).U8(0x10).s);
    p.bookRecords = Record(SUPSELF) + Record(EXTERNSHEET, xti) + Record(NAME, area) + Record(NAME, local) + Record(NAME, titles) +
                    Record(BOOKVIEW, Body().U32(0).U32(0).U32(0).U32(0).U32(600).U32(0).U32(1).U8(0));
    ReadOk(p);
    ASSERT_EQ(sink->merges.size(), 1u);  // the block past the last column is left out
    EXPECT_EQ(sink->merges[0], "0:A1:C2");
    ASSERT_NE(sink->FindLine(true, 1), nullptr);
    ASSERT_NE(sink->FindLine(true, 2), nullptr);
    EXPECT_EQ(sink->FindLine(true, 2)->twips, 20 * 7 * 15);
    ASSERT_NE(sink->FindLine(true, 4), nullptr);
    EXPECT_TRUE(sink->FindLine(true, 4)->hidden);
    ASSERT_NE(sink->FindLine(false, 0), nullptr);
    EXPECT_EQ(sink->FindLine(false, 0)->twips, 600);
    ASSERT_NE(sink->FindLine(false, 3), nullptr);
    EXPECT_TRUE(sink->FindLine(false, 3)->hidden);
    DWorksheet* ws = workbook->GetWorksheetList()->GetWorksheet(0);
    ASSERT_NE(ws->GetViewInfo(), nullptr);
    EXPECT_EQ(ws->GetViewInfo()->GetZoom(), 150);
    DSplitInfo* split = ws->GetViewInfo()->GetSplitInfo();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GetMode(), DSplitInfo::FREEZE);
    EXPECT_EQ(split->GetNumColFromLeft(), 1);
    EXPECT_EQ(split->GetNumRowsFromTop(), 2);
    DPrintData* print = ws->GetPrintData();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GetOrientation(), DPrintData::LANDSCAPE);
    EXPECT_EQ(print->GetCompression(), 80);
    EXPECT_EQ(print->GetCentering(), DPrintData::LEFT_TO_RIGHT);
    ASSERT_NE(print->GetMargins(), nullptr);
    EXPECT_EQ(print->GetMargins()->GetLeft()->GetTwips(), 720);
    ASSERT_NE(print->GetHeader(), nullptr);
    ASSERT_NE(print->GetFooter(), nullptr);
    ASSERT_NE(print->GetRowPageBreakList(), nullptr);
    ASSERT_NE(print->GetPrintArea(), nullptr);
    EXPECT_EQ(print->GetPrintArea()->GetEnd()->GetRow(), 3);
    ASSERT_NE(print->GetRowTitles(), nullptr);
    EXPECT_EQ(print->GetRowTitles()->GetEnd()->GetRow(), 1);
    ASSERT_NE(print->GetColumnTitles(), nullptr);
    EXPECT_EQ(print->GetColumnTitles()->GetEnd()->GetColumn(), 0);
    EXPECT_EQ(result.activeSheet, 1);
    DRange* here = workbook->GetRangeList()->GetRange(ssmod::Utf8ToDString("Here"));
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(here->GetDimension()->GetStart()->GetSheet(), 1);
}

TEST_F(XlsbTest, CommentsBecomeNotesOfTheirCells) {
    Body text;
    RichStr(text, "a note");
    Body other;
    RichStr(other, "alone");
    std::string comments = Record(BEGINCOMMENTS) + Record(BEGINCOMMENTLIST) +
                           Record(BEGINCOMMENT, Body().U32(0).Block(0, 0, 1, 1).Raw(std::string(16, '\0'))) +
                           Record(COMMENTTEXT, text) + Record(ENDCOMMENT) +
                           Record(BEGINCOMMENT, Body().U32(0).Block(4, 4, 0, 0).Raw(std::string(16, '\0'))) +
                           Record(COMMENTTEXT, other) + Record(ENDCOMMENT) + Record(ENDCOMMENTLIST) + Record(ENDCOMMENTS);
    Package p = OneSheet(Row(0) + Record(CELLRK, Body().Cell(1, 0).U32(1u << 2 | 2)) + Row(6) +
                         Record(CELLRK, Body().Cell(0, 0).U32(2u << 2 | 2)));
    p.comments = {comments};
    ReadOk(p);
    ASSERT_NE(sink->Find("S!B1"), nullptr);
    ASSERT_NE(sink->Find("S!B1")->GetNote(), nullptr);
    EXPECT_EQ(ssmod::DStringToUtf8(sink->Find("S!B1")->GetNote()->GetNoteText()), "a note");
    ASSERT_NE(sink->Find("S!A5"), nullptr);  // a note on a cell without content
    EXPECT_EQ(ssmod::DStringToUtf8(sink->Find("S!A5")->GetNote()->GetNoteText()), "alone");
    EXPECT_EQ(sink->Number("S!A7"), 2);
}

TEST_F(XlsbTest, DocumentPropertiesComeFromTheCorePart) {
    Package p = OneSheet(Row(0));
    p.core = "<?xml version=\"1.0\"?><cp:coreProperties "
             "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
             "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>The title</dc:title><dc:creator>Ann</dc:creator>"
             "</cp:coreProperties>";
    ReadOk(p);
    DDocInfo* info = workbook->GetDocInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(ssmod::DStringToUtf8(info->GetTitle()), "The title");
    EXPECT_EQ(ssmod::DStringToUtf8(info->GetAuthor()), "Ann");
}

TEST_F(XlsbTest, RecognitionAndRegistration) {
    std::string xlsb = StoredZip(OneSheet(Row(0)).Parts());
    EXPECT_EQ(ssmod::RecognizeXlsb(xlsb), ssmod::Recognition::CERTAIN);
    EXPECT_EQ(ssmod::RecognizeXlsx(xlsb), ssmod::Recognition::NO);
    std::string damaged = xlsb.substr(0, xlsb.size() / 2);
    EXPECT_EQ(ssmod::RecognizeXlsb(damaged), ssmod::Recognition::PLAUSIBLE);
    EXPECT_EQ(ssmod::RecognizeXlsb("plain text"), ssmod::Recognition::NO);
    const ssmod::ReaderModule* m = ssmod::ReaderRegistry::Builtin().Choose(xlsb, "book.bin");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "xlsb");
    m = ssmod::ReaderRegistry::Builtin().Choose(damaged, "book.xlsb");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "xlsb");
    ReadBytes(damaged);
    EXPECT_EQ(result.error, ReadError::DAMAGED);
}

// Enough rows that the cells travel in several blocks, each row with a shared formula whose
// anchor may end a block.
TEST_F(XlsbTest, ManyRowsKeepTheirOrderAndSharedFormulasAcrossBlocks) {
    const uint32_t rows = 9000;
    Body exp;
    exp.U8(0x01).U32(0);
    Body refn;
    refn.U8(0x2C).U32(0).U16(0xC000 | 0x3FFF).U8(0x1E).U16(3).U8(0x05);
    std::string data;
    for (uint32_t r = 0; r < rows; ++r) {
        data += Row(r) + Record(CELLRK, Body().Cell(0, 0).U32(r << 2 | 2));
        if (r == 0) {
            data += Record(FMLANUM, Body().Cell(1, 0).F64(0).U16(0).Formula(exp.s)) +
                    Record(SHRFMLA, Body().Block(0, rows - 1, 1, 1).Formula(refn.s));
        } else {
            data += Record(FMLANUM, Body().Cell(1, 0).F64(3.0 * r).U16(0).Formula(exp.s));
        }
    }
    ReadOk(OneSheet(data));
    ASSERT_EQ(sink->cells.size(), static_cast<size_t>(rows) * 2);
    for (size_t i = 0; i < sink->places.size(); ++i) {
        EXPECT_EQ(sink->places[i].row, static_cast<long>(i / 2));
        EXPECT_EQ(sink->places[i].col, static_cast<long>(i % 2));
    }
    EXPECT_EQ(Rendered("S!B1"), "A1*3");
    EXPECT_EQ(Rendered("S!B8193"), "A8193*3");
    EXPECT_EQ(Rendered("S!B9000"), "A9000*3");
    EXPECT_EQ(result.invalidFormulas, 0);
}

// A sink that refuses the cell at one place.
class RefusingSink : public ssmodtest::CollectingSink {
public:
    long Cell(DCell& cell, const DFormatRunList* runs) override {
        if (cell.GetCellLocation()->GetRow() == 5000) return -17;
        return CollectingSink::Cell(cell, runs);
    }
};

TEST_F(XlsbTest, ASinkThatRefusesEndsTheRead) {
    std::string data;
    for (uint32_t r = 0; r < 9000; ++r) data += Row(r) + Record(CELLRK, Body().Cell(0, 0).U32(r << 2 | 2));
    DWorkbook book;
    RefusingSink refusing;
    ssmod::ReadOptions options;
    options.name = "refused.xlsb";
    ssmod::ReadResult r = ssmod::ReadXlsb(StoredZip(OneSheet(data).Parts()), options, book, refusing);
    EXPECT_EQ(r.error, ReadError::SINK);
    EXPECT_EQ(r.status, -17);
    EXPECT_EQ(r.cells, 5000);
}

// --- Damage ----------------------------------------------------------------------------------

struct BadCase {
    const char* what;
    std::string sheetPart;  // the worksheet part's bytes
    bool damaged;           // otherwise read soundly, with the cell A1 = 1 kept
};

std::vector<BadCase> BadCases() {
    const std::string a1 = Row(0) + Record(CELLRK, Body().Cell(0, 0).U32(1u << 2 | 2));
    std::vector<BadCase> cases;
    std::string cut = SheetPart(a1 + Record(CELLREAL, Body().Cell(1, 0).F64(2)));
    cut.resize(cut.size() - 4);
    cases.push_back({"a record size past its part", cut, true});
    std::string header = SheetPart(a1);
    header += "\x81";  // a record type whose second byte is missing
    cases.push_back({"a header cut at the end", header, true});
    cases.push_back({"an unknown record kind", SheetPart(a1 + Record(9999, "skip me") + Record(700, "")), false});
    cases.push_back({"a string length past its record", SheetPart(a1 + Record(CELLST, Body().Cell(1, 0).U32(1000).Chars("short"))), true});
    cases.push_back({"a shared string out of range", SheetPart(a1 + Record(CELLISST, Body().Cell(1, 0).U32(7))), true});
    cases.push_back({"a column out of range", SheetPart(a1 + Record(CELLRK, Body().Cell(16384, 0).U32(2u << 2 | 2))), true});
    cases.push_back({"a row out of range", SheetPart(a1 + Row(1048576)), true});
    cases.push_back({"rows out of order", SheetPart(Row(5) + a1), true});
    cases.push_back({"a cell before any row", SheetPart(Record(CELLRK, Body().Cell(0, 0).U32(2))), true});
    cases.push_back({"a token array cut inside a token",
                     SheetPart(a1 + Record(FMLANUM, Body().Cell(1, 0).F64(5).U16(0).Formula(Body().U8(0x44).U16(0).s))), false});
    cases.push_back({"a token array size past its record",
                     SheetPart(a1 + Record(FMLANUM, Body().Cell(1, 0).F64(5).U16(0).U32(1000).U8(0x1E))), true});
    cases.push_back({"an unknown function number",
                     SheetPart(a1 + Record(FMLANUM, Body().Cell(1, 0).F64(5).U16(0).Formula(Body().U8(0x41).U16(9999).s))), false});
    cases.push_back({"a style index out of range", SheetPart(a1 + Record(CELLRK, Body().Cell(1, 5000).U32(2u << 2 | 2))), false});
    cases.push_back({"a huge record size", SheetPart(a1) + std::string("\x05\xFF\xFF\xFF\x7F", 5), true});
    return cases;
}

TEST_F(XlsbTest, DamagedInputIsReportedOrReadSoundly) {
    for (const BadCase& bad : BadCases()) {
        SCOPED_TRACE(bad.what);
        Package p;
        p.sheetNames = {"S"};
        p.sheets = {bad.sheetPart};
        Read(p);
        if (bad.damaged) {
            EXPECT_EQ(result.error, ReadError::DAMAGED);
            EXPECT_NE(result.message.find("not a readable xlsb file"), std::string::npos) << result.message;
        } else {
            ASSERT_EQ(result.error, ReadError::NONE) << result.message;
            EXPECT_EQ(sink->Number("S!A1"), 1);
        }
    }
}

TEST_F(XlsbTest, DamagedWorkbookAndStylePartsAreReported) {
    Package noSheets;
    ReadBytes(StoredZip(noSheets.Parts()));
    EXPECT_EQ(result.error, ReadError::DAMAGED);
    Package shortFont = OneSheet(Row(0));
    shortFont.styles = Record(FONT, Body().U16(220).U16(0));
    Read(shortFont);
    EXPECT_EQ(result.error, ReadError::DAMAGED);
    Package shortString = OneSheet(Row(0));
    shortString.strings = Record(SSTITEM, Body().U8(1).Str("abc").U32(100));
    Read(shortString);
    EXPECT_EQ(result.error, ReadError::DAMAGED);
    Package badName = OneSheet(Row(0));
    badName.bookRecords = Record(NAME, Body().U32(0).U8(0).U32(0xFFFFFFFFu).Str("N").U32(50));
    Read(badName);
    EXPECT_EQ(result.error, ReadError::DAMAGED);
}

}  // namespace
}  // namespace xlsbtest
