// DDefaults: default sizes and cell style.
#include "model/DDefaults.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

using ssmodel_detail::EndLine;

namespace {

// Copies a length into `target` unless it is missing or negative.
long SetLength(DTwip& target, const DTwip* value) {
    // Both size setters pass through this check. Null is tested first because the length is read
    // through the pointer. Zero is accepted, and a refused value leaves the earlier length in
    // place.
    if (value == nullptr || value->GetTwips() < 0) return SSR_NEGATIVE_SIZE;
    target.Copy(value);
    return SS_OK;
}

}  // namespace

DDefaults::DDefaults() = default;

DDefaults::~DDefaults() = default;

long DDefaults::SetColWidth(const DTwip* width) { return SetLength(colWidth_, width); }

long DDefaults::SetRowHeight(const DTwip* height) { return SetLength(rowHeight_, height); }

// Points to the member itself, so a later SetColWidth shows through a pointer already held.
const DTwip* DDefaults::GetColWidth() const { return &colWidth_; }

const DTwip* DDefaults::GetRowHeight() const { return &rowHeight_; }

long DDefaults::SetCellStyle(long style) {
    // Stored unchecked; -1 is the value the dump shows as UNDEFINED.
    cellStyle_ = style;
    return SS_OK;
}

long DDefaults::GetCellStyle() const { return cellStyle_; }

long DDefaults::Copy(DDefaults* source) {
    // A null source, or the object itself, changes nothing and still returns SS_OK.
    if (source != nullptr && source != this) *this = *source;
    return SS_OK;
}

void DDefaults::DumpData(std::ofstream& out, long depth, char* indent) {
    // The banners are written at any depth, so a nested dump has them too.
    out << "\n" << indent << "<<********** Defaults Data ***********>>\n";
    {
        ssmodel_detail::IndentScope scope(indent, depth);
        out << indent << "ColWidth : ";
        colWidth_.DumpData(out, scope.Depth(), indent);
        EndLine(out);
        out << indent << "RowHeight : ";
        rowHeight_.DumpData(out, scope.Depth(), indent);
        EndLine(out);
        out << indent << "Default Cell Style ID : ";
        if (cellStyle_ == -1) {
            out << "UNDEFINED";
        } else {
            out << cellStyle_;
        }
        EndLine(out);
    }
    out << indent << "<<************************************>>\n";
}
