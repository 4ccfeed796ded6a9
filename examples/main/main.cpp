// The library's main example: one program plays both sides of a conversion.
//
// The reader side fills a workbook from a small sample of its own: three sheets with names,
// tab colours and extents, labels in several character sets, numbers, logical values,
// errors, notes, formulas pushed in reverse Polish order, formatting records with reader
// IDs, page setup, a frozen pane, document properties and a chart.
//
// The writer side declares a limited target (16 colours, three line kinds, one underline,
// twelve number formats, Windows fonts, one sheet), validates every formula with a check
// of its own, flattens the workbook to one sheet and prints what it would write. Finally the
// whole workbook and its worksheet list are dumped into a file.
//
//   ssmodel_example [dump-file]        (default dump file: workbook-dump.txt)
//
// The font database reads KPL.kfd from the working directory; the build places one beside
// the examples.

#include <ssmodel.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// What travels from reader to writer. The library stores no cells: the host hands them
// over; here a simple queue stands for that.

struct CellQueue {
    // Owned through the base class because the kinds differ; the writer uses GetType to tell which
    // one it holds.
    std::vector<std::unique_ptr<DCell>> cells;
    std::vector<DCellLine> columns;  // column descriptions, with their sheet
    // Runs parallel to columns: entry i is the sheet of columns[i]. Both must grow together,
    // because main reads them with one index.
    std::vector<long> columnSheets;
};

// ---------------------------------------------------------------------------------------
// Small helpers.

DCoord At(long sheet, long column, long row) {
    // Sheet, column and row all count from 0, and the column comes before the row: At(0, 3, 1) is
    // D2 on the first sheet.
    DCoord c;
    c.SetSheet(sheet);
    c.SetColumn(column);
    c.SetRow(row);
    return c;
}

// A reference corner: absolute column and row, on the given sheet.
DLocationCoord Corner(long sheet, long column, long row) {
    DLocationCoord c;
    c.SetSheet(sheet);
    c.SetColumn(column);
    c.SetRow(row);
    return c;
}

// A string in a given character set from its bytes.
DString Text(const char* bytes, long type) {
    // The same byte stands for different letters in different character sets, so the type must be
    // the set the bytes were written in.
    DString s;
    s.SetString(bytes, type);
    return s;
}

