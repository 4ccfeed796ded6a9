// A program built against the installed library: the README's short example.
#include <ssmodel.h>

#include <cstdio>
#include <fstream>

int main() {
    DWorkbook book;  // reads KPL.kfd from the working directory
    DWorksheet* sheet = book.GetWorksheetList()->NewWorksheet();
    DString name("Sales");
    sheet->SetName(&name);

    DTextAttr bold;  // formatting: one canonical record each
    bold.SetBold();
    bold.AddID(7);  // the source file's identifier
    book.GetStyleMgr()->AddTextAttr(&bold);
    DStyle style;
    style.SetTextAttr(book.GetStyleMgr()->GetTextAttrIndexByID(7));
    style.AddID(7);
    book.GetStyleMgr()->AddStyle(&style);

    DFormulaCell cell;  // =SUM(B2:C2), pushed in reverse Polish order
    DCoord at;
    at.SetSheet(0);
    at.SetColumn(3);
    at.SetRow(1);
    cell.SetCellLocation(&at);
    cell.SetStyle(book.GetStyleMgr()->GetStyleIndexByID(7));
    DLocationToken range;
    DLocationCoord from, to;
    from.SetSheet(0); from.SetColumn(1); from.SetRow(1);
    to.SetSheet(0);   to.SetColumn(2);   to.SetRow(1);
    range.SetStartCoord(&from);
    range.SetEndCoord(&to);
    cell.GetFormula()->PushToken(&range);
    DFunctionToken sum;
    sum.SetType(KPL_SUM_FUNC);
    sum.SetNumArgs(1);
    cell.GetFormula()->PushFunctionToken(&sum);
    cell.SetValue(2550.5);  // the cached result

    std::ofstream out("workbook-dump.txt");  // every object dumps itself
    char indent[64] = "";
    book.DumpData(out, 0, indent);

    // What a writer sees: one tree, the bold style, the cached result.
    const bool ok = cell.GetFormula()->GetNumTokens() == 1 &&
                    book.GetStyleMgr()->GetTextAttrByStyleIndex(cell.GetStyle())->IsBold() &&
                    cell.GetFloatValue() == 2550.5;
    std::printf("%s\n", ok ? "ssmodel consumer: ok" : "ssmodel consumer: unexpected model state");
    return ok ? 0 : 1;
}
