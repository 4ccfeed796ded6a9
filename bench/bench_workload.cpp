// The main example's conversion scaled up: a reader fills a workbook with formatting records
// (styles distinct descriptions, each seen twice under two reader IDs) and hands cells over
// one by one; a writer declares a limited target, resolves every style once by walking the
// style manager's lists, and writes every cell (labels converted, formulas validated and
// walked). Sizes are (cells, styles); the peak and phase memory are reported as counters.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <ssmodel.h>

namespace {

// The resident memory of the process now, in MiB.
double ResidentMiB() {
    // The first two numbers in statm are the total and the resident size, both in pages; the first
    // is read only to reach the second. If the file can't be opened or read, the result is 0. With
    // pages of 4096 bytes, 25600 resident pages give 100 MiB.
    long pages = 0;
    long resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f != nullptr) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Linux reports ru_maxrss in KiB. It is the highest value since the process started and never
// falls, so a later benchmark in the same process also shows the peak of earlier ones.
double PeakMiB() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The multiplier is odd, so the low 24 bits differ for all i below 2^24. Nearby numbers give
// colours far apart: 0 gives 0 and 1 gives 0x3779B1.
unsigned long ColorOf(long i) { return (static_cast<unsigned long>(i) * 2654435761UL) & 0xFFFFFFUL; }

const char* const kFonts[] = {"Arial", "Times New Roman", "Courier New", "Helvetica", "Verdana", "Calibri",
                              "Tahoma", "Geneva", "Times", "Segoe UI"};

// The reader side: formatting first, then cells handed to the writer one at a time.
class Reader {
public:
    explicit Reader(DWorkbook& book) : book_(book) {}

    // Adds the records in order of dependency: the text attributes need the index of the font, and
    // the style needs the indexes of the other four kinds. Description s gets the reader IDs 2s +
    // 1 and 2s + 2, and all records made in one pass share the same ID.
    void ReadFormatting(long styles) {
        DStyleMgr* mgr = book_.GetStyleMgr();
        DColorPalette* palette = book_.GetColorPalette();
        DRelationalFontDB* fonts = book_.GetFontRLDB();
        long id = 1;
        for (long s = 0; s < styles; ++s) {
            // Every description is met twice, under two reader IDs.
            for (int seen = 0; seen < 2; ++seen, ++id) {
                DFont font;
                font.SetFont(DString(kFonts[s % 10]), fonts);
                font.AddID(id);
                mgr->AddFont(&font);

                DTextAttr text;
                // Sizes run from 160 to 300 twips in steps of 20, which is 8 to 15 points.
                const DTwip size(160 + 20 * (s % 8));
                text.SetSize(&size);
                if (s % 3 == 0) text.SetBold();
                text.SetUnderline(s % 4 == 0 ? DTextAttr::SINGLE : DTextAttr::NONE);
                DColor textColor;
                textColor.SetRGB(ColorOf(s % 500), palette);
                text.SetColor(&textColor);
                text.SetFont(mgr->GetFontIndexByID(id));
                text.AddID(id);
                mgr->AddTextAttr(&text);

                DBorder border;
                // The two sides count like digits in base 11, giving 121 pairs: style 25 has 3 at
                // the bottom and 2 at the right.
                border.GetBottomBorder()->SetBorder(s % 11);
                border.GetRightBorder()->SetBorder((s / 11) % 11);
                DColor line;
                line.SetRGB(ColorOf(1000 + s % 50), palette);
                border.GetBottomBorder()->SetColor(&line);
                border.AddID(id);
                mgr->AddBorder(&border);

                DCellAttr cell;
                // Alignment s % 6 and fill number s / 6 together identify s, so every description
                // has a cell record of its own. Style 20 gets alignment 2, fill number 2003 and
                // wrapping.
                cell.SetAlignment(s % 6);
                if (s % 5 == 0) cell.SetWrap();
                DColor fill;
                fill.SetRGB(ColorOf(2000 + s / 6), palette);
                cell.SetBGColor(&fill);
                cell.AddID(id);
                mgr->AddCellAttr(&cell);

                DNumFmt format;
                // Every fourth style uses General, the others one to three decimal places and a
                // numbered text: style 7 gives #,##0.000;[Red]-#,##0 "u7". As 200 is a multiple of
                // 4, there are at most 151 different formats however many styles are read.
                format.SetNumberFormat(s % 4 == 0 ? "General"
                                                  : "#,##0." + std::string(static_cast<size_t>(s % 4), '0') +
                                                        ";[Red]-#,##0 \"u" + std::to_string(s % 200) + "\"");
                format.AddID(id);
                mgr->AddNumFmt(&format);

                DStyle style;
                // A style refers to its parts by list index, so each part is looked up by the ID
                // it was just added under. The font is not set here because it is reached through
                // the text attributes.
                style.SetBorder(mgr->GetBorderIndexByID(id));
                style.SetNumFmt(mgr->GetNumFmtIndexByID(id));
                style.SetTextAttr(mgr->GetTextAttrIndexByID(id));
                style.SetCellAttr(mgr->GetCellAttrIndexByID(id));
                style.AddID(id);
                mgr->AddStyle(&style);
            }
        }
        // The loop leaves id one past the last one used: 100 styles use IDs 1 to 200. ReadCells
        // divides by this number, so at least one style has to be read first.
        styleIDs_ = id - 1;
        // ReadCells spreads the cells over sheets 0 to 2, so the number of names here and the % 3
        // there belong together.
        const char* const names[] = {"Sales", "Costs", "Summary"};
        for (const char* name : names) {
            DWorksheet* sheet = book_.GetWorksheetList()->NewWorksheet();
            const DString text(name);
            sheet->SetName(&text);
        }
    }

