// Text attributes: flags, size, underline, colour, font index, equality, dump and the
// underline fallback table.
#include "format/DTextAttr.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "mapping/DRelation.h"

namespace {

// The default character size.
constexpr double kDefaultPoints = 8.0;

// The dump names of the underline kinds, by value.
const char* const kUnderlineNames[] = {
    "NONE",
    "SINGLE",
    "DOUBLE",
    "SINGLE_ACCOUNTING",
    "DOUBLE_ACCOUNTING",
    "WIDE_UNDERLINE",
};

// The flags the dump shows, in order, with their texts (outline and shadow are not shown).
struct FlagName {
    unsigned long flag;
    const char* text;
};
// Superscript and subscript come last and carry no separator, as their setters keep at most one of
// them on. Bold, italic and superscript together give "BOLD, ITALIC, SUPERSCRIPT".
const FlagName kShownFlags[] = {
    {DTextAttr::BOLD, "BOLD, "},
    {DTextAttr::ITALIC, "ITALIC, "},
    {DTextAttr::STRIKETHROUGH, "STRIKETHROUGH, "},
    {DTextAttr::SUPERSCRIPT, "SUPERSCRIPT"},
    {DTextAttr::SUBSCRIPT, "SUBSCRIPT"},
};

// The underline fallback table: kinds 1 to 5 and the kind each falls back to.
struct UnderlineRelation {
    long id;
    long relative;  // -1: none
};
// The rows form chains: DOUBLE_ACCOUNTING falls back to DOUBLE, that to SINGLE, and SINGLE to
// nothing. NONE has no row because SetUpRelationalDB makes it the default.
const UnderlineRelation kUnderlineRelations[] = {
    {DTextAttr::SINGLE, -1},
    {DTextAttr::DOUBLE, DTextAttr::SINGLE},
    {DTextAttr::SINGLE_ACCOUNTING, DTextAttr::SINGLE},
    {DTextAttr::DOUBLE_ACCOUNTING, DTextAttr::DOUBLE},
    {DTextAttr::WIDE_UNDERLINE, DTextAttr::DOUBLE},
};

// A fresh copy of a colour, registered with the source's palette; null for null.
std::unique_ptr<DColor> CopyColor(const DColor* source) {
    if (source == nullptr) return nullptr;
    std::unique_ptr<DColor> copy(new DColor);
    copy->Copy(source);
    return copy;
}

}  // namespace

// A twip is a twentieth of a point, so the 8 point default is stored as 160 twips. The font index
// starts at -1, dumped as UNDEFINED, and the colour starts unset.
DTextAttr::DTextAttr() : flags_(0), size_(DTwip::PointsToTwips(kDefaultPoints)), underline_(NONE), font_(-1) {}

// The colour is owned through a unique_ptr, so it needs a copy of its own; the other fields are
// plain member copies.
DTextAttr::DTextAttr(const DTextAttr& other)
    : DFormat(other),
      flags_(other.flags_),
      size_(other.size_),
      underline_(other.underline_),
      color_(CopyColor(other.color_.get())),
      font_(other.font_) {}

DTextAttr& DTextAttr::operator=(const DTextAttr& other) {
    if (this != &other) {
        // The colour is copied before anything is assigned: if the allocation throws, this object
        // still has all its old values.
        std::unique_ptr<DColor> color = CopyColor(other.color_.get());
        DFormat::operator=(other);
        flags_ = other.flags_;
        size_ = other.size_;
        underline_ = other.underline_;
        color_ = std::move(color);
        font_ = other.font_;
    }
    return *this;
}

DTextAttr::~DTextAttr() = default;

// Flags are bits that are switched on without touching the others, so a mask of several bits also
// works.
long DTextAttr::SetFlag(unsigned long flag) {
    flags_ |= flag;
    return SS_OK;
}

long DTextAttr::ClearFlag(unsigned long flag) {
    flags_ &= ~flag;
    return SS_OK;
}

