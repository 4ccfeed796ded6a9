/*
 * Builds workbook content in memory for tests: sheets and styles go into the workbook, while cells
 * are built one at a time and passed straight to a sink. Styles are registered part by part under
 * one reader ID and joined by table index. Each cell helper fills a local cell, places it and
 * returns what the sink returns, so the cell lives only for that call and a sink must copy
 * whatever it wants to keep.
 */
#include "WorkbookBuilder.h"

#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DFont.h"
#include "format/DFormatRunList.h"
#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/DFormulaCell.h"
#include "formula/DFormulaStream.h"
#include "formula/DFunctionToken.h"
#include "formula/DValueToken.h"
#include "formula/FormulaContext.h"
#include "formula/FormulaParser.h"
#include "formula/TextUtf8.h"
#include "foundation/DString.h"
#include "model/DCoord.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DValueCell.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "numfmt/DNumFmt.h"
#include "sink/CellSink.h"

namespace sstest {

namespace {

// A negative style leaves the cell's style unset; 0 is passed on as a real style.
void Place(DCell& cell, long sheet, long row, long col, long style) {
    DCoord at;
    at.SetSheet(sheet);
    at.SetColumn(col);
    at.SetRow(row);
    cell.SetCellLocation(&at);
    if (style >= 0) cell.SetStyle(style);
}

}  // namespace

// Sets only the sheet of the position, so row and column keep their defaults; Formula, by
// contrast, passes the cell's full position to the parser.
DFormulaStream* ParseFormula(DWorkbook& book, long sheet, const std::string& a1) {
    ssmod::WorkbookFormulaContext context(book);
    ssmod::FormulaParser parser(&context);
    ssmod::FormulaPosition pos;
    pos.sheet = sheet;
    DFormulaStream* stream = new DFormulaStream;
    parser.Parse(a1, ssmod::FormulaGrammar::A1, pos, *stream);
    return stream;
}

DWorksheet* WorkbookBuilder::AddSheet(const std::string& name, long maxRow, long maxCol) {
    DWorksheet* sheet = book_.GetWorksheetList()->NewWorksheet();
    DString n = ssmod::Utf8ToDString(name);
    sheet->SetName(&n);
    sheet->SetMaxRow(maxRow);
    sheet->SetMaxCol(maxCol);
    return sheet;
}

// Each part is added to the style manager under `id`, then looked up by that ID to get the index
// that the text attribute or style stores. A part must therefore be added before its lookup, and
// the font before the text attribute that refers to it. The same ID serves all the parts because
// each kind has its own lookup. The return value is the ID, not an index.
long WorkbookBuilder::AddStyle(long id, const StyleDesc& desc) {
    DStyleMgr* mgr = book_.GetStyleMgr();
    DColorPalette* palette = book_.GetColorPalette();
    DStyle style;

    DFont font;
    font.SetFont(DString("Courier"), book_.GetFontRLDB());
    font.AddID(id);
    mgr->AddFont(&font);
    DTextAttr text;
    text.SetFont(mgr->GetFontIndexByID(id));
    if (desc.bold) text.SetBold();
    if (desc.underline != 0) text.SetUnderline(desc.underline);
    // 0xFFFFFFFF marks an unset colour, since 0 is a real one, black.
    if (desc.textRGB != 0xFFFFFFFFul) {
        DColor c;
        c.SetRGB(desc.textRGB, palette);
        text.SetColor(&c);
    }
    text.AddID(id);
    mgr->AddTextAttr(&text);
    style.SetTextAttr(mgr->GetTextAttrIndexByID(id));

    // Kind 0 still creates a border; only a negative value means none. lineRGB has no effect
    // without a border.
    if (desc.bottomLine >= 0) {
        DBorder border;
        border.GetBottomBorder()->SetBorder(desc.bottomLine);
        if (desc.lineRGB != 0xFFFFFFFFul) {
            DColor c;
            c.SetRGB(desc.lineRGB, palette);
            border.GetBottomBorder()->SetColor(&c);
        }
        border.AddID(id);
        mgr->AddBorder(&border);
        style.SetBorder(mgr->GetBorderIndexByID(id));
    }
    DCellAttr cell;
    if (desc.fillRGB != 0xFFFFFFFFul) {
        DColor c;
        c.SetRGB(desc.fillRGB, palette);
        cell.SetBGColor(&c);
    }
    // The cell attribute is added and referenced even when no fill is set, unlike the border and
    // number format, which the style gets only on request.
    cell.AddID(id);
    mgr->AddCellAttr(&cell);
    style.SetCellAttr(mgr->GetCellAttrIndexByID(id));
    if (!desc.numberFormat.empty()) {
        DNumFmt format;
        format.SetNumberFormat(desc.numberFormat);
        format.AddID(id);
        mgr->AddNumFmt(&format);
        style.SetNumFmt(mgr->GetNumFmtIndexByID(id));
    }
    style.AddID(id);
    mgr->AddStyle(&style);
    return id;
}

long WorkbookBuilder::Number(ssmod::CellSink& sink, long sheet, long row, long col, double v, long style) {
    DValueCell cell;
    Place(cell, sheet, row, col, style);
    cell.SetValue(v);
    // The null second argument means that no format runs come with the cell; RichLabel passes a
    // run list here.
    return sink.Cell(cell, nullptr);
}

long WorkbookBuilder::Label(ssmod::CellSink& sink, long sheet, long row, long col, const std::string& text,
                            long style) {
    DLabelCell cell;
    Place(cell, sheet, row, col, style);
    DString s = ssmod::Utf8ToDString(text);
    cell.SetLabel(&s);
    return sink.Cell(cell, nullptr);
}

long WorkbookBuilder::RichLabel(ssmod::CellSink& sink, long sheet, long row, long col, const std::string& text,
                                long first, long last, long textAttr) {
    DLabelCell cell;
    Place(cell, sheet, row, col, -1);
    DString s = ssmod::Utf8ToDString(text);
    cell.SetLabel(&s);
    DFormatRunList runs;
    // Positions count UTF-16 units of the converted string, not bytes of `text`: an é takes two
    // bytes in UTF-8 but one position here.
    runs.SetValue(first, last, textAttr);
    return sink.Cell(cell, &runs);
}

long WorkbookBuilder::Boolean(ssmod::CellSink& sink, long sheet, long row, long col, bool v) {
    DIntCell cell;
    Place(cell, sheet, row, col, -1);
    cell.SetValue(v ? 1 : 0);
    // The value is stored as the integer 1 or 0, and this flag is what sets the cell apart from a
    // plain integer.
    cell.SetBoolean();
    return sink.Cell(cell, nullptr);
}

long WorkbookBuilder::Formula(ssmod::CellSink& sink, long sheet, long row, long col, const std::string& a1,
                              double cached, long style) {
    ssmod::WorkbookFormulaContext context(book_);
    ssmod::FormulaParser parser(&context);
    ssmod::FormulaPosition pos;
    pos.sheet = sheet;
    pos.row = row;
    pos.column = col;
    DFormulaStream stream;
    parser.Parse(a1, ssmod::FormulaGrammar::A1, pos, stream);
    DFormulaCell cell;
    Place(cell, sheet, row, col, style);
    cell.SetFormula(&stream);
    // The cached number is stored as given and never checked against the formula, so a test can
    // pass a value that differs from the true result and see which of the two is used.
    cell.SetValue(cached);
    return sink.Cell(cell, nullptr);
}

// Builds the token stream directly, without the parser, so a test can choose a function by its
// token type alone. Operands come before the function, in postfix order: with `args` 3 the stream
// holds 1, 2, 3 and then the function token. With 0 it holds the function token alone.
long WorkbookBuilder::FunctionFormula(ssmod::CellSink& sink, long sheet, long row, long col, long type, int args,
                                      double cached) {
    DFormulaStream stream;
    for (int i = 0; i < args; ++i) {
        DValueToken v;
        v.SetFloatVal(i + 1.0);
        stream.PushToken(&v);
    }
    DFunctionToken f;
    f.SetType(type);
    // The count must equal the number of values pushed above, as it tells how many operands belong
    // to the function.
    f.SetNumArgs(args);
    stream.PushFunctionToken(&f);
    DFormulaCell cell;
    Place(cell, sheet, row, col, -1);
    cell.SetFormula(&stream);
    cell.SetValue(cached);
    return sink.Cell(cell, nullptr);
}

}  // namespace sstest