    // Builds cell i (one object at a time) and hands it to `write`.
    template <class Write>
    void ReadCells(long cells, Write write) {
        // Each cell is destroyed at the end of its pass, so `write` must finish with the reference
        // before it returns and must not keep it.
        DStyleMgr* mgr = book_.GetStyleMgr();
        // Some literals are split because a hex escape takes in every hex digit that follows:
        // without the split, the d after \xFC and the e after \xDF would become part of the
        // escape.
        static const char* const kLatin[] = {"North", "S\xFC" "d", "Caf\xE9", "Total", "Stra\xDF" "e", "Q1"};
        static const char* const kJapanese[] = {"\x93\x8C\x8B\x9E", "\x91\xE5\x8D\xE3", "\x94\x84\x8F\xE3"};
        for (long i = 0; i < cells; ++i) {
            std::unique_ptr<DCell> cell;
            // Sets the mix in every 20 cells: 10 values, 5 Latin labels, 2 Japanese labels, 2
            // formulas and 1 boolean.
            const long kind = i % 20;
            if (kind < 10) {
                auto value = std::make_unique<DValueCell>();
                value->SetValue(static_cast<double>(i) * 0.25);
                cell = std::move(value);
            } else if (kind < 17) {
                auto label = std::make_unique<DLabelCell>();
                DString text;
                if (kind < 15) {
                    text.SetString(kLatin[i % 6], TYPE_WIN_ANSI);
                } else {
                    text.SetString(kJapanese[i % 3], TYPE_SHIFT_JIS);
                }
                label->SetLabel(&text);
                cell = std::move(label);
            } else if (kind < 19) {
                auto formula = std::make_unique<DFormulaCell>();
                DFormulaStream sum;
                DLocationToken a;
                DLocationCoord from;
                from.SetSheet(0);
                from.SetColumn(0);
                // The formula sums columns 0 to 9 of one row on the first sheet. Cell 57, for
                // instance, refers to row 2. The end coordinate is copied from the start, so only
                // its column has to change.
                from.SetRow(i / 20);
                DLocationCoord to(from);
                to.SetColumn(9);
                a.SetStartCoord(&from);
                a.SetEndCoord(&to);
                // The operand goes in before the function that uses it, and the whole range counts
                // as one argument.
                sum.PushToken(&a);
                DFunctionToken f;
                f.SetType(KPL_SUM_FUNC);
                f.SetNumArgs(1);
                sum.PushFunctionToken(&f);
                formula->SetFormula(&sum);
                formula->SetValue(1.5);
                cell = std::move(formula);
            } else {
                auto flag = std::make_unique<DIntCell>();
                flag->SetValue(i % 2);
                flag->SetBoolean();
                cell = std::move(flag);
            }
            DCoord where;
            where.SetSheet(i % 3);
            where.SetColumn(i % 20);
            where.SetRow(i / 60);
            // 60 is the least common multiple of 3 and 20, so 60 cells in a row use each pair of
            // sheet and column once before the row moves on, and no two cells share a place. Cell
            // 125 lands on sheet 2, column 5, row 2.
            cell->SetCellLocation(&where);
            // Stepping by 7919 scatters neighbouring cells over the styles while the ID stays
            // within 1 to styleIDs_. With 200 IDs, cell 1 gets ID 120 and cell 2 gets ID 39. The
            // cell then stores the style's index, not the reader ID.
            cell->SetStyle(mgr->GetStyleIndexByID(1 + (i * 7919) % styleIDs_));
            write(*cell);
        }
    }

private:
    DWorkbook& book_;
    long styleIDs_ = 1;
};

// The writer side: a limited target; every style resolved once, then every cell written.
class Writer {
public:
    explicit Writer(DWorkbook& book) : book_(book) {}