// For a mask of several bits this is true as soon as one of them is set.
bool DTextAttr::HasFlag(unsigned long flag) const { return (flags_ & flag) != 0; }

long DTextAttr::SetBold() { return SetFlag(BOLD); }
long DTextAttr::SetNoBold() { return ClearFlag(BOLD); }
long DTextAttr::SetItalic() { return SetFlag(ITALIC); }
long DTextAttr::SetNoItalic() { return ClearFlag(ITALIC); }
long DTextAttr::SetStrikethrough() { return SetFlag(STRIKETHROUGH); }
long DTextAttr::SetNoStrikethrough() { return ClearFlag(STRIKETHROUGH); }

long DTextAttr::SetSuperscript() {
    // Superscript and subscript exclude each other, so the opposite bit is dropped first. Turning
    // superscript off later does not bring subscript back.
    ClearFlag(SUBSCRIPT);
    return SetFlag(SUPERSCRIPT);
}

long DTextAttr::SetNoSuperscript() { return ClearFlag(SUPERSCRIPT); }

long DTextAttr::SetSubscript() {
    ClearFlag(SUPERSCRIPT);
    return SetFlag(SUBSCRIPT);
}

long DTextAttr::SetNoSubscript() { return ClearFlag(SUBSCRIPT); }
long DTextAttr::SetOutline() { return SetFlag(OUTLINE); }
long DTextAttr::SetNoOutline() { return ClearFlag(OUTLINE); }
long DTextAttr::SetShadow() { return SetFlag(SHADOW); }
long DTextAttr::SetNoShadow() { return ClearFlag(SHADOW); }

bool DTextAttr::IsBold() const { return HasFlag(BOLD); }
bool DTextAttr::IsItalic() const { return HasFlag(ITALIC); }
bool DTextAttr::IsStrikethrough() const { return HasFlag(STRIKETHROUGH); }
bool DTextAttr::IsSuperscript() const { return HasFlag(SUPERSCRIPT); }
bool DTextAttr::IsSubscript() const { return HasFlag(SUBSCRIPT); }
bool DTextAttr::IsOutline() const { return HasFlag(OUTLINE); }
bool DTextAttr::IsShadow() const { return HasFlag(SHADOW); }

bool DTextAttr::IsUnderline() const { return underline_ != NONE; }

long DTextAttr::SetUnderline(long underline) {
    // Stored without a range check, which is why DumpData tests the value before using it as an
    // array index.
    underline_ = underline;
    return SS_OK;
}

long DTextAttr::GetUnderline() const { return underline_; }

// Asks the database for the kind related to the stored one, following the relations that
// SetUpRelationalDB defines. The stored underline stays as it is; a null database gives -1.
long DTextAttr::GetUnderline(DRelationalDB* db) const {
    if (db == nullptr) return -1;
    return db->GetRelatedID(underline_);
}

long DTextAttr::SetSize(const DTwip* size) {
    if (size == nullptr) return SS_OK;
    // Negative sizes become 0, so -20 twips is stored as 0. A null size keeps the current one.
    if (size->GetTwips() < 0) {
        size_.SetTwips(0);
    } else {
        size_.Copy(size);
    }
    return SS_OK;
}

// Points at the member itself: it is valid only as long as this object lives, and changes made
// through it change this object.
DTwip* DTextAttr::GetSize() { return &size_; }

const DTwip* DTextAttr::GetSize() const { return &size_; }

long DTextAttr::SetColor(const DColor* color) {
    if (color == nullptr) return SS_OK;
    // An existing DColor is reused, so pointers handed out by GetColor stay valid when the colour
    // changes. Passing null keeps the current colour.
    if (!color_) color_.reset(new DColor);
    color_->Copy(color);
    return SS_OK;
}

// Null until a colour has been set; the object keeps ownership.
DColor* DTextAttr::GetColor() { return color_.get(); }

