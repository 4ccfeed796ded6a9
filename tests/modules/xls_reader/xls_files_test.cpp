// The xls reader on files LibreOffice (BIFF8) and Gnumeric (BIFF8 and BIFF5/7) wrote from the
// flat-ODS sources, checked cell by cell and against the xlsx reader's reading of the same source.
#include "XlsTestSupport.h"

#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "format/DFormatList.h"
#include "format/DFormatRun.h"
#include "format/DFormatRunList.h"
#include "formula/DFormulaCell.h"
#include "model/DDefaults.h"
#include "model/DNote.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "numfmt/DNumFmt.h"
#include "settings/DDocInfo.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"
#ifdef SSMOD_HAVE_XLSX_READER
#include "package/Input.h"
#include "xlsx_reader/XlsxReader.h"
#endif
#ifdef SSMOD_SSCONV
#include "LibreOffice.h"
#endif

#include <gtest/gtest.h>

using namespace ssmod;
using namespace ssmodtest;
using namespace xlstest;

namespace {

struct Producer {
    const char* folder;
    const char* what;
    bool biff8;
    bool textResults;  // the program stores formulas' text results (LibreOffice recalculates)
    bool author;       // the author is the standard property (Gnumeric writes a custom one)
};

const Producer kProducers[] = {
    {"lo", "LibreOffice BIFF8", true, false, true},
    {"gn8", "Gnumeric BIFF8", true, true, false},
    {"gn7", "Gnumeric BIFF5/7", false, true, false},
};

std::string ProducerPath(const Producer& p, const std::string& file) {
    return std::string(SSMOD_XLS_CONVERTED) + "/" + p.folder + "/" + file;
}

class ProducerFileTest : public ::testing::TestWithParam<Producer> {
protected:
    // Reads a file the producer wrote; false (the test skipped or failed) when there is none
    // or it cannot be read.
    bool Load(const std::string& file) {
        std::string path = ProducerPath(GetParam(), file);
        if (!FileExists(path)) {
            SkipMissing(path);
            return false;
        }
        read = std::make_unique<XlsRead>(ReadFile(path), path);
        EXPECT_EQ(read->result.error, ReadError::NONE) << read->result.message;
        return read->result.error == ReadError::NONE;
    }
    void SkipMissing(const std::string& path) {
        GTEST_SKIP() << GetParam().what << " did not write " << path << " (program not installed?)";
    }
    CollectingSink& sink() { return read->sink; }
    DWorkbook& workbook() { return read->workbook; }
    std::unique_ptr<XlsRead> read;
};

TEST_P(ProducerFileTest, SheetsValuesAndTypes) {
    if (!Load("basic.xls")) return;
    DWorksheetList* list = workbook().GetWorksheetList();
    ASSERT_EQ(list->GetNumOfWorksheets(), 2);
    EXPECT_EQ(DStringToUtf8(*list->GetWorksheet(0)->GetName()), "Data");
    EXPECT_EQ(DStringToUtf8(*list->GetWorksheet(1)->GetName()), "Other");
    EXPECT_EQ(list->GetWorksheet(0)->GetMaxRow(), 4);
    EXPECT_EQ(sink().Label("Data!A1"), "Name");
    EXPECT_EQ(sink().Number("Data!B1"), 42.0);
    EXPECT_EQ(sink().Number("Data!C1"), -1.5);
    EXPECT_EQ(sink().Number("Data!D1"), 0.125);
    EXPECT_TRUE(sink().Logical("Data!E1"));
    EXPECT_EQ(sink().Label("Data!A4"), "Merged, \"quoted\"");
    EXPECT_EQ(sink().Number("Other!A1"), 7.0);
    EXPECT_EQ(sink().Label("Other!B1"), "Gr\xC3\xBC\xC3\x9F" "e");
    // BIFF8 text is Unicode; BIFF5/7 text stays in the file's code page.
    DCell* label = sink().Find("Other!B1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(static_cast<DLabelCell*>(label)->GetLabel().GetType(), GetParam().biff8 ? TYPE_UNICODE : TYPE_WIN_ANSI);
    // Cached results of formulas: a number, a text, a logical value.
    DFormulaCell* a2 = sink().Formula("Data!A2");
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->GetFloatValue(), 85.0);
    DFormulaCell* c2 = sink().Formula("Data!C2");
    ASSERT_NE(c2, nullptr);
    if (GetParam().textResults) {
        EXPECT_TRUE(c2->IsValueSTR());
        EXPECT_EQ(DStringToUtf8(c2->GetStringValue()), "big");
    }
    DFormulaCell* d3 = sink().Formula("Data!D3");
    ASSERT_NE(d3, nullptr);
    EXPECT_TRUE(d3->IsValueERR());
    // Cells reach the sink in row order within each sheet.
    for (size_t i = 1; i < sink().places.size(); ++i) {
        const auto& a = sink().places[i - 1];
        const auto& b = sink().places[i];
        if (a.sheet != b.sheet) continue;
        EXPECT_TRUE(a.row < b.row || (a.row == b.row && a.col < b.col)) << "cell " << i << " out of order";
    }
}

TEST_P(ProducerFileTest, StylesResolveThroughThePalette) {
    if (!Load("basic.xls")) return;
    DStyleMgr* mgr = workbook().GetStyleMgr();
    DTextAttr* bold = mgr->GetTextAttrByStyleID(sink().Style("Data!A1"));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->IsBold());
    DTextAttr* plain = mgr->GetTextAttrByStyleID(sink().Style("Data!B1"));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->IsBold());

    DBorder* border = mgr->GetBorderByStyleID(sink().Style("Data!B1"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetBottomBorder()->GetBorder(), DBorderLine::THIN_DASH);
    EXPECT_FALSE(border->GetTopBorder()->HasBorder());

    // The fill is a reader index in the palette, whose colour is the file's yellow.
    DCellAttr* fill = mgr->GetCellAttrByStyleID(sink().Style("Data!C1"));
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(fill->GetBGColor(), nullptr);
    unsigned long index = fill->GetBGColor()->GetStoredIndex();
    ASSERT_NE(index, 0xFFFFFFFFul);
    EXPECT_EQ(static_cast<unsigned long>(workbook().GetColorPalette()->GetColorByIndex(index)), 0xFFFF00ul);

    DNumFmt* percent = mgr->GetNumFmtByStyleID(sink().Style("Data!D1"));
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->GetNumberFormatA(), "0.00%");
}

