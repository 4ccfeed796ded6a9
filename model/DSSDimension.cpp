/*
 * Describes a cell area by two optional corners, start and end, which it owns as clones of what
 * callers pass in. After either corner is set, VerifyEnds compares the two and swaps sheet, column
 * and row independently where start is the larger. A sheet number of -1 means that the corner
 * names no sheet. AdjustThis changes the stored corners in place and does not run VerifyEnds.
 */
#include "model/DSSDimension.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

namespace {

// Null gives an empty pointer, so passing null to SetStart or SetEnd clears that corner.
std::unique_ptr<DCoord> CloneOf(const DCoord* c)
{
    return std::unique_ptr<DCoord>(c != nullptr ? c->Clone() : nullptr);
}

}  // namespace

DSSDimension::DSSDimension() = default;

DSSDimension::DSSDimension(const DSSDimension& other)
    : start(CloneOf(other.start.get())), end(CloneOf(other.end.get()))
{
}

DSSDimension& DSSDimension::operator=(const DSSDimension& other)
{
    if (this != &other) {
        start = CloneOf(other.start.get());
        end = CloneOf(other.end.get());
    }
    return *this;
}

DSSDimension::~DSSDimension() = default;

long DSSDimension::SetStart(const DCoord* c)
{
    start = CloneOf(c);
    return VerifyEnds();
}

long DSSDimension::SetEnd(const DCoord* c)
{
    end = CloneOf(c);
    return VerifyEnds();
}

// The corner stays owned by the dimension and is null while unset. Setting that corner again frees
// the old object, so do not keep this pointer across SetStart.
DCoord* DSSDimension::GetStart() const
{
    return start.get();
}

DCoord* DSSDimension::GetEnd() const
{
    return end.get();
}

long DSSDimension::AdjustThis(const DCoord* offset)
{
    if (offset == nullptr)
        return SS_OK;
    if (start)
        start->AdjustThis(offset);
    if (end)
        end->AdjustThis(offset);
    return SS_OK;
}

bool DSSDimension::IsRange() const
{
    return start != nullptr && end != nullptr;
}

// Two corners count as 3D only when both name a sheet and the sheets differ; sheet 2 to sheet 2 is
// flat. A lone corner counts as soon as it names a sheet.
bool DSSDimension::Is3D() const
{
    if (start && end)
        return start->GetSheet() != -1 && end->GetSheet() != -1 &&
               start->GetSheet() != end->GetSheet();
    if (start)
        return start->GetSheet() != -1;
    if (end)
        return end->GetSheet() != -1;
    return false;
}

long DSSDimension::Copy(const DSSDimension* src)
{
    if (src == nullptr || src == this)
        return SS_OK;
    SetStart(src->GetStart());
    if (src->GetEnd() != nullptr)
        SetEnd(src->GetEnd());
    return SS_OK;
}

void DSSDimension::DumpData(std::ofstream& out, long depth, char* indent)
{
    out << indent << "DSSDimension Data :\n";
    ssmodel_detail::IndentScope deeper(indent, depth);
    out << indent << "Upper Left Front Corner :\n";
    if (start)
        start->DumpData(out, deeper.Depth(), indent);
    else
        out << indent << "**Undefined";
    ssmodel_detail::EndLine(out);
    out << indent << "Lower Right Back Corner :\n";
    if (end)
        end->DumpData(out, deeper.Depth(), indent);
    else
        out << indent << "**Undefined";
    ssmodel_detail::EndLine(out);
}

// Each axis is sorted separately, so the corners may be given in any diagonal order. Column 5, row
// 2 to column 3, row 9 becomes column 3, row 2 to column 5, row 9.
long DSSDimension::VerifyEnds()
{
    if (!start || !end)
        return SS_OK;
    // Is3D keeps an unset sheet out of the swap: with start on sheet 2 and end at -1, both sheet
    // numbers stay as they are.
    if (Is3D() && start->GetSheet() > end->GetSheet()) {
        const long sheet = start->GetSheet();
        start->SetSheet(end->GetSheet());
        end->SetSheet(sheet);
    }
    if (start->GetColumn() > end->GetColumn()) {
        const long column = start->GetColumn();
        start->SetColumn(end->GetColumn());
        end->SetColumn(column);
    }
    if (start->GetRow() > end->GetRow()) {
        const long row = start->GetRow();
        start->SetRow(end->GetRow());
        end->SetRow(row);
    }
    return SS_OK;
}
