// Border records: four optional sides, equality side by side, copy, clone and dump.
#include "format/DBorder.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

namespace {

// A fresh copy of a side; null for an absent side.
std::unique_ptr<DBorderLine> CopyLine(const std::unique_ptr<DBorderLine>& source) {
    return source ? std::unique_ptr<DBorderLine>(source->Clone()) : nullptr;
}

// The side, created as a NONE line on first request.
DBorderLine* SideOf(std::unique_ptr<DBorderLine>& side) {
    // The new line has kind NONE and no colour, so asking for a side does not make HasBorders
    // true. It does end the side's absence, and SideMatches tells an absent side from a NONE one.
    if (!side) side.reset(new DBorderLine);
    return side.get();
}

// True when the receiver's side matches the other record's side.
bool SideMatches(const std::unique_ptr<DBorderLine>& mine, const std::unique_ptr<DBorderLine>& theirs) {
    // Equal pointers cover two absent sides, which match. When just one is absent the answer is
    // false: the next test catches mine, and DBorderLine::IsEqual returns false for a null theirs.
    if (mine.get() == theirs.get()) return true;
    if (!mine) return false;
    return mine->IsEqual(theirs.get());
}

// True when the side exists with a kind other than NONE.
bool IsDrawn(const std::unique_ptr<DBorderLine>& side) { return side && side->HasBorder(); }

// One side in the dump: its heading, then its lines or the undefined line.
void DumpSide(std::ofstream& out, long depth, char* indent, const char* name,
              const std::unique_ptr<DBorderLine>& side) {
    out << indent << name << " Border :\n";
    if (side) {
        side->DumpData(out, depth, indent);
    } else {
        out << indent << "** " << name << " Border Object is Undefined\n";
    }
}

}  // namespace

DBorder::DBorder() = default;

DBorder::DBorder(const DBorder& other) : DFormat(other) { CopySides(other); }

DBorder& DBorder::operator=(const DBorder& other) {
    if (this != &other) {
        DFormat::operator=(other);
        CopySides(other);
    }
    return *this;
}

DBorder::~DBorder() = default;

// Deep-copies the four sides, leaving an absent side absent. All the copies exist before the first
// member changes, so an allocation failure midway leaves this record's sides as they were.
void DBorder::CopySides(const DBorder& source) {
    std::unique_ptr<DBorderLine> left = CopyLine(source.left_);
    std::unique_ptr<DBorderLine> right = CopyLine(source.right_);
    std::unique_ptr<DBorderLine> top = CopyLine(source.top_);
    std::unique_ptr<DBorderLine> bottom = CopyLine(source.bottom_);
    left_ = std::move(left);
    right_ = std::move(right);
    top_ = std::move(top);
    bottom_ = std::move(bottom);
}

DBorderLine* DBorder::GetLeftBorder() { return SideOf(left_); }

DBorderLine* DBorder::GetRightBorder() { return SideOf(right_); }

DBorderLine* DBorder::GetTopBorder() { return SideOf(top_); }

DBorderLine* DBorder::GetBottomBorder() { return SideOf(bottom_); }

bool DBorder::HasBorders() const {
    return IsDrawn(left_) || IsDrawn(right_) || IsDrawn(top_) || IsDrawn(bottom_);
}

// The first drawn side in the order left, right, top, bottom decides, even when it has no colour
// and the result is null. With left of kind NONE and top THIN_SINGLE, the result is top's colour.
// The side keeps ownership.
DColor* DBorder::GetBorderColor() {
    for (const std::unique_ptr<DBorderLine>* side : {&left_, &right_, &top_, &bottom_}) {
        if (IsDrawn(*side)) return (*side)->GetColor();
    }
    return nullptr;
}

const DColor* DBorder::GetBorderColor() const { return const_cast<DBorder*>(this)->GetBorderColor(); }

// Compares the sides alone; the DFormat part takes no part in the result. Null or a record of
// another type gives false through the failed cast.
bool DBorder::IsEqual(const DFormat* other) {
    if (other == this) return true;
    const DBorder* border = dynamic_cast<const DBorder*>(other);
    if (border == nullptr) return false;
    return SideMatches(left_, border->left_) && SideMatches(right_, border->right_) &&
           SideMatches(top_, border->top_) && SideMatches(bottom_, border->bottom_);
}

void DBorder::DumpData(std::ofstream& out, long depth, char* indent) {
    using namespace ssmodel_detail;
    WriteRecordHeader(out, indent, "<<** BORDER DATA **>>\n");
    {
        // The enclosing braces end this scope before WriteRecordClosing runs.
        IndentScope scope(indent, depth);
        DumpSide(out, scope.Depth(), indent, "Left", left_);
        DumpSide(out, scope.Depth(), indent, "Right", right_);
        DumpSide(out, scope.Depth(), indent, "Top", top_);
        DumpSide(out, scope.Depth(), indent, "Bottom", bottom_);
        DumpFormatData(out, scope.Depth(), indent);
    }
    WriteRecordClosing(out, indent);
}

DBorder* DBorder::Clone() const {
    DBorder* clone = new DBorder;
    clone->Copy(this);
    return clone;
}

// The cast fails for null and for a record of another type, so both return SSR_NULL_ARG before
// anything changes. Copying a record onto itself skips the sides but still calls DFormat::Copy.
long DBorder::Copy(const DFormat* source) {
    const DBorder* border = dynamic_cast<const DBorder*>(source);
    if (border == nullptr) return SSR_NULL_ARG;
    if (border != this) CopySides(*border);
    DFormat::Copy(source);
    return SS_OK;
}