    // Has to run before WriteStyles, which resolves colours, lines, underlines and number formats
    // against the target declared here.
    void DeclareTarget() {
        DColorPalette* palette = book_.GetColorPalette();
        palette->SetWriterPaletteSize(56);
        // The numbers 3, 10 and so on up to 388 lie within the range of the text colours, so with
        // at least 389 styles each of these 56 colours also occurs as a text colour.
        for (unsigned long i = 0; i < 56; ++i) palette->SetColorInWriterPalette(i, static_cast<long>(ColorOf(7 * i + 3)));
        DRelationalDB* lines = book_.GetBorderLineRLDB();
        lines->ClearSupported();
        for (long kind : {DBorderLine::NONE, DBorderLine::THIN_SINGLE, DBorderLine::THICK_SINGLE, DBorderLine::DOUBLE})
            lines->WriterSupported(kind);
        DRelationalDB* underlines = book_.GetUnderlineRLDB();
        underlines->ClearSupported();
        underlines->WriterSupported(DTextAttr::NONE);
        underlines->WriterSupported(DTextAttr::SINGLE);
        static const char* const kFormats[] = {"General", "0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%",
                                               "0.00E+00", "d-mmm-yy", "h:mm AM/PM", "h:mm:ss", "m/d/yy h:mm"};
        long id = 0;
        for (const char* f : kFormats) book_.GetNumFmtMapper()->AddWriterSupportedNumFmt(f, id++);
        book_.GetFontRLDB()->WinFontsSupported();
    }

    // The target's style table: one resolved entry per style, walked by index.
    void WriteStyles() {
        DStyleMgr* mgr = book_.GetStyleMgr();
        DColorPalette* palette = book_.GetColorPalette();
        const long count = mgr->GetStyleList()->GetCount();
        // Entry s belongs to the style with index s, which is the number a cell carries. Styles
        // added after this point would have no entry.
        table_.assign(static_cast<size_t>(count), 0);
        for (long s = 0; s < count; ++s) {
            DStyle* style = mgr->GetStyleByIndex(s);
            // The key adds up everything that was resolved for the style, so each lookup has a
            // result that is used. A part the style lacks gives a null pointer and adds nothing.
            long key = 0;
            if (DFont* font = mgr->GetFontByStyle(style)) key += font->GetName(book_.GetFontRLDB()).GetNumberOfBytes();
            if (DTextAttr* text = mgr->GetTextAttrByStyle(style)) {
                key += text->GetUnderline(book_.GetUnderlineRLDB());
                if (DColor* color = text->GetColor()) key += color->GetIndex(palette);
            }
            if (DCellAttr* cell = mgr->GetCellAttrByStyle(style)) {
                key += cell->GetAlignment(book_.GetAlignmentRLDB());
                if (DColor* fill = cell->GetBGColor()) key += fill->GetIndex(palette);
            }
            if (DBorder* border = mgr->GetBorderByStyle(style)) {
                key += border->GetBottomBorder()->GetBorder(book_.GetBorderLineRLDB());
                key += border->GetRightBorder()->GetBorder(book_.GetBorderLineRLDB());
            }
            if (DNumFmt* format = mgr->GetNumFmtByStyle(style)) key += book_.GetNumFmtMapper()->MapNumberFormatID(*format);
            table_[static_cast<size_t>(s)] = key;
        }
    }

