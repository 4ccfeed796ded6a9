#include "xlsx_writer/XlsxFormulaCheck.h"

#include "SSStatus.h"
#include "formula/DFormulaStream.h"
#include "formula/DLocationToken.h"
#include "formula/DToken.h"
#include "model/DCoord.h"
#include "model/DLocationCoord.h"
#include "model/DWorkbook.h"

namespace ssxlsx {

namespace {

struct Rejected {
    long type;
    const char* name;
};

// Token types that have no xlsx function, one row per type.
const Rejected kRejected[] = {
    {KPL_CTERM_FUNC, "CTERM"},
    {KPL_RATE_FUNC_ALT, "RATE (alternative form)"},
    {KPL_TERM_FUNC, "TERM"},
    {KPL_CELLPOINTER_FUNC, "CELLPOINTER"},
    {KPL_ERR_FUNC, "ERR"},
    {KPL_MOD_FUNC_ALT, "MOD (alternative form)"},
    {KPL_S_FUNC, "S"},
    {KPL_FUNC_167, "FUNC_167"},
    {KPL_FUNC_168, "FUNC_168"},
    {KPL_FUNC_169, "FUNC_169"},
    {KPL_CALL_FUNC, "CALL"},
    {KPL_INVALID_FUNC, "unknown function"},
    {KPL_PAGE_NUMBER, "page number field"},
    {KPL_NUM_PAGES, "page count field"},
    {KPL_DATE, "date field"},
    {KPL_TIME, "time field"},
    {KPL_FILE_NAME, "file name field"},
};

// The check running now: the library calls a plain function, one formula at a time.
thread_local XlsxFormulaCheck* current = nullptr;

}  // namespace

bool XlsxFormulaCheck::IsRejectedType(long type) {
    for (const Rejected& r : kRejected) {
        if (r.type == type) return true;
    }
    return false;
}

std::string XlsxFormulaCheck::TypeName(long type) {
    for (const Rejected& r : kRejected) {
        if (r.type == type) return r.name;
    }
    return "token type " + std::to_string(type);
}

bool XlsxFormulaCheck::Validate(DFormulaStream* stream, const DCoord& cell) {
    reason_.clear();
    if (stream == nullptr) {
        reason_ = "no formula";
        return false;
    }
    XlsxFormulaCheck* previous = current;
    current = this;
    cell_ = &cell;
    long status = stream->Validate(&XlsxFormulaCheck::Check);
    current = previous;
    cell_ = nullptr;
    if (status == 0) return true;
    if (reason_.empty()) {
        reason_ = (status == SSR_TOKEN_NOT_FOUND) ? "not a single formula" : "invalid formula";
    }
    return false;
}

long XlsxFormulaCheck::Check(DToken** token) {
    if (token == nullptr || *token == nullptr || current == nullptr) return SSR_INVALID_FORMULA;
    return current->CheckToken(*token);
}

long XlsxFormulaCheck::CheckToken(DToken* token) {
    long type = token->GetType();
    if (IsRejectedType(type)) {
        reason_ = "function " + TypeName(type);
        return SSR_INVALID_FORMULA;
    }
    if (!token->IsLocationToken() || type == KPL_NAMED_RANGE) return SS_OK;
    DLocationToken* location = static_cast<DLocationToken*>(token);
    if (oneSheet_ && workbook_ != nullptr && cell_ != nullptr) {
        DLocationCoord* start = location->GetStartCoord();
        if (start != nullptr) {
            // A reference without a sheet names the formula's own sheet.
            if (start->GetSheet() < 0) {
                start->SetSheet(cell_->GetSheet());
                if (location->GetEndCoord() != nullptr && location->GetEndCoord()->GetSheet() < 0) {
                    location->GetEndCoord()->SetSheet(cell_->GetSheet());
                }
            }
            long sheets = workbook_->GetWorksheetList()->GetNumOfWorksheets();
            if (start->GetSheet() < 0 || start->GetSheet() >= sheets || cell_->GetSheet() < 0 ||
                cell_->GetSheet() >= sheets) {
                reason_ = "reference to a missing sheet";
                return SSR_INVALID_FORMULA;
            }
            if (latestKnownSheet_ >= 0 && start->GetSheet() > latestKnownSheet_) {
                reason_ = "reference to a later sheet in one-sheet output";
                return SSR_INVALID_FORMULA;
            }
            workbook_->ConvertLocationTo2D(*location, *cell_);
        }
        // One sheet holds everything: the reference loses its sheet.
        if (location->GetStartCoord() != nullptr) location->GetStartCoord()->SetSheet(-1);
        if (location->GetEndCoord() != nullptr) location->GetEndCoord()->SetSheet(-1);
        if (type == KPL_CELL3D) location->SetType(KPL_CELL);
        if (type == KPL_RANGE3D) location->SetType(KPL_RANGE);
    }
    // Absolute rows and columns must lie inside an xlsx sheet.
    for (const DLocationCoord* c : {location->GetStartCoord(), location->GetEndCoord()}) {
        if (c == nullptr) continue;
        if ((!c->IsRowRelative() && c->GetRow() > kMaxRow) || (!c->IsColumnRelative() && c->GetColumn() > kMaxColumn)) {
            reason_ = "reference outside the sheet";
            return SSR_INVALID_FORMULA;
        }
    }
    return SS_OK;
}

}  // namespace ssxlsx
