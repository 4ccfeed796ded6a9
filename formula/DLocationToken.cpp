/*
 * Holds a formula operand that points at cells: a single coordinate, a start and end pair, or the
 * index of a named range. The coordinates sit in the DSSDimension base and the token type in the
 * DToken base, so the coordinate setters store first and then derive the type from what is stored.
 * Set the start before the end, because a start given while an end exists leaves the type as it
 * was. Adding a nonzero number builds a function token around a clone.
 */
#include "formula/DLocationToken.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "formula/TokenRewrite.h"

DLocationToken::DLocationToken() : rangeIndex(0) {}

DLocationToken::DLocationToken(const DLocationToken& other)
    : DToken(other), DSSDimension(other), rangeIndex(other.rangeIndex)
{
}

DLocationToken& DLocationToken::operator=(const DLocationToken& other)
{
    if (this != &other) {
        DToken::operator=(other);
        DSSDimension::operator=(other);
        rangeIndex = other.rangeIndex;
    }
    return *this;
}

DLocationToken::~DLocationToken() = default;

DToken* DLocationToken::AdjustThis(double delta) const
{
    return ssmodel_detail::AddConstant(*this, delta);
}

DToken* DLocationToken::Clone() const
{
    DLocationToken* copy = new DLocationToken(*this);
    // The copy constructor carries the parent pointer over, so the clone has to drop it to stand
    // outside the original's tree.
    copy->SetParentToken(nullptr);
    return copy;
}

void DLocationToken::DumpData(std::ofstream& out, long depth, char* indent)
{
    DToken::DumpData(out, depth, indent);
    out << " : ";
    if (GetType() == KPL_NAMED_RANGE) {
        out << '\n';
        ssmodel_detail::IndentScope deeper(indent, depth);
        out << indent << "Range Index : " << rangeIndex;
        ssmodel_detail::EndLine(out);
        return;
    }
    DCoord* first = GetStart();
    if (first != nullptr) {
        first->DumpDataCondensed(out);
    } else {
        out << indent << "** Error !!! the first cell coordinate is not set!";
        ssmodel_detail::EndLine(out);
    }
    DCoord* last = GetEnd();
    if (last != nullptr) {
        out << "...";
        last->DumpDataCondensed(out);
    }
}

// With both ends stored, both need a sheet other than -1: a start on sheet 2 and an end on sheet
// -1 give false. With one end stored, that end alone decides.
bool DLocationToken::Is3D() const
{
    const DCoord* first = GetStart();
    const DCoord* last = GetEnd();
    if (first != nullptr && last != nullptr)
        return first->GetSheet() != -1 && last->GetSheet() != -1;
    if (first != nullptr)
        return first->GetSheet() != -1;
    if (last != nullptr)
        return last->GetSheet() != -1;
    return false;
}

long DLocationToken::SetRangeIndex(long i)
{
    rangeIndex = i;
    SetType(KPL_NAMED_RANGE);
    return SS_OK;
}

long DLocationToken::SetStartCoord(const DLocationCoord* c)
{
    if (c == nullptr)
        return SS_OK;
    SetStart(c);
    if (GetEnd() == nullptr)
        SetType(Is3D() ? KPL_CELL3D : KPL_CELL);
    return SS_OK;
}

long DLocationToken::SetEndCoord(const DLocationCoord* c)
{
    if (c != nullptr) {
        SetEnd(c);
        // Is3D reads the stored ends, so this step has to follow SetEnd.
        SetType(Is3D() ? KPL_RANGE3D : KPL_RANGE);
    } else {
        SetType(Is3D() ? KPL_CELL3D : KPL_CELL);
    }
    return SS_OK;
}

long DLocationToken::GetRangeIndex() const
{
    return rangeIndex;
}

DLocationCoord* DLocationToken::GetStartCoord() const
{
    // The cast gives null both for an unset start and for a coordinate of another class.
    return dynamic_cast<DLocationCoord*>(GetStart());
}

DLocationCoord* DLocationToken::GetEndCoord() const
{
    return dynamic_cast<DLocationCoord*>(GetEnd());
}

namespace {

// Gives both ends the same column mark, then the same row mark, where they disagree.
void MatchMarks(DLocationCoord* a, DLocationCoord* b, bool absolute)
{
    if (a == nullptr || b == nullptr)
        return;
    // Columns and rows are settled separately: $A1 and B$2 disagree on both, so they become $A$1
    // and $B$2 when absolute is true, else A1 and B2. Ends that already agree keep their marks.
    if (a->IsColumnRelative() != b->IsColumnRelative()) {
        if (absolute) {
            a->SetColumnAbsolute();
            b->SetColumnAbsolute();
        } else {
            a->SetColumnRelative();
            b->SetColumnRelative();
        }
    }
    if (a->IsRowRelative() != b->IsRowRelative()) {
        if (absolute) {
            a->SetRowAbsolute();
            b->SetRowAbsolute();
        } else {
            a->SetRowRelative();
            b->SetRowRelative();
        }
    }
}

}  // namespace

long DLocationToken::MatchAbsolute()
{
    MatchMarks(GetStartCoord(), GetEndCoord(), true);
    return SS_OK;
}

long DLocationToken::MatchRelative()
{
    MatchMarks(GetStartCoord(), GetEndCoord(), false);
    return SS_OK;
}

long DLocationToken::VerifyEnds()
{
    return SS_OK;
}