    // Accepts every token, so the time for validating is that of the library's own walk plus a
    // trivial call per token.
    static long Check(DToken** /*token*/) { return SS_OK; }

    void WriteCell(DCell& cell) {
        const DCoord* where = cell.GetCellLocation();
        long sum = where->GetRow() + where->GetColumn();
        const long style = cell.GetStyle();
        // A negative index, or one beyond the table, adds nothing, so a cell without a resolved
        // style is still written.
        if (style >= 0 && static_cast<size_t>(style) < table_.size()) sum += table_[static_cast<size_t>(style)];
        switch (cell.GetType()) {
            case DCell::CELL_LABEL: {
                DString label = static_cast<DLabelCell&>(cell).GetLabel();
                const unsigned short* text = label.GetWideString(TYPE_UNICODE);
                sum += text[0];
                break;
            }
            case DCell::CELL_VALUE: sum += static_cast<long>(static_cast<DValueCell&>(cell).GetValue()); break;
            case DCell::CELL_FORMULA: {
                DFormulaStream* formula = static_cast<DFormulaCell&>(cell).GetFormula();
                // The tokens are walked only if validation returns 0; the walk ends when
                // GetNextToken gives null.
                if (formula->Validate(&Writer::Check) == 0) {
                    for (DToken* t = formula->GetNextToken(); t != nullptr; t = formula->GetNextToken()) sum += t->GetType();
                }
                break;
            }
            // Every type not named above is treated as a DIntCell, and the cast is unchecked. A
            // new kind of cell in ReadCells therefore needs a case of its own here.
            default: sum += static_cast<DIntCell&>(cell).GetValue(); break;
        }
        checksum_ += sum;
    }

    long Checksum() const { return checksum_; }

private:
    DWorkbook& book_;
    std::vector<long> table_;
    long checksum_ = 0;
};

void Conversion(benchmark::State& state) {
    const long cells = static_cast<long>(state.range(0));
    const long styles = static_cast<long>(state.range(1));
    // These live outside the loop, so the counters show the values of the last iteration and not
    // an average.
    double afterBook = 0;
    double afterFormats = 0;
    double afterCells = 0;
    double records = 0;
    double colors = 0;
    for (auto _ : state) {
        // Building and destroying the workbook both fall within the measured time. Reader and
        // writer keep references to it, so it is declared before them and outlives them.
        DWorkbook book;
        afterBook = ResidentMiB();
        Reader reader(book);
        Writer writer(book);
        reader.ReadFormatting(styles);
        writer.DeclareTarget();
        writer.WriteStyles();
        afterFormats = ResidentMiB();
        // Cells pass straight from reader to writer and are not collected, so at most one built
        // here exists at a time.
        reader.ReadCells(cells, [&writer](DCell& cell) { writer.WriteCell(cell); });
        afterCells = ResidentMiB();
        benchmark::DoNotOptimize(writer.Checksum());
        DStyleMgr* mgr = book.GetStyleMgr();
        // Counts the stored records of all six kinds, which can be compared with the 12 adds made
        // for each style.
        records = static_cast<double>(mgr->GetBorderList()->GetCount() + mgr->GetNumFmtList()->GetCount() +
                                      mgr->GetFontList()->GetCount() + mgr->GetTextAttrList()->GetCount() +
                                      mgr->GetCellAttrList()->GetCount() + mgr->GetStyleList()->GetCount());
        colors = static_cast<double>(book.GetColorPalette()->GetCount());
    }
    state.SetItemsProcessed(state.iterations() * cells);
    state.counters["styles"] = static_cast<double>(styles);
    state.counters["records"] = records;
    state.counters["palette_entries"] = colors;
    state.counters["rss_workbook_MiB"] = afterBook;
    state.counters["rss_formats_MiB"] = afterFormats;
    state.counters["rss_cells_MiB"] = afterCells;
    state.counters["peak_rss_MiB"] = PeakMiB();
}

}  // namespace

// All three sizes keep 100 cells per style, so cells and styles grow together by a factor of ten.
// The largest is limited to one iteration.
BENCHMARK(Conversion)->Args({10000, 100})->Args({100000, 1000})->Unit(benchmark::kMillisecond);
BENCHMARK(Conversion)->Args({1000000, 10000})->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
