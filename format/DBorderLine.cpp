// Border lines: kind, owned colour, equality, dump and the border-line fallback table.
#include "format/DBorderLine.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "mapping/DRelation.h"

namespace {

// A fresh copy of a colour, registered with the source's palette; null for null.
std::unique_ptr<DColor> CopyColor(const DColor* source) {
    // An undefined source still yields a colour object, itself undefined, so having a colour and
    // having a defined colour stay separate states.
    if (source == nullptr) return nullptr;
    std::unique_ptr<DColor> copy(new DColor);
    copy->Copy(source);
    return copy;
}

// The dump name of each line kind, by value.
const char* const kLineKindNames[] = {
    "NONE",
    "THIN_SINGLE",
    "THIN_DOT",
    "THIN_DASH",
    "THIN_DOT_DASH",
    "THICK_SINGLE",
    "THICK_DOT",
    "THICK_DASH",
    "THICK_DOT_DASH",
    "EXTRA_THICK",
    "DOUBLE",
};

// One row of the border-line fallback table.
struct LineRelation {
    long id;
    long relative;        // -1: none
    long cousin;          // -1: none
};

// The fallbacks, in the order in which they are defined: kinds 1 to 10, then NONE.
const LineRelation kLineRelations[] = {
    {DBorderLine::THIN_SINGLE, -1, -1},
    {DBorderLine::THIN_DOT, DBorderLine::THIN_SINGLE, -1},
    {DBorderLine::THIN_DASH, DBorderLine::THIN_DOT, -1},
    {DBorderLine::THIN_DOT_DASH, DBorderLine::THIN_DASH, -1},
    {DBorderLine::THICK_SINGLE, DBorderLine::THIN_SINGLE, -1},
    {DBorderLine::THICK_DOT, DBorderLine::THIN_DOT, -1},
    {DBorderLine::THICK_DASH, DBorderLine::THIN_DASH, -1},
    {DBorderLine::THICK_DOT_DASH, DBorderLine::THIN_DOT_DASH, -1},
    {DBorderLine::EXTRA_THICK, DBorderLine::THICK_SINGLE, DBorderLine::DOUBLE},
    {DBorderLine::DOUBLE, DBorderLine::THICK_SINGLE, DBorderLine::EXTRA_THICK},
    {DBorderLine::NONE, -1, -1},
};

}  // namespace

DBorderLine::DBorderLine() : border_(NONE) {}

DBorderLine::DBorderLine(const DBorderLine& other)
    : border_(other.border_), color_(CopyColor(other.color_.get())) {}

DBorderLine& DBorderLine::operator=(const DBorderLine& other) {
    if (this != &other) {
        // The copy is made before the old colour goes, so its palette entry is never emptied
        // in between.
        std::unique_ptr<DColor> color = CopyColor(other.color_.get());
        border_ = other.border_;
        color_ = std::move(color);
    }
    return *this;
}

DBorderLine::~DBorderLine() = default;

// Takes any value without a range check. DumpData reports one outside NONE to DOUBLE as illegal,
// and HasBorder counts it as a border.
long DBorderLine::SetBorder(long border) {
    border_ = border;
    return SS_OK;
}

long DBorderLine::GetBorder() const { return border_; }

// Translates the stored kind through the database's fallbacks without changing it; -1 means that
// no database was given.
long DBorderLine::GetBorder(DRelationalDB* db) const {
    if (db == nullptr) return -1;
    return db->GetRelatedID(border_);
}

// Null keeps the present colour, so this method cannot remove one. An existing colour object is
// updated in place, which keeps pointers obtained from GetColor valid.
long DBorderLine::SetColor(const DColor* color) {
    if (color == nullptr) return SS_OK;
    if (!color_) color_.reset(new DColor);
    return color_->Copy(color);
}

DColor* DBorderLine::GetColor() { return color_.get(); }

const DColor* DBorderLine::GetColor() const { return color_.get(); }

bool DBorderLine::HasBorder() const { return border_ != NONE; }

// Kinds are compared first, then colours. Two lines without a colour match; a line with a colour
// never equals one without, even if both are NONE.
bool DBorderLine::IsEqual(const DBorderLine* other) const {
    if (other == this) return true;
    if (other == nullptr || other->border_ != border_) return false;
    const DColor* mine = color_.get();
    const DColor* theirs = other->color_.get();
    if (mine == theirs) return true;
    if (mine == nullptr) return false;
    return mine->IsEqual(theirs);
}

// The clone starts without a colour, so passing a null colour to SetColor leaves it without one,
// as in the source. The caller owns the result.
DBorderLine* DBorderLine::Clone() const {
    DBorderLine* clone = new DBorderLine;
    clone->SetBorder(border_);
    clone->SetColor(color_.get());
    return clone;
}

void DBorderLine::DumpData(std::ofstream& out, long depth, char* indent) {
    using namespace ssmodel_detail;
    IndentScope scope(indent, depth);
    out << indent << "Type : ";
    // This test keeps the table index within 0 to 10; any other kind is written as an illegal
    // value instead.
    if (border_ >= NONE && border_ <= DOUBLE) {
        out << kLineKindNames[border_];
    } else {
        WriteIllegalValue(out, "border");
    }
    EndLine(out);
    if (color_) {
        // DColor::DumpData ignores its indent argument and begins with "Color : ", so the indent
        // and the word "Border " written here complete the line: "Border Color : 0x112233".
        out << indent << "Border ";
        color_->DumpData(out, scope.Depth(), indent);
    } else {
        out << indent << "**Border Color Object is Undefined\n";
    }
}

// Fills the database from kLineRelations, with NONE as the default. EXTRA_THICK, for instance,
// gets THICK_SINGLE as its relative and DOUBLE as its one cousin.
long DBorderLine::SetUpRelationalDB(DRelationalDB* db) {
    if (db == nullptr) return SSR_NULL_ARG;
    db->SetLastID(DOUBLE);
    db->SetDefault(NONE);
    for (const LineRelation& row : kLineRelations) {
        // A new object for each row keeps one row's cousin from carrying over to the next.
        DRelation relation;
        relation.SetRelative(row.relative);
        // A missing relative is passed on as -1, but a missing cousin must be left out, since
        // SetCousins would be told that there is one entry.
        if (row.cousin >= 0) relation.SetCousins(&row.cousin, 1);
        db->DefineRelation(row.id, &relation);
    }
    db->SetAllSupported();
    return SS_OK;
}