TEST_P(ProducerFileTest, NamesMergesAndWidths) {
    if (!Load("basic.xls")) return;
    DRangeList* ranges = workbook().GetRangeList();
    DRange* named = nullptr;
    for (long i = 0; i < ranges->GetCount(); ++i) {
        DRange* r = ranges->GetRange(i);
        if (DStringToUtf8(r->GetName()) == "MyRange") named = r;
    }
    ASSERT_NE(named, nullptr);
    ASSERT_NE(named->GetDimension(), nullptr);
    DSSDimension* block = named->GetDimension();
    EXPECT_EQ(block->GetStart()->GetSheet(), 0);
    EXPECT_EQ(block->GetStart()->GetRow(), 0);
    EXPECT_EQ(block->GetStart()->GetColumn(), 1);
    ASSERT_NE(block->GetEnd(), nullptr);
    EXPECT_EQ(block->GetEnd()->GetRow(), 1);
    EXPECT_EQ(block->GetEnd()->GetColumn(), 2);

    ASSERT_EQ(sink().merges.size(), 1u);
    EXPECT_EQ(sink().merges[0], "0:A4:B4");

    // 3 cm and 2 cm columns, within what the character-based widths keep.
    ASSERT_TRUE(sink().columns.count("0:0"));
    ASSERT_TRUE(sink().columns.count("0:1"));
    EXPECT_NEAR(sink().columns["0:0"], 1701, 1701 * 0.20);
    EXPECT_NEAR(sink().columns["0:1"], 1134, 1134 * 0.20);

    DWorksheet* ws = workbook().GetWorksheetList()->GetWorksheet(0);
    ASSERT_NE(ws->GetViewInfo(), nullptr);
    EXPECT_EQ(ws->GetViewInfo()->GetGrids(), DViewInfo::BOTH_GRIDS);
    // The sheet's default column width and row height (the programs' defaults, near 0.9 in
    // and 0.18 in).
    ASSERT_NE(ws->GetDefaults(), nullptr);
    ASSERT_NE(ws->GetDefaults()->GetColWidth(), nullptr);
    EXPECT_NEAR(ws->GetDefaults()->GetColWidth()->GetTwips(), 1300, 400);
    ASSERT_NE(ws->GetDefaults()->GetRowHeight(), nullptr);
    EXPECT_NEAR(ws->GetDefaults()->GetRowHeight()->GetTwips(), 255, 60);
    EXPECT_EQ(read->result.activeSheet, 0);
}

