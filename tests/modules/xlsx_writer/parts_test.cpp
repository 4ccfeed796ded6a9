// The xlsx writer's parts on their own: the number-format choice, the formula check, header
// and footer codes, and the cell spool's ordering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SSStatus.h"
#include "formula/DFormulaStream.h"
#include "formula/DFunctionToken.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DValueToken.h"
#include "formula/TextUtf8.h"
#include "model/DCoord.h"
#include "numfmt/DNumFmt.h"
#include "numfmt/DNumFmtMapper.h"
#include "settings/DCaption.h"
#include "xlsx_writer/XlsxCellSpool.h"
#include "xlsx_writer/XlsxExplain.h"
#include "xlsx_writer/XlsxFormulaCheck.h"
#include "xlsx_writer/XlsxNumberFormats.h"
#include "xlsx_writer/XlsxPageSetup.h"
#include "xlsx_writer/XlsxSheetNames.h"
#include "xlsx_writer/XlsxText.h"

namespace {

using ssxlsx::XlsxCellRecord;
using ssxlsx::XlsxCellSpool;

// A built-in only for the very same string; a custom string otherwise; a string too long
// for xlsx is replaced by the closest built-in.
TEST(NumberFormats, BuiltInOnlyForTheSameStringElseCustom) {
    struct Case {
        std::string source;
        bool builtIn;
        long id;
    };
    const Case cases[] = {
        {"General", true, 0},
        {"0.00", true, 2},
        {"#,##0.00", true, 4},
        {"0%", true, 9},
        {"mm-dd-yy", true, 14},
        {"h:mm:ss", true, 21},
        {"@", true, 49},
        {"0.000", false, 0},
        {"yyyy-mm-dd", false, 0},
        {"[Red]0.00", false, 0},
        {std::string(300, '0'), true, 1},
    };
    DNumFmtMapper mapper;
    ssxlsx::XlsxExplain explain;
    ssxlsx::XlsxNumberFormats formats(&explain);
    ASSERT_EQ(SS_OK, formats.Declare(&mapper));
    for (const Case& c : cases) {
        DNumFmt source;
        source.SetNumberFormat(c.source);
        ssxlsx::XlsxNumFmtChoice choice = formats.Choose(&mapper, &source);
        EXPECT_EQ(c.builtIn, choice.builtIn) << c.source;
        if (c.builtIn) {
            EXPECT_EQ(c.id, choice.id) << c.source;
        } else {
            EXPECT_EQ(c.source, choice.custom);
        }
    }
    EXPECT_EQ(1, explain.ReplacedNumberFormats());
}

DFormulaStream* Function(DFormulaStream& stream, long type, int args) {
    for (int i = 0; i < args; ++i) {
        DValueToken v;
        v.SetFloatVal(1.0);
        stream.PushToken(&v);
    }
    DFunctionToken f;
    f.SetType(type);
    f.SetNumArgs(args);
    stream.PushFunctionToken(&f);
    return &stream;
}

TEST(FormulaCheck, RejectsWhatXlsxLacksAndLeavesTheMarker) {
    struct Case {
        long type;
        int args;
        bool accepted;
    };
    const Case cases[] = {
        {KPL_SUM_FUNC, 2, true},
        {KPL_VLOOKUP_FUNC, 3, true},
        {KPL_CTERM_FUNC, 3, false},
        {KPL_TERM_FUNC, 3, false},
        {KPL_ERR_FUNC, 0, false},
        {KPL_CALL_FUNC, 1, false},
    };
    DCoord cell;
    cell.SetSheet(0);
    cell.SetColumn(0);
    cell.SetRow(0);
    for (const Case& c : cases) {
        DFormulaStream stream;
        ssxlsx::XlsxFormulaCheck check(nullptr, false);
        EXPECT_EQ(c.accepted, check.Validate(Function(stream, c.type, c.args), cell)) << c.type;
        ASSERT_EQ(1, stream.GetNumTokens());
        EXPECT_EQ(c.accepted, stream.GetLast()->GetType() != KPL_INVALID_FUNC) << c.type;
        EXPECT_EQ(c.accepted, check.LastReason().empty()) << check.LastReason();
    }
    DFormulaStream empty;
    ssxlsx::XlsxFormulaCheck check(nullptr, false);
    EXPECT_FALSE(check.Validate(&empty, cell));
    EXPECT_EQ("not a single formula", check.LastReason());
}

void AddText(DTokenStream* part, const std::string& text) {
    DStringToken t;
    t.SetString(ssmod::Utf8ToDString(text));
    part->PushToken(&t);
}

void AddField(DTokenStream* part, long type) {
    DToken t;
    t.SetType(type);
    part->PushToken(&t);
}

TEST(PageSetup, CaptionsBecomeXlsxCodes) {
    DCaption caption;
    AddText(caption.GetLeftPrintStream(), "Page ");
    AddField(caption.GetLeftPrintStream(), KPL_PAGE_NUMBER);
    AddText(caption.GetLeftPrintStream(), " of ");
    AddField(caption.GetLeftPrintStream(), KPL_NUM_PAGES);
    AddText(caption.GetCenterPrintStream(), "R&D");
    AddField(caption.GetRightPrintStream(), KPL_FILE_NAME);
    AddField(caption.GetRightPrintStream(), KPL_DATE);
    AddField(caption.GetRightPrintStream(), KPL_TIME);
    EXPECT_EQ("&LPage &P of &N&CR&&D&R&F&D&T", ssxlsx::XlsxPageSetup::RenderCaption(&caption));

    DCaption onlyCenter;
    AddText(onlyCenter.GetCenterPrintStream(), "Title");
    EXPECT_EQ("&CTitle", ssxlsx::XlsxPageSetup::RenderCaption(&onlyCenter));
    EXPECT_EQ("", ssxlsx::XlsxPageSetup::RenderCaption(nullptr));
}

TEST(SheetNames, NamesXlsxRefusesAreMadeValidAndUnique) {
    const std::vector<std::string> given = {"Data", "Q1: [draft]", "", "'quoted'", "data",
                                            std::string(40, 'x'), std::string(40, 'x'), "Grüße"};
    const std::vector<std::string> expected = {"Data", "Q1_ _draft_", "Sheet3", "quoted", "data_2",
                                               std::string(31, 'x'), std::string(29, 'x') + "_2", "Grüße"};
    EXPECT_EQ(expected, ssxlsx::XlsxSheetNames::Valid(given));
}

// Control characters, U+FFFE and U+FFFF and malformed UTF-8 never reach a sheet name.
TEST(SheetNames, ControlCharactersAndReservedNamesAreReplaced) {
    const std::vector<std::string> given = {"a\x01" "b\tc", "\xEF\xBF\xBEx\xEF\xBF\xBF", "bad\xC3", "History",
                                            std::string(1, '\0') + "z"};
    const std::vector<std::string> expected = {"a_b_c", "_x_", "bad\xEF\xBF\xBD", "History_2", "_z"};
    EXPECT_EQ(expected, ssxlsx::XlsxSheetNames::Valid(given));
}

// Cell text keeps every character: what XML cannot hold is written as _xHHHH_, and text
// that reads like such an escape has its '_' escaped; malformed UTF-8 becomes U+FFFD.
TEST(XlsxText, CellTextEscapesWhatXmlCannotHold) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "plain"},
        {"a\x01" "b\x1F" "c", "a_x0001_b_x001F_c"},
        {std::string("nul\0", 4), "nul_x0000_"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {"\xEF\xBF\xBE|\xEF\xBF\xBF|\xEF\xBF\xBD", "_xFFFE_|_xFFFF_|\xEF\xBF\xBD"},
        {"_x0041_ and _X00e9_", "_x005F_x0041_ and _x005F_X00e9_"},
        {"_x004_ _x00G1_ _x0041", "_x004_ _x00G1_ _x0041"},
        {"Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80", "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80"},
        {"cut\xC3", "cut\xEF\xBF\xBD"},
        {"\xED\xA0\x80!", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD!"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        bool cut = true;
        EXPECT_EQ(c.out, ssxlsx::XlsxText::CellText(c.in, 1000, cut)) << c.in;
        EXPECT_FALSE(cut);
    }
    // An escape is never cut in half: the text stops before it.
    bool cut = false;
    EXPECT_EQ("ab", ssxlsx::XlsxText::CellText("ab\x02" "c", 5, cut));
    EXPECT_TRUE(cut);
    EXPECT_EQ("ab_x0002_", ssxlsx::XlsxText::CellText("ab\x02" "c", 9, cut));
    EXPECT_TRUE(cut);
    EXPECT_EQ("a\xC3\xA9", ssxlsx::XlsxText::CellText("a\xC3\xA9", 2, cut));
    EXPECT_FALSE(cut);
    EXPECT_EQ("a\xEF\xBF\xBD" "b", ssxlsx::XlsxText::PlainText("a\x07" "b", "\xEF\xBF\xBD", false));
    EXPECT_EQ("a\tb", ssxlsx::XlsxText::PlainText("a\tb", "_", false));
    EXPECT_EQ("a_b", ssxlsx::XlsxText::PlainText("a\tb", "_", true));
}

