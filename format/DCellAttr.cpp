// Cell attributes: fields, background colour, equality, copy, dump and the alignment table.
#include "format/DCellAttr.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "mapping/DRelation.h"

namespace {

// Bit 0 of the wrap word: the text wraps.
constexpr unsigned long kWrapBit = 0x1;

// The lock value that means locked.
constexpr long kLocked = 1;

// The last ID of the alignment database, and the ID whose only relation is a cousin.
constexpr long kLastAlignment = DCellAttr::BOTTOM;
constexpr long kUnnamedVertical = 8;

// The dump names of the horizontal alignments, by value.
const char* const kHorizontalNames[] = {
    "LEFT",
    "CENTER",
    "RIGHT",
    "FILL",
    "GENERAL",
    "JUSTIFY",
};

// A fresh copy of a colour, registered with the source's palette; null for null.
std::unique_ptr<DColor> CopyColor(const DColor* source) {
    if (source == nullptr) return nullptr;
    std::unique_ptr<DColor> copy(new DColor);
    copy->Copy(source);
    return copy;
}

}  // namespace

// The lock starts at -1, which is neither locked nor an explicit 0, though DumpData prints both as
// OFF. The background colour starts absent.
DCellAttr::DCellAttr()
    : alignment_(GENERAL),
      verticalAlignment_(BOTTOM),
      wrap_(0),
      rotation_(0),
      orientation_(HORIZONTAL),
      lock_(-1) {}

DCellAttr::DCellAttr(const DCellAttr& other)
    : DFormat(other),
      bgColor_(CopyColor(other.bgColor_.get())),
      alignment_(other.alignment_),
      verticalAlignment_(other.verticalAlignment_),
      wrap_(other.wrap_),
      rotation_(other.rotation_),
      orientation_(other.orientation_),
      lock_(other.lock_) {}

DCellAttr& DCellAttr::operator=(const DCellAttr& other) {
    if (this != &other) {
        // The colour is copied before any member changes, so a failed allocation leaves this
        // record untouched, and the old colour's palette use is given back only after the new one
        // has been counted.
        std::unique_ptr<DColor> color = CopyColor(other.bgColor_.get());
        DFormat::operator=(other);
        bgColor_ = std::move(color);
        alignment_ = other.alignment_;
        verticalAlignment_ = other.verticalAlignment_;
        wrap_ = other.wrap_;
        rotation_ = other.rotation_;
        orientation_ = other.orientation_;
        lock_ = other.lock_;
    }
    return *this;
}

DCellAttr::~DCellAttr() = default;

// Like the other plain setters here, it stores the value unchecked and returns SS_OK. Values
// without a name come to light in DumpData, which writes them as illegal.
long DCellAttr::SetAlignment(long alignment) {
    alignment_ = alignment;
    return SS_OK;
}

long DCellAttr::SetVerticalAlignment(long alignment) {
    verticalAlignment_ = alignment;
    return SS_OK;
}

long DCellAttr::SetRotation(long rotation) {
    rotation_ = rotation;
    return SS_OK;
}

long DCellAttr::SetOrientation(long orientation) {
    orientation_ = orientation;
    return SS_OK;
}

long DCellAttr::SetLock(long lock) {
    lock_ = lock;
    return SS_OK;
}

long DCellAttr::GetAlignment() const { return alignment_; }

long DCellAttr::GetVerticalAlignment() const { return verticalAlignment_; }

long DCellAttr::GetRotation() const { return rotation_; }

long DCellAttr::GetOrientation() const { return orientation_; }

long DCellAttr::GetLock() const { return lock_; }

// Returns what the database relates to the stored alignment, or -1 without a database. The stored
// value stays as set. The vertical overload works the same way, and SetUpRelationalDB defines one
// ID range, 0 to BOTTOM, for such lookups.
long DCellAttr::GetAlignment(DRelationalDB* db) const {
    if (db == nullptr) return -1;
    return db->GetRelatedID(alignment_);
}

long DCellAttr::GetVerticalAlignment(DRelationalDB* db) const {
    if (db == nullptr) return -1;
    return db->GetRelatedID(verticalAlignment_);
}

// Changes bit 0 alone and keeps the rest of the word: 0x6 becomes 0x7, and SetNoWrap turns 0x7
// back into 0x6. IsEqual compares the whole word, not just this bit.
long DCellAttr::SetWrap() {
    wrap_ |= kWrapBit;
    return SS_OK;
}

long DCellAttr::SetNoWrap() {
    wrap_ &= ~kWrapBit;
    return SS_OK;
}

bool DCellAttr::IsWrap() const { return (wrap_ & kWrapBit) != 0; }

// Null leaves the present background in place. Otherwise the colour object is created once and
// then updated in place, so pointers from GetBGColor stay valid. The status of DColor::Copy is not
// passed on.
long DCellAttr::SetBGColor(const DColor* color) {
    if (color == nullptr) return SS_OK;
    if (!bgColor_) bgColor_.reset(new DColor);
    bgColor_->Copy(color);
    return SS_OK;
}