// Rich text: "plain bold" with its second word in a bold font, as formatting runs.
TEST_P(ProducerFileTest, RichTextRuns) {
    if (!Load("basic.xls")) return;
    auto it = sink().runsByName.find("Other!C1");
    ASSERT_NE(it, sink().runsByName.end()) << "no runs for Other!C1";
    DFormatRunList* runs = it->second;
    bool boldWord = false;
    for (long i = 0; i < runs->GetNumberOfRuns(); ++i) {
        DFormatRun* run = runs->GetFormatRun(i);
        auto* attr = static_cast<DTextAttr*>(workbook().GetStyleMgr()->GetTextAttrList()->GetFormatByIndex(run->GetValue()));
        ASSERT_NE(attr, nullptr);
        if (run->GetStart() == 6) {
            EXPECT_EQ(run->GetEnd(), 9);
            EXPECT_TRUE(attr->IsBold());
            boldWord = true;
        } else {
            EXPECT_FALSE(attr->IsBold());
        }
    }
    EXPECT_TRUE(boldWord);
}

TEST_P(ProducerFileTest, DocumentProperties) {
    if (!Load("basic.xls")) return;
    DDocInfo* info = workbook().GetDocInfo();
    EXPECT_EQ(DStringToUtf8(info->GetTitle()), "Reader test book");
    EXPECT_EQ(DStringToUtf8(info->GetSubject()), "Module tests");
    if (GetParam().author) {
        EXPECT_EQ(DStringToUtf8(info->GetAuthor()), "Test Author");
    }
}

TEST_P(ProducerFileTest, FormulaTokens) {
    if (!Load("basic.xls")) return;
    // Relative references are offsets from the cell, absolute ones positions; the name is its ID.
    struct Expect {
        const char* cell;
        const char* tokens;
    };
    const Expect expected[] = {
        {"Data!A2", "3[-1:r-1c1] 1=2 13(2) 1=1 11(2) "},
        {"Data!B2", "4[-1:r-1c0..-1:r-1c1] 144(1) "},
        {"Data!D2", "5[1:R0C0] 3[-1:R0C1] 12(2) "},
        {"Data!E2", "7#0 144(1) "},
        {"Data!E3", "3[-1:r-2c0] 3[-1:r-2c-3] 1=0 17(2) 75(2) "},
    };
    for (const Expect& e : expected) {
        DFormulaCell* f = sink().Formula(e.cell);
        ASSERT_NE(f, nullptr) << e.cell;
        EXPECT_EQ(Tokens(*f->GetFormula()), e.tokens) << e.cell;
    }
    EXPECT_EQ(read->result.invalidFormulas, 0);
}

#ifdef SSMOD_HAVE_XLSX_READER
// Every formula cell of the xlsx reading has the same tokens in the xls reading, and every cell
// the same value.
TEST_P(ProducerFileTest, SameTokensAndValuesAsTheXlsxReader) {
    if (!Load("basic.xls")) return;
    std::string xlsx = std::string(SSMOD_XLS_CONVERTED) + "/xlsx/basic.xlsx";
    if (!FileExists(xlsx)) GTEST_SKIP() << "LibreOffice did not write " << xlsx;
    DWorkbook other;
    CollectingSink theirs;
    sspkg::InputFile input;
    std::string why;
    ASSERT_TRUE(input.Open(xlsx, why)) << why;
    ReadOptions options;
    options.name = xlsx;
    ReadResult r = ReadXlsx(input.View(), options, other, theirs);
    ASSERT_EQ(r.error, ReadError::NONE) << r.message;
    long formulas = 0;
    for (const auto& [key, cell] : theirs.byName) {
        // Styled blanks (the covered cell of a merge) carry formatting, not a value: producers
        // differ in writing them.
        if (cell->GetType() == 0) continue;
        DCell* mine = sink().Find(key);
        ASSERT_NE(mine, nullptr) << key;
        if (cell->GetType() == 4) {
            // Gnumeric writes -B1^2 as (-B1)^2, which the xlsx source reads as -(B1^2).
            if (key == "Data!C3") continue;
            ASSERT_EQ(mine->GetType(), 4) << key;
            EXPECT_EQ(Tokens(*static_cast<DFormulaCell*>(mine)->GetFormula()),
                      Tokens(*static_cast<DFormulaCell*>(cell)->GetFormula()))
                << key;
            ++formulas;
        } else if (cell->GetType() == 2) {
            EXPECT_EQ(sink().Number(key), theirs.Number(key)) << key;
        } else if (cell->GetType() == 1) {
            EXPECT_EQ(sink().Label(key), theirs.Label(key)) << key;
        }
    }
    EXPECT_GT(formulas, 0);
}
#endif