XlsxCellRecord Record(int32_t sheet, int32_t row, int32_t col, const std::string& text) {
    XlsxCellRecord r;
    r.sheet = sheet;
    r.row = row;
    r.column = col;
    r.kind = XlsxCellRecord::STRING;
    r.text = text;
    return r;
}

std::vector<std::string> Replay(XlsxCellSpool& spool, int32_t sheet) {
    std::vector<std::string> seen;
    EXPECT_TRUE(spool.ForEach(sheet, [&seen](const XlsxCellRecord& r) {
        seen.push_back(std::to_string(r.row) + ":" + std::to_string(r.column) + "=" + r.text);
        return true;
    }));
    return seen;
}

// Formula cells that come after the rest of their sheet, and sheets interleaved, come back
// in row order per sheet; equal places keep their arrival order.
TEST(CellSpool, ReplaysEachSheetInRowOrder) {
    XlsxCellSpool spool;
    ASSERT_TRUE(spool.Open());
    for (const XlsxCellRecord& r : {Record(0, 0, 0, "a"), Record(0, 0, 2, "c"), Record(0, 2, 0, "e"),
                                    Record(1, 0, 0, "x"), Record(0, 0, 1, "b"), Record(0, 1, 5, "d"),
                                    Record(0, 2, 0, "e2"), Record(0, -1, 3, "col"), Record(0, 1, -1, "row")}) {
        ASSERT_TRUE(spool.Append(r));
    }
    EXPECT_EQ((std::vector<std::string>{"-1:3=col", "0:0=a", "0:1=b", "0:2=c", "1:-1=row", "1:5=d", "2:0=e",
                                        "2:0=e2"}),
              Replay(spool, 0));
    EXPECT_EQ(std::vector<std::string>{"0:0=x"}, Replay(spool, 1));
    EXPECT_TRUE(Replay(spool, 2).empty());
}

TEST(CellSpool, CellsInNoUsefulOrderAreSortedAllTheSame) {
    XlsxCellSpool spool;
    ASSERT_TRUE(spool.Open());
    // Column by column, bottom to top: every cell starts a run of its own.
    const int rows = 20, cols = 5;
    for (int c = cols - 1; c >= 0; --c) {
        for (int r = rows - 1; r >= 0; --r) ASSERT_TRUE(spool.Append(Record(0, r, c, std::string(r * 300, 'x'))));
    }
    std::vector<std::string> expected;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            expected.push_back(std::to_string(r) + ":" + std::to_string(c) + "=" + std::string(r * 300, 'x'));
        }
    }
    EXPECT_EQ(expected, Replay(spool, 0));
}

}  // namespace