DColor* DCellAttr::GetBGColor() { return bgColor_.get(); }

const DColor* DCellAttr::GetBGColor() const { return bgColor_.get(); }

// Compares this class's own fields and the background, not the DFormat part. Null or another
// record type gives false.
bool DCellAttr::IsEqual(const DFormat* other) {
    const DCellAttr* attr = dynamic_cast<const DCellAttr*>(other);
    if (attr == nullptr) return false;
    if (alignment_ != attr->alignment_ || verticalAlignment_ != attr->verticalAlignment_ ||
        rotation_ != attr->rotation_ || orientation_ != attr->orientation_ || wrap_ != attr->wrap_ ||
        lock_ != attr->lock_) {
        return false;
    }
    const DColor* mine = bgColor_.get();
    const DColor* theirs = attr->bgColor_.get();
    // Two absent backgrounds are equal. If only one is absent the result is false, either from the
    // next test or from DColor::IsEqual, which rejects null.
    if (mine == theirs) return true;
    if (mine == nullptr) return false;
    return mine->IsEqual(theirs);
}

void DCellAttr::DumpData(std::ofstream& out, long depth, char* indent) {
    using namespace ssmodel_detail;
    WriteRecordHeader(out, indent, "<<** CellAttr Data : **>>\n");
    {
        // The scope covers the fields and the DFormat part; its closing brace comes before the
        // record's closing line is written.
        IndentScope scope(indent, depth);
        out << indent << "Horizontal Alignment : ";
        // Guards the index into kHorizontalNames, which has entries for 0 to 5 only.
        if (alignment_ >= LEFT && alignment_ <= JUSTIFY) {
            out << kHorizontalNames[alignment_];
        } else {
            WriteIllegalValue(out, "hAlignment");
        }
        EndLine(out);

        out << indent << "Vertical Alignment : ";
        switch (verticalAlignment_) {
            case TOP: out << "TOP"; break;
            case VERTICAL_CENTER: out << "CENTER"; break;
            case BOTTOM: out << "BOTTOM"; break;
            default: WriteIllegalValue(out, "vAlignment"); break;
        }
        EndLine(out);

        out << indent << "Orientation : ";
        switch (orientation_) {
            case HORIZONTAL: out << "HORIZONTAL"; break;
            case VERTICAL: out << "VERTICAL"; break;
            default: WriteIllegalValue(out, "orientation"); break;
        }
        EndLine(out);

        out << indent << "Rotation : " << rotation_;
        EndLine(out);
        out << indent << "Wrap : " << (IsWrap() ? "ON" : "OFF");
        EndLine(out);
        // Only the value 1 prints ON; the initial -1 and 0 both print OFF.
        out << indent << "Locked: " << (lock_ == kLocked ? "ON" : "OFF");
        EndLine(out);

        if (bgColor_) {
            // The colour writes no indent of its own and starts with "Color : ", so the finished
            // line begins with "Background Color : ".
            out << indent << "Background ";
            bgColor_->DumpData(out, scope.Depth(), indent);
        } else {
            out << indent << "**Background Color Object is Undefined\n";
        }
        DumpFormatData(out, scope.Depth(), indent);
    }
    WriteRecordClosing(out, indent);
}

DCellAttr* DCellAttr::Clone() const {
    DCellAttr* clone = new DCellAttr;
    clone->Copy(this);
    return clone;
}

// Null, another record type and the record itself all return SS_OK with nothing copied, so the
// status does not show whether a copy took place. DBorder::Copy, in contrast, reports the first
// two as SSR_NULL_ARG.
long DCellAttr::Copy(const DFormat* source) {
    const DCellAttr* attr = dynamic_cast<const DCellAttr*>(source);
    if (attr == nullptr || attr == this) return SS_OK;
    alignment_ = attr->alignment_;
    verticalAlignment_ = attr->verticalAlignment_;
    rotation_ = attr->rotation_;
    orientation_ = attr->orientation_;
    wrap_ = attr->wrap_;
    lock_ = attr->lock_;
    // A source without a background leaves this record's background in place, whereas operator=
    // drops it. For Clone the two come to the same, since a new record has none.
    SetBGColor(attr->bgColor_.get());
    DFormat::Copy(source);
    return SS_OK;
}

// Defines every ID from 0 to BOTTOM, with GENERAL as the default. All but one get an empty
// relation, so they name no substitute of their own.
long DCellAttr::SetUpRelationalDB(DRelationalDB* db) {
    if (db == nullptr) return SSR_NULL_ARG;
    db->SetLastID(kLastAlignment);
    db->SetDefault(GENERAL);
    for (long id = 0; id <= kLastAlignment; ++id) {
        DRelation relation;
        if (id == kUnnamedVertical) {
            // SetCousins takes a pointer and a count, so the single cousin needs a variable whose
            // address can be passed.
            const long cousin = BOTTOM;
            relation.SetCousins(&cousin, 1);
        }
        db->DefineRelation(id, &relation);
    }
    db->SetAllSupported();
    return SS_OK;
}