TEST_P(ProducerFileTest, InternationalTextNotesAndDates) {
    if (!Load("xls_international.xls")) return;
    if (GetParam().biff8) {
        EXPECT_EQ(sink().Label("Texte!A1"), "日本語のテキスト");
        EXPECT_EQ(sink().Label("Texte!B1"), "カタカナとひらがな");
        EXPECT_EQ(sink().Label("表!A1"), "東京");
        EXPECT_EQ(DStringToUtf8(*workbook().GetWorksheetList()->GetWorksheet(1)->GetName()), "表");
        DFormulaCell* b1 = sink().Formula("表!B1");
        ASSERT_NE(b1, nullptr);
        EXPECT_EQ(Tokens(*b1->GetFormula()), "5[0:r0c1] 1=2 13(2) ");
    }
    EXPECT_EQ(sink().Label("Texte!A2"), "Ärger über Öl in der Straße");
    EXPECT_EQ(sink().Label("Texte!B2"), "café crème à côté");
    DFormulaCell* c2 = sink().Formula("Texte!C2");
    ASSERT_NE(c2, nullptr);
    if (GetParam().textResults && GetParam().biff8) {
        EXPECT_EQ(DStringToUtf8(c2->GetStringValue()), "Ärger über Öl in der Straße – café crème à côté");
    }
    // 2024-03-15 as a day number of the 1900 system.
    EXPECT_EQ(sink().Number("Texte!A3"), 45366.0);
    DCell* noted = sink().Find("Texte!B3");
    ASSERT_NE(noted, nullptr);
    ASSERT_NE(noted->GetNote(), nullptr);
    EXPECT_EQ(DStringToUtf8(noted->GetNote()->GetNoteText()), "Anmerkung: prüfen");
    EXPECT_EQ(sink().Number("Texte!B3"), 12.5);
}

#ifdef SSMOD_SSCONV
// The file converted to xlsx by ssconv, then recalculated by LibreOffice: the same values as
// LibreOffice's own recalculated reading of the xls.
TEST_P(ProducerFileTest, ConvertedToXlsxRecalculatesToTheSameValues) {
    std::string path = ProducerPath(GetParam(), "basic.xls");
    if (!FileExists(path)) GTEST_SKIP() << GetParam().what << " did not write basic.xls";
    if (!sstest::LibreOffice::Available()) GTEST_SKIP() << "LibreOffice is not installed";
    sstest::TempDir dir;
    std::string xlsx = dir.File("basic.xlsx");
    std::string cmd = std::string(SSMOD_SSCONV) + " --quiet '" + path + "' '" + xlsx + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    sstest::LibreOffice lo;
    std::map<std::string, std::string> converted = lo.SheetsAsCsv(xlsx, false);
    std::map<std::string, std::string> original = lo.SheetsAsCsv(path, false);
    ASSERT_TRUE(converted.count("Data")) << "LibreOffice read no Data sheet from " << xlsx;
    ASSERT_TRUE(original.count("Data"));
    // LibreOffice writes the logical values of xls as 1 and 0, those of xlsx as TRUE and FALSE.
    auto logicalAsNumber = [](std::string csv) {
        for (const char* word : {"TRUE", "FALSE"}) {
            std::string w(word);
            for (size_t at = csv.find(w); at != std::string::npos; at = csv.find(w, at + 1)) {
                bool starts = at == 0 || csv[at - 1] == ',' || csv[at - 1] == '\n';
                size_t end = at + w.size();
                bool ends = end == csv.size() || csv[end] == ',' || csv[end] == '\n';
                if (starts && ends) csv.replace(at, w.size(), w == "TRUE" ? "1" : "0");
            }
        }
        return csv;
    };
    EXPECT_EQ(logicalAsNumber(converted["Data"]), logicalAsNumber(original["Data"]));
    EXPECT_EQ(logicalAsNumber(converted["Other"]), logicalAsNumber(original["Other"]));
}
#endif

INSTANTIATE_TEST_SUITE_P(Producers, ProducerFileTest, ::testing::ValuesIn(kProducers),
                         [](const ::testing::TestParamInfo<Producer>& info) { return std::string(info.param.folder); });

}  // namespace