// The text of a string as UTF-8, for printing (the string itself is left as it is).
std::string Utf8(const DString& source) {
    // The wide text is asked of a private copy, which has to stay alive until the loop ends
    // because units was obtained from it.
    DString copy(source);
    const unsigned short* units = copy.GetWideString(TYPE_UNICODE);
    std::string out;
    for (; *units != 0; ++units) {
        unsigned long cp = *units;
        // Characters above U+FFFF arrive as two units and are joined first: D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600. Looking at units[1] stays inside the string, since
        // the current unit is not the terminating zero. The extra increment skips the second half.
        if (cp >= 0xD800 && cp <= 0xDBFF && units[1] >= 0xDC00 && units[1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[1] - 0xDC00);
            ++units;
        }
        // The size of the code point decides between one and four bytes. The first byte carries
        // the length mark and the top bits, the later ones six bits each: U+00FB becomes C3 BB.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Column letters: 0 -> A, 25 -> Z, 26 -> AA.
std::string ColumnName(long column) {
    std::string name;
    // Letters have no zero digit, so the number is shifted to count from 1 and reduced by 1 before
    // each division. Column 27 starts as c = 28: 27 % 26 gives B, then c = 1 gives A in front,
    // hence AB. A negative column gives an empty name.
    for (long c = column + 1; c > 0; c = (c - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name;
}

// Rows count from 0 in the model and from 1 in the name: column 3, row 1 is D2.
std::string CellName(long column, long row) { return ColumnName(column) + std::to_string(row + 1); }

std::string Hex(unsigned long rgb) {
    // The mask limits the number to six digits, so with the prefix and the NUL at most nine
    // characters are needed.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%06lx", rgb & 0xFFFFFFUL);
    return buffer;
}

const char* LineKindName(long kind) {
    // The kind is used directly as the index, so the order must follow the numeric values of the
    // border line constants, and the limit of 10 must move with the last entry.
    static const char* const kNames[] = {"NONE",      "THIN_SINGLE", "THIN_DOT",       "THIN_DASH",
                                         "THIN_DOT_DASH", "THICK_SINGLE", "THICK_DOT", "THICK_DASH",
                                         "THICK_DOT_DASH", "EXTRA_THICK", "DOUBLE"};
    return kind >= 0 && kind <= 10 ? kNames[kind] : "?";
}

const char* UnderlineName(long kind) {
    // Indexed by the underline value itself, so a new kind needs both an entry in its place and a
    // higher limit.
    static const char* const kNames[] = {"NONE", "SINGLE", "DOUBLE", "SINGLE_ACCOUNTING", "DOUBLE_ACCOUNTING",
                                         "WIDE_UNDERLINE"};
    return kind >= 0 && kind <= 5 ? kNames[kind] : "?";
}

const char* AlignmentName(long kind) {
    // The entry "8" fills a position without a name of its own; removing it would shift BOTTOM
    // away from index 9.
    static const char* const kNames[] = {"LEFT", "CENTER",          "RIGHT", "FILL",  "GENERAL",
                                         "JUSTIFY", "TOP", "VERTICAL_CENTER", "8", "BOTTOM"};
    return kind >= 0 && kind <= 9 ? kNames[kind] : "?";
}

// ---------------------------------------------------------------------------------------
// The reader side.

// Reader IDs of the sample's formatting records, as a source file would number them.
enum SampleStyle : long { STYLE_PLAIN = 1, STYLE_HEADING = 2, STYLE_MONEY = 3, STYLE_PERCENT = 4, STYLE_DATE = 5 };

// Plays a file reader: it fills the workbook with everything the library stores and puts cells and
// column descriptions into the queue. It keeps references to both, so they must outlive it.
// Sheets, columns, rows and range indexes in its methods count from 0, while formatting is named
// by reader ID and turned into an index on use.
class SampleReader {
public:
    SampleReader(DWorkbook& book, CellQueue& queue) : book_(book), queue_(queue) {}

    void Read() {
        // The order matters from here on. Formatting comes before sheets and cells because both
        // look up style indexes by reader ID, and the named range is added before the cells
        // because a formula refers to it by its index.
        ReadDocumentInfo();
        ReadFormatting();
        ReadSheets();
        ReadNamedRanges();
        ReadCells();
    }

private:
    void ReadDocumentInfo() {
        DDocInfo* info = book_.GetDocInfo();
        info->SetTitle(DString("Quarterly figures"));
        info->SetAuthor(Text("Ren\xE9 Dupont", TYPE_WIN_ANSI));
        info->SetSubject(DString("Sales and costs by region"));
        book_.SetTraverseDirection(DWorkbook::TRAVERSE_ACROSS);
    }

    // A complete cell format, built from parts in the reader's own terms.
    struct FormatRow {
        long id;
        const char* fontName;
        long points;
        bool bold;
        long underline;
        // Real colours use 24 bits, so the marker for none cannot be mistaken for one.
        unsigned long textRGB;    // 0xFFFFFFFF: none
        unsigned long fillRGB;    // 0xFFFFFFFF: none
        long bottomLine;
        long rightLine;
        long alignment;
        bool wrap;
        const char* numberFormat;
    };

    void ReadFormatting() {
        static const FormatRow kFormats[] = {
            {STYLE_PLAIN, "Arial", 10, false, DTextAttr::NONE, 0xFFFFFFFF, 0xFFFFFFFF, DBorderLine::NONE,
             DBorderLine::NONE, DCellAttr::GENERAL, false, "General"},
            {STYLE_HEADING, "Helvetica", 12, true, DTextAttr::DOUBLE, 0x1F4E79, 0xFFF2CC, DBorderLine::DOUBLE,
             DBorderLine::THIN_DASH, DCellAttr::JUSTIFY, true, "General"},
            {STYLE_MONEY, "Times New Roman", 10, false, DTextAttr::NONE, 0xC00000, 0xFFFFFFFF,
             DBorderLine::THICK_DOT, DBorderLine::NONE, DCellAttr::RIGHT, false, "#,##0.00;[Red]-#,##0.00"},
            {STYLE_PERCENT, "Arial", 10, false, DTextAttr::SINGLE, 0xFFFFFFFF, 0xFFFFFFFF, DBorderLine::NONE,
             DBorderLine::NONE, DCellAttr::CENTER, false, "0.0%"},
            {STYLE_DATE, "Geneva", 10, false, DTextAttr::NONE, 0x70AD47, 0xFFFFFFFF, DBorderLine::THIN_SINGLE,
             DBorderLine::NONE, DCellAttr::LEFT, false, "dd/mm/yyyy"},
            // The same description as STYLE_PLAIN under another reader ID: it joins that record.
            {6, "Arial", 10, false, DTextAttr::NONE, 0xFFFFFFFF, 0xFFFFFFFF, DBorderLine::NONE, DBorderLine::NONE,
             DCellAttr::GENERAL, false, "General"},
        };
        DStyleMgr* styles = book_.GetStyleMgr();
        DColorPalette* palette = book_.GetColorPalette();
        // Each row is taken apart into five records, all registered under the row's ID, and a
        // style that ties them together. The parts must be added first, because the text attribute
        // looks up its font, and the style its four parts, by that ID.
        for (const FormatRow& row : kFormats) {
            DFont font;
            font.SetFont(DString(row.fontName), book_.GetFontRLDB());
            font.AddID(row.id);
            styles->AddFont(&font);

            DTextAttr text;
            DTwip size;
            size.SetPoints(static_cast<double>(row.points));
            text.SetSize(&size);
            if (row.bold) text.SetBold();
            text.SetUnderline(row.underline);
            // Without a colour the attribute is left untouched; StyleOf later leaves out the
            // colour when GetColor returns null.
            if (row.textRGB != 0xFFFFFFFF) {
                DColor color;
                color.SetRGB(row.textRGB, palette);
                text.SetColor(&color);
            }
            // The record stores the font's index in the style manager, not the reader's ID, so
            // this lookup has to come after AddFont.
            text.SetFont(styles->GetFontIndexByID(row.id));
            text.AddID(row.id);
            styles->AddTextAttr(&text);

            DBorder border;
            // Just the bottom and right sides are set; these are also the two sides StyleOf
            // prints.
            border.GetBottomBorder()->SetBorder(row.bottomLine);
            border.GetRightBorder()->SetBorder(row.rightLine);
            border.AddID(row.id);
            styles->AddBorder(&border);

            DCellAttr cell;
            cell.SetAlignment(row.alignment);
            if (row.wrap) cell.SetWrap();
            if (row.fillRGB != 0xFFFFFFFF) {
                DColor fill;
                fill.SetRGB(row.fillRGB, palette);
                cell.SetBGColor(&fill);
            }
            cell.AddID(row.id);
            styles->AddCellAttr(&cell);

            DNumFmt format;
            format.SetNumberFormat(row.numberFormat);
            format.AddID(row.id);
            styles->AddNumFmt(&format);

            // From here the parts are known by index. The style gets the reader ID as well, so
            // that Hand can find it for a cell.
            DStyle style;
            style.SetBorder(styles->GetBorderIndexByID(row.id));
            style.SetNumFmt(styles->GetNumFmtIndexByID(row.id));
            style.SetTextAttr(styles->GetTextAttrIndexByID(row.id));
            style.SetCellAttr(styles->GetCellAttrIndexByID(row.id));
            style.AddID(row.id);
            styles->AddStyle(&style);
        }
    }

    void ReadSheets() {
        struct SheetRow {
            const char* name;
            long type;  // character set of the name
            unsigned long tab;
            long rows;
            long cols;
        };
        // The row and column counts are extents and must cover the cells written later. Sales
        // needs 5 rows: a heading, three regions and the logical value in row index 4. Flatten
        // adds up these row counts to place the sheets.
        static const SheetRow kSheets[] = {
            {"Sales", TYPE_WIN_ANSI, 0xC00000, 5, 4},
            {"Co\x9Ets", TYPE_MAC_ANSI, 0x70AD47, 3, 3},  // "Coûts" in the Macintosh set
            {"Summary", TYPE_WIN_ANSI, 0x4472C4, 3, 2},
        };
        DWorksheetList* sheets = book_.GetWorksheetList();
        for (const SheetRow& row : kSheets) {
            // Sheets are created in table order, and the rest of the reader relies on it: sheet 0
            // is Sales, 1 is Coûts and 2 is Summary.
            DWorksheet* sheet = sheets->NewWorksheet();
            const DString name = Text(row.name, row.type);
            sheet->SetName(&name);
            DColor tab;
            tab.SetRGB(row.tab, book_.GetColorPalette());
            sheet->SetTabColor(&tab);
            sheet->SetMaxRow(row.rows);
            sheet->SetMaxCol(row.cols);
        }

        // The first sheet's page setup, view and defaults.
        DWorksheet* sales = sheets->GetWorksheet(0);
        // The nested settings are built from the inside out: each part is completed in a local
        // object and then set on its parent, ending with the sheet. A part changed after that step
        // is not sure to reach the sheet.
        DPrintData print;
        print.SetPaperType(DPrintData::PAPER_A4);
        print.SetOrientation(DPrintData::LANDSCAPE);
        DMargins margins;
        DTwip inch;
        inch.SetInches(1.0);
        margins.SetTop(&inch);
        margins.SetBottom(&inch);
        print.SetMargins(&margins);
        // Tokens print in the order they are pushed, so the centre of the header reads as the
        // title text followed by the page number.
        DCaption header;
        DStringToken title;
        title.SetString(DString("Quarterly sales, page "));
        header.GetCenterPrintStream()->PushToken(&title);
        DToken page;
        page.SetType(KPL_PAGE_NUMBER);
        header.GetCenterPrintStream()->PushToken(&page);
        print.SetHeader(&header);
        DCaption footer;
        DToken file;
        file.SetType(KPL_FILE_NAME);
        footer.GetLeftPrintStream()->PushToken(&file);
        print.SetFooter(&footer);
        DPageBreakList breaks;
        breaks.SetPageBreak(3);
        print.SetRowPageBreakList(&breaks);
        sales->SetPrintData(&print);

        // One row and one column are frozen, so the scrolling pane starts at column 1, row 1,
        // which is B2. The two counts and this corner describe the same split and must be changed
        // together.
        DSplitInfo split;
        split.SetMode(DSplitInfo::FREEZE);
        split.SetNumRowsFromTop(1);
        split.SetNumColFromLeft(1);
        const DCoord topLeft = At(0, 1, 1);
        split.SetTopLeftPaneCoord(&topLeft);
        DViewInfo view;
        view.SetZoom(120);
        view.SetSplitInfo(&split);
        sales->SetViewInfo(&view);

        DDefaults defaults;
        DTwip width;
        width.SetChars(9.0);
        defaults.SetColWidth(&width);
        DTwip height;
        height.SetPoints(15.0);
        defaults.SetRowHeight(&height);
        sales->SetDefaults(&defaults);

        // A chart of the first sheet: regions against totals.
        DChart* chart = sales->GetChartList()->NewChart();
        chart->SetSheetIndex(0);
        chart->SetChartTitle(DString("Totals by region"));
        // The chart and its series adopt the formulas they are given.
        auto categories = std::make_unique<DFormulaStream>();
        // Column 0, rows 1 to 3, is A2:A4, the region names that ReadCells fills in.
        PushRange(*categories, 0, 0, 1, 0, 3);
        // The chart takes over the formula, so release() gives up ownership at the same moment;
        // with get() both sides would delete it.
        chart->SetCategoryFormula(categories.release());
        DChartSeries* series = chart->GetSeriesList()->NewChartSeries();
        auto seriesName = std::make_unique<DFormulaStream>();
        // D1 holds the heading "Total", which names the series. Its values below come from D2:D4,
        // the formula column, and must span as many rows as the categories.
        PushCell(*seriesName, 0, 3, 0);
        series->SetNameFormula(seriesName.release());
        auto seriesValues = std::make_unique<DFormulaStream>();
        PushRange(*seriesValues, 0, 3, 1, 3, 3);
        series->SetValueFormula(seriesValues.release());
        chart->SetNumberOfSeries(1);

        // Column widths travel like cells.
        DCellLine first;
        first.SetIndex(0);
        DTwip wide;
        wide.SetChars(14.0);
        first.SetSize(&wide);
        // This lookup needs ReadFormatting to have registered the heading style already.
        first.SetDefaultStyle(book_.GetStyleMgr()->GetStyleIndexByID(STYLE_HEADING));
        // The two pushes belong together: the second records which sheet the column description is
        // for.
        queue_.columns.push_back(first);
        queue_.columnSheets.push_back(0);
    }

    // Names D2:D4 of the first sheet. As the first range added it has index 0, which the Summary
    // formula and Flatten both use; the ID of 1 set here is a separate number.
    void ReadNamedRanges() {
        DRange totals;
        totals.SetName(DString("Totals"));
        totals.SetID(1);
        DSSDimension block;
        const DCoord start = At(0, 3, 1);
        const DCoord end = At(0, 3, 3);
        block.SetStart(&start);
        block.SetEnd(&end);
        totals.SetDimension(&block);
        book_.GetRangeList()->AddRange(&totals);
    }

    // Formula building blocks, pushed in reverse Polish order. Every reference names its
    // sheet, so flattening can move it.
    static void PushCell(DFormulaStream& f, long sheet, long column, long row) {
        DLocationToken t;
        const DLocationCoord c = Corner(sheet, column, row);
        // A single cell sets just the start corner. FormulaOf tells it from a range by the null
        // end corner.
        t.SetStartCoord(&c);
        f.PushToken(&t);
    }
    static void PushRange(DFormulaStream& f, long sheet, long c1, long r1, long c2, long r2) {
        DLocationToken t;
        const DLocationCoord a = Corner(sheet, c1, r1);
        const DLocationCoord b = Corner(sheet, c2, r2);
        t.SetStartCoord(&a);
        t.SetEndCoord(&b);
        f.PushToken(&t);
    }
    // Constants are stored as floating point even when whole; FormulaOf prints them with %g, so
    // 100.0 shows as 100.
    static void PushNumber(DFormulaStream& f, double v) {
        DValueToken t;
        t.SetFloatVal(v);
        f.PushToken(&t);
    }
    // Takes the position in the workbook's range list, not the range's ID. FormulaOf uses the same
    // index to fetch the name.
    static void PushName(DFormulaStream& f, long rangeIndex) {
        DLocationToken t;
        t.SetRangeIndex(rangeIndex);
        f.PushToken(&t);
    }
    // Call this after pushing the arguments, since the function applies to the args entries before
    // it. Operators go the same way as functions of two arguments. With B2:C2 pushed, SUM with one
    // argument forms a single tree, which the consumer example checks by counting one token.
    static void PushFunction(DFormulaStream& f, long type, long args) {
        DFunctionToken t;
        t.SetType(type);
        t.SetNumArgs(args);
        f.PushFunctionToken(&t);
    }

    // The last step for each cell: it sets the location, swaps the reader's style ID for the style
    // index and moves the cell into the queue. The caller's pointer is empty afterwards, so value,
    // flags and note must be set before.
    void Hand(std::unique_ptr<DCell> cell, long sheet, long column, long row, long styleID) {
        const DCoord where = At(sheet, column, row);
        cell->SetCellLocation(&where);
        cell->SetStyle(book_.GetStyleMgr()->GetStyleIndexByID(styleID));
        queue_.cells.push_back(std::move(cell));
    }

    void Label(long sheet, long column, long row, const DString& text, long styleID) {
        auto cell = std::make_unique<DLabelCell>();
        cell->SetLabel(&text);
        Hand(std::move(cell), sheet, column, row, styleID);
    }

    void Number(long sheet, long column, long row, double value, long styleID) {
        auto cell = std::make_unique<DValueCell>();
        cell->SetValue(value);
        Hand(std::move(cell), sheet, column, row, styleID);
    }

    // Nothing here computes formulas. The caller passes the result in cached, and it must agree
    // with the formula, because the writer prints it and falls back on it when the formula is
    // rejected.
    void Formula(long sheet, long column, long row, const DFormulaStream& formula, double cached, long styleID) {
        auto cell = std::make_unique<DFormulaCell>();
        cell->SetFormula(&formula);
        cell->SetValue(cached);
        Hand(std::move(cell), sheet, column, row, styleID);
    }

    void ReadCells() {
        // Sales: a heading row and three regions, named in three character sets.
        const char* const headings[] = {"Region", "Q1", "Q2", "Total"};
        // The counter is both the column and the position in headings, so the bound of 4 must
        // match the array.
        for (long c = 0; c < 4; ++c) Label(0, c, 0, DString(headings[c]), STYLE_HEADING);
        // The literal is split before the d because d is a hexadecimal digit: unsplit, the escape
        // would take it in as part of the character code.
        const DString regions[] = {DString("North"), Text("S\xFC" "d", TYPE_WIN_ANSI),
                                   Text("\x93\x8C\x8B\x9E", TYPE_SHIFT_JIS)};  // Tokyo in Shift-JIS
        const double q1[] = {1200.5, 980.25, 1520.0};
        const double q2[] = {1350.0, 1010.75, 1490.5};
        // Region r sits in row r + 1, below the heading. For r = 0 this gives A2, B2, C2 and
        // =SUM(B2:C2) in D2 with the cached value 1200.5 + 1350.0 = 2550.5.
        for (long r = 0; r < 3; ++r) {
            Label(0, 0, r + 1, regions[r], STYLE_PLAIN);
            Number(0, 1, r + 1, q1[r], STYLE_MONEY);
            Number(0, 2, r + 1, q2[r], STYLE_MONEY);
            DFormulaStream sum;  // =SUM(B2:C2)
            PushRange(sum, 0, 1, r + 1, 2, r + 1);
            PushFunction(sum, KPL_SUM_FUNC, 1);
            Formula(0, 3, r + 1, sum, q1[r] + q2[r], STYLE_MONEY);
        }
        auto flag = std::make_unique<DIntCell>();  // a logical value
        flag->SetValue(1);
        // This flag makes the writer print TRUE; without it the same cell would appear as number
        // 1.
        flag->SetBoolean();
        DNote note;
        note.SetNoteText("Figures are provisional");
        flag->SetNote(&note);
        Hand(std::move(flag), 0, 0, 4, STYLE_PLAIN);

        // Costs: a date, a rate, and a cost that refers to the first sheet.
        Label(1, 0, 0, Text("Co\x9Ets", TYPE_MAC_ANSI), STYLE_HEADING);
        Number(1, 1, 0, 45292.0, STYLE_DATE);  // 2024-01-01 as a serial date
        Number(1, 0, 1, 0.125, STYLE_PERCENT);
        DFormulaStream cost;  // =Sales!D2*A2+100
        // After D2, A2 and the multiplication, one operand stands for the product; 100 and the
        // addition then complete the sum. The cached value repeats this by hand: 2550.5 * 0.125 +
        // 100 = 418.8125. The first reference names sheet 0 although the cell is on sheet 1.
        PushCell(cost, 0, 3, 1);
        PushCell(cost, 1, 0, 1);
        PushFunction(cost, KPL_MUL, 2);
        PushNumber(cost, 100.0);
        PushFunction(cost, KPL_ADD, 2);
        Formula(1, 1, 1, cost, (1200.5 + 1350.0) * 0.125 + 100.0, STYLE_MONEY);
        auto missing = std::make_unique<DValueCell>();  // not available
        missing->SetValue(0.0);
        // The cell also holds the number 0.0, so a writer has to ask for this mark before it reads
        // the value.
        missing->SetValueNA();
        Hand(std::move(missing), 1, 2, 1, STYLE_MONEY);
        auto broken = std::make_unique<DValueCell>();  // an error value
        broken->SetValueERR();
        Hand(std::move(broken), 1, 2, 2, STYLE_MONEY);

        // Summary: a named range, and a function the writer does not have.
        Label(2, 0, 0, DString("Grand total"), STYLE_HEADING);
        DFormulaStream total;  // =SUM(Totals)-Coûts!B2
        // Index 0 is the range added by ReadNamedRanges. SUM reduces it to one operand, so the
        // subtraction finds exactly two.
        PushName(total, 0);
        PushFunction(total, KPL_SUM_FUNC, 1);
        PushCell(total, 1, 1, 1);
        PushFunction(total, KPL_SUB, 2);
        // The six quarterly figures add up to 7552; taking off the 418.8125 of the cost formula
        // leaves 7133.1875 as the cached result.
        const double grandTotal = 1200.5 + 1350.0 + 980.25 + 1010.75 + 1520.0 + 1490.5;
        Formula(2, 1, 0, total, grandTotal - ((1200.5 + 1350.0) * 0.125 + 100.0), STYLE_MONEY);
        DFormulaStream random;  // =RANDBETWEEN(1,6)
        PushNumber(random, 1.0);
        PushNumber(random, 6.0);
        // This function is the one CheckFormula refuses, so the cell shows the path where the
        // cached 4 is written in place of the formula.
        PushFunction(random, KPL_RANDBETWEEN_FUNC, 2);
        Formula(2, 1, 1, random, 4.0, STYLE_PLAIN);
    }

    // Held by reference: both belong to main and keep the results after the reader is gone.
    DWorkbook& book_;
    CellQueue& queue_;
};

// ---------------------------------------------------------------------------------------
// The writer side: a target with one sheet and limited formatting.

class LimitedWriter {
public:
    // The calls must come in the order DeclareTarget, Flatten, WriteCell: the first sets what
    // formatting is mapped onto, the second fills the row offsets that the third adds.
    explicit LimitedWriter(DWorkbook& book) : book_(book) {}

    // What the target supports.
    void DeclareTarget() {
        static const unsigned long kPalette[16] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                                   0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000,
                                                   0x800080, 0x008080, 0xC0C0C0, 0x808080};
        DColorPalette* palette = book_.GetColorPalette();
        // The size is set before the slots are filled. The loop below then covers indexes 0 to 15,
        // so size, array and loop bound have to agree.
        palette->SetWriterPaletteSize(16);
        for (unsigned long i = 0; i < 16; ++i) palette->SetColorInWriterPalette(i, static_cast<long>(kPalette[i]));

        DRelationalDB* lines = book_.GetBorderLineRLDB();
        // Clearing first leaves the kinds declared next as the whole supported set. Kinds outside
        // it, such as the heading's THIN_DASH or the money style's THICK_DOT, have to be resolved
        // to a substitute when StyleOf asks with this database.
        lines->ClearSupported();
        for (long kind : {DBorderLine::NONE, DBorderLine::THIN_SINGLE, DBorderLine::THICK_SINGLE, DBorderLine::DOUBLE})
            lines->WriterSupported(kind);
        DRelationalDB* underlines = book_.GetUnderlineRLDB();
        // With two kinds left, the heading's double underline has to be mapped.
        underlines->ClearSupported();
        underlines->WriterSupported(DTextAttr::NONE);
        underlines->WriterSupported(DTextAttr::SINGLE);
        DRelationalDB* alignments = book_.GetAlignmentRLDB();
        alignments->ClearSupported();
        // FILL and JUSTIFY are absent, so the heading's JUSTIFY goes through the mapping too.
        const long supportedAlignments[] = {DCellAttr::LEFT, DCellAttr::CENTER,          DCellAttr::RIGHT,
                                            DCellAttr::GENERAL, DCellAttr::TOP, DCellAttr::VERTICAL_CENTER,
                                            DCellAttr::BOTTOM};
        for (long kind : supportedAlignments) alignments->WriterSupported(kind);

        // Each format comes with the number the target knows it by. StyleOf prints the mapped
        // format together with its number, so a reader format such as "0.0%" can be followed to
        // its replacement.
        static const struct {
            const char* format;
            long id;
        } kNumberFormats[] = {
            {"General", 0},       {"0", 1},         {"0.00", 2},        {"#,##0", 3},
            {"#,##0.00", 4},      {"0%", 9},        {"0.00%", 10},      {"0.00E+00", 11},
            {"d-mmm-yy", 15},     {"h:mm AM/PM", 18}, {"h:mm:ss", 21}, {"m/d/yy h:mm", 22},
        };
        for (const auto& f : kNumberFormats) book_.GetNumFmtMapper()->AddWriterSupportedNumFmt(f.format, f.id);

        // After this, the sample's Helvetica and Geneva need a Windows counterpart, while Arial
        // and Times New Roman are Windows fonts already.
        book_.GetFontRLDB()->WinFontsSupported();
    }

    // Lays the sheets out as one, and remembers where each starts.
    void Flatten() {
        // Must come before the values below are read: the page breaks are taken from the
        // workbook's own print data, and the named range is printed without adding an offset here.
        book_.Convert3DTo2D();
        DWorksheetList* sheets = book_.GetWorksheetList();
        long offset = 0;
        std::printf("== Sheets laid out as one:");
        for (long i = 0; i < sheets->GetNumOfWorksheets(); ++i) {
            DWorksheet* sheet = sheets->GetWorksheet(i);
            // The start is recorded before the sheet's own rows are added, so sheet 0 starts at 0.
            // With S separator rows and the sample's extents, Coûts starts at 5 + S and Summary at
            // 8 + 2S. WriteCell depends on one entry per sheet, in sheet order.
            offsets_.push_back(offset);
            std::printf(" %s at row %ld%s", Utf8(*sheet->GetName()).c_str(), offset + 1,
                        i + 1 < sheets->GetNumOfWorksheets() ? "," : "\n");
            offset += sheet->GetMaxRow() + DWorkbook::NUM_ROWS_SHEET_SEPERATOR;
        }
        DPageBreakList* breaks = book_.GetPrintData()->GetRowPageBreakList();
        std::printf("== Row page breaks:");
        // The list may be null, in which case just the heading and the line end are printed.
        for (long i = 0; breaks != nullptr && i < breaks->GetCount(); ++i) std::printf(" %ld", breaks->GetPageBreak(i));
        std::printf("\n");
        // Takes for granted that the workbook has at least one named range; the sample adds one.
        DRange* totals = book_.GetRangeList()->GetRange(0L);
        DSSDimension* block = totals->GetDimension();
        std::printf("== Named range %s: %s:%s\n", Utf8(totals->GetName()).c_str(),
                    CellName(block->GetStart()->GetColumn(), block->GetStart()->GetRow()).c_str(),
                    CellName(block->GetEnd()->GetColumn(), block->GetEnd()->GetRow()).c_str());
    }

    // The column is shown by letter, but the sheet number is printed as it is, counting from 0,
    // and the style is an index into the style manager.
    void WriteColumn(const DCellLine& line, long sheet) {
        std::printf("column %s of sheet %ld: width %ld twips, style %ld\n", ColumnName(line.GetIndex()).c_str(), sheet,
                    line.GetSize()->GetTwips(), line.GetDefaultStyle());
    }

    void WriteCell(DCell& cell) {
        const DCoord* where = cell.GetCellLocation();
        const long sheet = where->GetSheet();
        // Moves the row onto the single sheet for printing, while the cell keeps its original
        // location. The offset is looked up by sheet without a bounds check, so Flatten must have
        // run with that sheet in the workbook.
        const long row = where->GetRow() + offsets_[static_cast<size_t>(sheet)];
        std::printf("%-5s %-7s", CellName(where->GetColumn(), row).c_str(), Content(cell).c_str());
        std::printf(" | %s\n", StyleOf(cell.GetStyle()).c_str());
        if (cell.GetNote() != nullptr) std::printf("      note: %s\n", Utf8(cell.GetNote()->GetNoteText()).c_str());
    }

private:
    // The cell's content as the target would write it.
    std::string Content(DCell& cell) {
        char buffer[128];
        // The static casts rest entirely on GetType naming the cell's real class; a new kind of
        // cell without a case of its own is printed as empty.
        switch (cell.GetType()) {
            case DCell::CELL_LABEL:
                return "label \"" + Utf8(static_cast<DLabelCell&>(cell).GetLabel()) + "\"";
            case DCell::CELL_VALUE: {
                auto& value = static_cast<DValueCell&>(cell);
                // Both marks are tested before the number, because a marked cell is still a value
                // cell: the sample's unavailable one would otherwise print as number 0.
                if (value.IsValueNA()) return "#N/A";
                if (value.IsValueERR()) return "#VALUE!";
                std::snprintf(buffer, sizeof buffer, "number %g", value.GetValue());
                return buffer;
            }
            case DCell::CELL_INT: {
                auto& value = static_cast<DIntCell&>(cell);
                // A logical value is an integer cell with a flag, so anything other than 0 prints
                // as TRUE.
                if (value.IsBoolean()) return value.GetValue() != 0 ? "TRUE" : "FALSE";
                return "number " + std::to_string(value.GetValue());
            }
            case DCell::CELL_FORMULA:
                return FormulaOf(static_cast<DFormulaCell&>(cell));
            default:
                return "empty";
        }
    }

    // The target lacks random numbers: such formulas are rejected, the cached value stays.
    static long CheckFormula(DToken** token) {
        // Validate calls this through a plain function pointer, which is why it is static and
        // cannot use the writer's members. It judges by the token's type alone and leaves the
        // token in place.
        return (*token)->GetType() == KPL_RANDBETWEEN_FUNC ? SSR_INVALID_FORMULA : SS_OK;
    }

    std::string FormulaOf(DFormulaCell& cell) {
        DFormulaStream* formula = cell.GetFormula();
        char cached[64];
        // Prepared before validation because both outcomes print it.
        std::snprintf(cached, sizeof cached, "%g", cell.GetFloatValue());
        // A result other than 0 means the check refused the formula; its text is then never built
        // and the cached value stands in.
        if (formula->Validate(&LimitedWriter::CheckFormula) != 0) {
            return std::string("value ") + cached + " (formula rejected by the target)";
        }
        // Walk the tree in reverse Polish order, moving references onto the single sheet,
        // and rebuild the infix text on a stack.
        const DCoord cellAt = *cell.GetCellLocation();
        // Holds the text of operands still waiting for a function. For the cost formula it goes
        // from D2 and A2 to D2*A2, gains 100, and ends as one entry; the rows shown are those
        // after flattening.
        std::vector<std::string> stack;
        // Arguments arrive before the function that uses them, which the stack needs. The loop
        // runs on until the null, so the walk is finished before the formula is used again.
        for (DToken* t = formula->GetNextToken(); t != nullptr; t = formula->GetNextToken()) {
            if (auto* location = dynamic_cast<DLocationToken*>(t)) {
                // A named range contributes its name and has no corners to move here; the range
                // itself was dealt with when the workbook was flattened.
                if (location->GetType() == KPL_NAMED_RANGE) {
                    stack.push_back(Utf8(book_.GetRangeList()->GetRange(location->GetRangeIndex())->GetName()));
                    continue;
                }
                // Changes the token itself, as the corners are read back from it just below. The
                // cell's own, unflattened location is passed along, and from here the stored
                // formula refers to the single sheet.
                book_.ConvertLocationTo2D(*location, cellAt);
                std::string text = CellName(location->GetStartCoord()->GetColumn(), location->GetStartCoord()->GetRow());
                if (location->GetEndCoord() != nullptr)
                    text += ":" + CellName(location->GetEndCoord()->GetColumn(), location->GetEndCoord()->GetRow());
                stack.push_back(text);
            } else if (auto* value = dynamic_cast<DValueToken*>(t)) {
                char number[64];
                std::snprintf(number, sizeof number, "%g", value->GetFloatVal());
                stack.push_back(number);
            } else if (auto* function = dynamic_cast<DFunctionToken*>(t)) {
                const long n = function->GetNumArgs();
                // Keeps a wrong argument count from reaching below the bottom of the stack, where
                // the iterator arithmetic that follows would be undefined.
                if (n < 0 || static_cast<size_t>(n) > stack.size()) return "malformed formula";
                // The top n entries are copied in the order they were pushed, so the first
                // argument stays first: D2 and A2 give D2*A2. They are then removed and replaced
                // by one combined text.
                std::vector<std::string> args(stack.end() - n, stack.end());
                stack.resize(stack.size() - static_cast<size_t>(n));
                stack.push_back(Apply(function->GetType(), args));
            }
        }
        // The finished text is on top of the stack; a formula without tokens leaves just the
        // equals sign and the cached value.
        return "=" + (stack.empty() ? std::string() : stack.back()) + " (cached " + cached + ")";
    }

    static std::string Apply(long type, const std::vector<std::string>& args) {
        const char* op = type == KPL_ADD ? "+" : type == KPL_SUB ? "-" : type == KPL_MUL ? "*" : type == KPL_DIV ? "/" : nullptr;
        // The infix form needs exactly two arguments; an operator with any other count falls
        // through to the function form and shows its type number.
        if (op != nullptr && args.size() == 2) return args[0] + op + args[1];
        std::string name = type == KPL_SUM_FUNC ? "SUM" : "FUNC" + std::to_string(type);
        std::string text = name + "(";
        // The comma goes before every argument but the first, so a single B2:C2 under SUM gives
        // SUM(B2:C2).
        for (size_t i = 0; i < args.size(); ++i) text += (i ? "," : "") + args[i];
        return text + ")";
    }

    // The style as the target resolves it: font, underline, colours, lines, alignment, format.
    std::string StyleOf(long styleIndex) {
        // Each property is read twice, once as the reader stored it and once through the database,
        // palette or mapper set up by DeclareTarget, and printed as "stored -> mapped". The font
        // appears just in its mapped form. A part the style lacks comes back null and is left out.
        DStyleMgr* styles = book_.GetStyleMgr();
        DStyle* style = styles->GetStyleByIndex(styleIndex);
        if (style == nullptr) return "no style";
        std::string text = "style " + std::to_string(styleIndex) + ":";
        DColorPalette* palette = book_.GetColorPalette();
        if (DFont* font = styles->GetFontByStyle(style)) text += " font " + Utf8(font->GetName(book_.GetFontRLDB()));
        if (DTextAttr* attr = styles->GetTextAttrByStyle(style)) {
            // The cast drops any fraction, so a size of 10.5 points would print as 10pt.
            text += ", " + std::to_string(static_cast<long>(attr->GetSize()->GetPoints())) + "pt";
            if (attr->IsBold()) text += " bold";
            if (attr->GetUnderline() != DTextAttr::NONE) {
                text += std::string(", underline ") + UnderlineName(attr->GetUnderline()) + " -> " +
                        UnderlineName(attr->GetUnderline(book_.GetUnderlineRLDB()));
            }
            if (DColor* color = attr->GetColor()) text += ", text " + ColorOf(*color, palette);
        }
        if (DCellAttr* cell = styles->GetCellAttrByStyle(style)) {
            text += std::string(", align ") + AlignmentName(cell->GetAlignment()) + " -> " +
                    AlignmentName(cell->GetAlignment(book_.GetAlignmentRLDB()));
            if (DColor* fill = cell->GetBGColor()) text += ", fill " + ColorOf(*fill, palette);
        }
        if (DBorder* border = styles->GetBorderByStyle(style)) {
            // Pairs each label with its line so that both sides share one loop; printing another
            // side takes one more entry.
            const struct {
                const char* side;
                DBorderLine* line;
            } sides[] = {{"bottom", border->GetBottomBorder()}, {"right", border->GetRightBorder()}};
            for (const auto& side : sides) {
                // Sides without a line are skipped, so the plain style prints no line text at all.
                if (!side.line->HasBorder()) continue;
                text += std::string(", ") + side.side + " line " + LineKindName(side.line->GetBorder()) + " -> " +
                        LineKindName(side.line->GetBorder(book_.GetBorderLineRLDB()));
            }
        }
        if (DNumFmt* format = styles->GetNumFmtByStyle(style)) {
            DNumFmtMapper* mapper = book_.GetNumFmtMapper();
            text += ", format \"" + format->GetNumberFormatA() + "\" -> \"" +
                    mapper->MapNumberFormat(*format).GetNumberFormatA() + "\" (id " +
                    std::to_string(mapper->MapNumberFormatID(*format)) + ")";
        }
        return text;
    }

    // A reader colour and the writer colour it maps onto.
    static std::string ColorOf(DColor& color, DColorPalette* palette) {
        // The stored colour is what the reader set. The other two depend on the palette, so they
        // reflect the target's 16 colours once DeclareTarget has filled them in.
        return Hex(color.GetStoredRGB()) + " -> " + Hex(color.GetRGB(palette)) + " (writer index " +
               std::to_string(color.GetIndex(palette)) + ")";
    }

    DWorkbook& book_;
    // The first row of each sheet on the single sheet, counting from 0 and indexed by sheet
    // number. It is empty until Flatten runs, and a second run would append a second set.
    std::vector<long> offsets_;
};

}  // namespace

int main(int argc, char** argv) {
    const char* dumpPath = argc > 1 ? argv[1] : "workbook-dump.txt";

    DWorkbook book;
    CellQueue queue;
    // The reader is a temporary that ends with this statement; its results stay in book and queue,
    // which are declared first for that reason.
    SampleReader(book, queue).Read();

    LimitedWriter writer(book);
    writer.DeclareTarget();
    writer.Flatten();
    for (size_t i = 0; i < queue.columns.size(); ++i) writer.WriteColumn(queue.columns[i], queue.columnSheets[i]);
    // Cells are printed in the order they were read. Formula cells are altered on the way, since
    // their references are moved onto the single sheet.
    for (const auto& cell : queue.cells) writer.WriteCell(*cell);

    std::ofstream dump(dumpPath);
    if (!dump) {
        std::fprintf(stderr, "ssmodel_example: cannot write %s\n", dumpPath);
        return 1;
    }
    // The dumps lengthen this text in place by one blank per level, so it must be a writable array
    // with room to spare. IndentScope writes up to index depth + 1, so 128 characters allow scopes
    // down to depth 126. It is empty again for the second dump.
    char indent[128] = "";
    book.DumpData(dump, 0, indent);
    book.GetWorksheetList()->DumpData(dump, 0, indent);
    // Closing before the test writes out what is still buffered, so a failure at that point, such
    // as a full disk, also shows in the stream's state.
    dump.close();
    if (!dump) {
        std::fprintf(stderr, "ssmodel_example: writing %s failed\n", dumpPath);
        return 1;
    }
    std::printf("== Workbook dump written to %s\n", dumpPath);
    return 0;
}