const DColor* DTextAttr::GetColor() const { return color_.get(); }

long DTextAttr::SetFont(long font) {
    font_ = font;
    return SS_OK;
}

long DTextAttr::GetFont() const { return font_; }

bool DTextAttr::IsEqual(const DFormat* other) {
    const DTextAttr* attr = dynamic_cast<const DTextAttr*>(other);
    if (attr == nullptr) return false;
    // These fields and the colour are also what GetEqualityKey hashes. A field compared in one
    // place and not the other could give equal records different keys, so change both together.
    if (flags_ != attr->flags_ || size_.GetTwips() != attr->size_.GetTwips() ||
        underline_ != attr->underline_ || font_ != attr->font_) {
        return false;
    }
    const DColor* mine = color_.get();
    const DColor* theirs = attr->color_.get();
    // Each colour belongs to one object, so equal pointers mean that both are unset or that the
    // object is compared with itself.
    if (mine == theirs) return true;
    if (mine == nullptr) return false;
    return mine->IsEqual(theirs);
}

void DTextAttr::DumpData(std::ofstream& out, long depth, char* indent) {
    using namespace ssmodel_detail;
    WriteRecordHeader(out, indent, "<<** TextAttr Data : **>>\n");
    {
        IndentScope scope(indent, depth);
        out << indent << "Text Size : ";
        size_.DumpData(out, scope.Depth(), indent);
        EndLine(out);

        out << indent << "Underline : ";
        // The names are indexed by value, so this range must match the entries of kUnderlineNames;
        // a new kind needs a name there too.
        if (underline_ >= NONE && underline_ <= WIDE_UNDERLINE) {
            out << kUnderlineNames[underline_];
        } else {
            WriteIllegalValue(out, "underline");
        }
        EndLine(out);

        out << indent << "Flags : ";
        for (const FlagName& shown : kShownFlags) {
            if (HasFlag(shown.flag)) out << shown.text;
        }
        EndLine(out);

        if (color_) {
            out << indent << "Text ";
            color_->DumpData(out, scope.Depth(), indent);
        } else {
            out << indent << "**Text Color Object is Undefined\n";
        }

        out << indent << "Font ID : ";
        if (font_ == -1) {
            out << indent << "UNDEFINED";
        } else {
            out << font_;
        }
        EndLine(out);
        DumpFormatData(out, scope.Depth(), indent);
    }
    WriteRecordClosing(out, indent);
}

DTextAttr* DTextAttr::Clone() const {
    DTextAttr* clone = new DTextAttr;
    // The new object has no colour yet, so a source without one yields a clone without one.
    clone->Copy(this);
    return clone;
}

long DTextAttr::Copy(const DFormat* source) {
    const DTextAttr* attr = dynamic_cast<const DTextAttr*>(source);
    // Null, a record of another class and the object itself all change nothing and still return
    // SS_OK.
    if (attr == nullptr || attr == this) return SS_OK;
    flags_ = attr->flags_;
    size_ = attr->size_;
    underline_ = attr->underline_;
    font_ = attr->font_;
    // SetColor copies into a DColor owned by this object, so the two records do not share one.
    SetColor(attr->color_.get());
    DFormat::Copy(source);
    return SS_OK;
}

long DTextAttr::SetUpRelationalDB(DRelationalDB* db) {
    // Unlike the setters above, a missing argument is reported as an error here.
    if (db == nullptr) return SSR_NULL_ARG;
    db->SetLastID(WIDE_UNDERLINE);
    db->SetDefault(NONE);
    // Each row of the table becomes one relation: ID 2, DOUBLE, is defined with SINGLE as its
    // relative. A new underline kind needs a row, and the last ID set above must cover it.
    for (const UnderlineRelation& row : kUnderlineRelations) {
        DRelation relation;
        relation.SetRelative(row.relative);
        db->DefineRelation(row.id, &relation);
    }
    db->SetAllSupported();
    return SS_OK;
}
