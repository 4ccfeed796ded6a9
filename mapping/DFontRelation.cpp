// The relation of one font: its names and the attributes fonts are matched by.
#include "mapping/DFontRelation.h"

#include <new>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

namespace {

// The names the dump prints, indexed by value.
const char* const kPlatformNames[] = {
    "INDEPENDENT",
    "MACINTOSH",
    "WINDOWS",
    "DOS",
};
const char* const kCharSetNames[] = {
    "ASCII",
    "ANSI",
    "MAC",
    "WIN",
    "OEM",
    "SYMBOL",
};
const char* const kFamilyNames[] = {
    "UNKNOWN",
    "DONTCARE",
    "DECORATIVE",
    "MODERN",
    "ROMAN",
    "SCRIPT",
    "SWISS",
};

// N is deduced from the array, so the bound follows the table when names are added. With the four
// platform names, 3 gives "DOS" while 4 and -1 give null, which DumpData turns into its error
// text.
template <size_t N>
const char* NameOf(const char* const (&names)[N], long value) {
    return value >= 0 && value < static_cast<long>(N) ? names[value] : nullptr;
}

// A reference whose address is null stands for an absent string; reading the address
// through a volatile keeps the compiler from assuming it is never null.
bool IsAbsent(const void* address) {
    const void* volatile seen = address;
    return seen == nullptr;
}

}  // namespace

DFontRelation::DFontRelation() = default;

DFontRelation::~DFontRelation() = default;

// The base constructor copies the cousins, relative and writer relation; SetNames then builds a
// separate name array, so neither object depends on the other's lifetime.
DFontRelation::DFontRelation(const DFontRelation& other)
    : DRelation(other),
      platform_(other.platform_),
      charSet_(other.charSet_),
      macID_(other.macID_),
      family_(other.family_) {
    SetNames(other.names_.get(), other.numNames_);
}

DFontRelation& DFontRelation::operator=(const DFontRelation& other) {
    if (this != &other) Copy(&other);
    return *this;
}

// A refused value leaves platform_ as it was; SetCharSet and SetFamily work the same way with
// their own codes.
long DFontRelation::SetPlatform(long p) {
    if (p < INDEPENDENT || p > DOS) return SSR_BAD_PLATFORM;
    platform_ = p;
    return 0;
}

long DFontRelation::SetCharSet(long c) {
    if (c < ASCII || c > SYMBOL) return SSR_BAD_CHARSET;
    charSet_ = c;
    return SS_OK;
}

long DFontRelation::SetFamily(long f) {
    if (f < DONTCARE || f > SWISS) return SSR_BAD_FAMILY;
    family_ = f;
    return SS_OK;
}

// Takes any value without a check; -1 is the one DumpData prints as UNDEFINED.
long DFontRelation::SetMacID(long id) {
    macID_ = id;
    return SS_OK;
}

long DFontRelation::GetPlatform() const { return platform_; }

long DFontRelation::GetCharSet() const { return charSet_; }

long DFontRelation::GetFamily() const { return family_; }

long DFontRelation::GetMacID() const { return macID_; }

// Replaces the whole list with copies of the strings. A count of 0 with a non-null pointer empties
// the list, but a null pointer is refused even when the count is 0.
long DFontRelation::SetNames(const DString* names, long count) {
    if (count < 0) return SSR_NEGATIVE_COUNT;
    if (names == nullptr) return SSR_NULL_ARG;
    // The relation's own array is left alone whatever the count says, so passing it with a smaller
    // count does not shorten the list.
    if (names == names_.get()) return SS_OK;
    std::unique_ptr<DString[]> copy;
    if (count > 0) {
        copy = std::make_unique<DString[]>(static_cast<size_t>(count));
        for (long i = 0; i < count; ++i) copy[i] = names[i];
    }
    // The old array is released only here, after every string has been copied, so an exception
    // during copying leaves the previous names and count intact.
    names_ = std::move(copy);
    numNames_ = count;
    return SS_OK;
}

const DString* DFontRelation::GetNames() const { return names_.get(); }

long DFontRelation::GetNumNames() const { return numNames_; }

// Compares with each name in turn through DString::IsEqual and stops at the first match; a
// relation without names gives false.
bool DFontRelation::HasName(const DString& name) const {
    if (IsAbsent(&name)) return false;
    for (long i = 0; i < numNames_; ++i) {
        if (names_[i].IsEqual(name)) return true;
    }
    return false;
}

// The first name stands for the font. The result is returned by value, so it stays valid after
// SetNames replaces the array.
DString DFontRelation::GetName() { return numNames_ > 0 ? names_[0] : DString(); }

long DFontRelation::Copy(const DFontRelation* other) {
    if (other == nullptr) return SSR_NULL_ARG;
    if (other == this) return SS_OK;
    DRelation::Copy(other);
    // These fields are assigned directly, not through the setters, so a value the setters would
    // refuse carries over as it is.
    platform_ = other->platform_;
    charSet_ = other->charSet_;
    macID_ = other->macID_;
    family_ = other->family_;
    SetNames(other->names_.get(), other->numNames_);
    return SS_OK;
}

// A literal nullptr matches this overload exactly and gets the same code as a null pointer
// variable passed to the other one.
long DFontRelation::Copy(std::nullptr_t) { return SSR_NULL_ARG; }

// Returns null when the object itself cannot be allocated; otherwise the caller owns the result.
DRelation* DFontRelation::Clone() const {
    DFontRelation* clone = new (std::nothrow) DFontRelation();
    if (clone != nullptr) clone->Copy(this);
    return clone;
}

// The base part comes first and uses indent; the lines written here carry none.
void DFontRelation::DumpData(std::ofstream& out, long depth, char* indent) {
    using ssmodel_detail::EndLine;
    DRelation::DumpData(out, depth, indent);
    out << "Names (" << numNames_ << "): ";
    for (long i = 0; i < numNames_; ++i) out << names_[i] << ", ";
    EndLine(out);

    const char* platform = NameOf(kPlatformNames, platform_);
    out << "Platform : " << (platform != nullptr ? platform : "** Error !! invalid platform value");
    EndLine(out);
    const char* charSet = NameOf(kCharSetNames, charSet_);
    out << "CharSet : " << (charSet != nullptr ? charSet : "** Error !! invalid charSet value");
    EndLine(out);
    const char* family = NameOf(kFamilyNames, family_);
    out << "Family : " << (family != nullptr ? family : "** Error !! invalid family value");
    EndLine(out);
    out << "Mac ID : ";
    if (macID_ == -1) {
        out << "UNDEFINED";
    } else {
        out << macID_;
    }
    EndLine(out);
}
