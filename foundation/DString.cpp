// DString: storage, construction, assignment, conversion, comparison, counting and dump.
// Character access and editing live in DStringEdit.cpp.
#include "foundation/DString.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <type_traits>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "foundation/Cp932.h"
#include "foundation/DCharMapPkg.h"
#include "foundation/StringTypes.h"

namespace {

using WideText = std::basic_string<unsigned short>;

// Units shown per line of a string dump.
constexpr std::size_t kDumpGroup = 20;

// The units of a 0-terminated wide text, terminator excluded.
WideText WideFrom(const unsigned short* s) {
    // Precondition: s is not null and ends in a 0 unit. Each caller tests for null before calling.
    const unsigned short* end = s;
    while (*end != 0) ++end;
    return WideText(s, end);
}

// Lexicographic order of two texts, units compared unsigned; the shorter prefix first.
template <class Text>
bool Less(const Text& a, const Text& b) {
    using Unit = typename Text::value_type;
    using UnsignedUnit = std::make_unsigned_t<Unit>;
    // The cast matters where char is signed: byte 0x80 would otherwise be negative and sort before
    // 0x7F instead of after it.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](Unit x, Unit y) {
        return static_cast<UnsignedUnit>(x) < static_cast<UnsignedUnit>(y);
    });
}

// The dump's printable form of a byte: the byte with bit 7 cleared when that is printable,
// else '.'.
char Printable(unsigned value) {
    // For example 0xC1 becomes 0x41 and shows as 'A', while 0x8A becomes 0x0A, a control code, and
    // shows as '.'.
    const unsigned seven = value & 0x7Fu;
    return (seven >= 0x20u && seven < 0x7Fu) ? static_cast<char>(seven) : '.';
}

// A reference whose address is null stands for an absent string; reading the address
// through a volatile keeps the compiler from assuming it is never null.
bool IsAbsent(const void* address) {
    const void* volatile seen = address;
    return seen == nullptr;
}

}  // namespace

DString::DString() : type_(TYPE_WIN_ANSI) {}

// A null pointer becomes an empty text, because constructing a std::string from null is undefined.
DString::DString(const char* s) : narrow_(s != nullptr ? s : ""), type_(TYPE_WIN_ANSI) {}

DString::DString(const unsigned short* s) : type_(TYPE_UNICODE) {
    // A null pointer still gives a Unicode string, only an empty one.
    if (s != nullptr) wide_ = WideFrom(s);
}

// Unlike the pointer constructors, this one keeps zero bytes inside the text, as the length comes
// from the std::string.
DString::DString(std::string s) : narrow_(std::move(s)), type_(TYPE_WIN_ANSI) {}

// Only the buffer that type_ selects is copied; the other one starts empty in the new string.
DString::DString(const DString& other) : type_(other.type_) {
    if (type_ == TYPE_UNICODE) {
        wide_ = other.wide_;
    } else {
        narrow_ = other.narrow_;
    }
}

DString::~DString() = default;

DString& DString::operator=(const DString& other) {
    if (IsAbsent(&other) || &other == this) {
        // Assigning a string to itself keeps its authoritative buffer and empties the other.
        if (&other == this) {
            // The inactive buffer can still hold text here, since SetString and SetWideString each
            // fill one buffer and leave the other untouched.
            if (type_ == TYPE_UNICODE) {
                narrow_.clear();
            } else {
                wide_.clear();
            }
        }
        return *this;
    }
    // The type is taken over first, because it decides which of the two buffers is copied and
    // which is emptied.
    type_ = other.type_;
    if (type_ == TYPE_UNICODE) {
        wide_ = other.wide_;
        narrow_.clear();
    } else {
        narrow_ = other.narrow_;
        wide_.clear();
    }
    return *this;
}

DString& DString::operator=(const char* s) {
    if (s == nullptr) return *this;
    narrow_ = s;
    wide_.clear();
    type_ = TYPE_WIN_ANSI;
    return *this;
}

DString& DString::operator=(const unsigned short* s) {
    if (s == nullptr) return *this;
    wide_ = WideFrom(s);
    narrow_.clear();
    type_ = TYPE_UNICODE;
    return *this;
}

DString& DString::operator=(std::string s) {
    // An empty std::string leaves text and type unchanged, whereas the const char* overload given
    // "" does empty the text.
    if (s.empty()) return *this;
    narrow_ = std::move(s);
    wide_.clear();
    type_ = TYPE_WIN_ANSI;
    return *this;
}

// Returns other's text in this string's type. The conversion works on a local copy, since SetType
// rewrites the string it is called on and other must stay as it is.
DString DString::ConvertedCopy(const DString& other) const {
    DString copy;
    copy = other;
    if (copy.type_ != type_) {
        DCharMapPkg pkg;
        pkg.SetDstType(type_);
        copy.SetType(&pkg);
    }
    return copy;
}

DString& DString::operator+=(const DString& other) {
    if (IsAbsent(&other)) return *this;
    // The separate copy also makes appending a string to itself work, and the result keeps this
    // string's type whatever type other has.
    const DString copy = ConvertedCopy(other);
    if (type_ == TYPE_UNICODE) {
        wide_ += copy.wide_;
    } else {
        narrow_ += copy.narrow_;
    }
    return *this;
}

DString& DString::operator+=(const char* s) {
    if (s == nullptr) return *this;
    // The temporary is an ANSI string, so the operator above converts it when this string has
    // another type.
    return *this += DString(s);
}

DString& DString::operator+=(const unsigned short* s) {
    if (s == nullptr) return *this;
    return *this += DString(s);
}

DString& DString::operator+=(std::string s) {
    if (s.empty()) return *this;
    return *this += DString(std::move(s));
}

bool DString::operator==(const DString& other) const {
    if (IsAbsent(&other)) return false;
    // No conversion takes place here: equal text in two different types compares unequal. IsEqual
    // is the comparison that converts.
    if (type_ != other.type_) return false;
    return type_ == TYPE_UNICODE ? wide_ == other.wide_ : narrow_ == other.narrow_;
}

bool DString::operator!=(const DString& other) const { return !(*this == other); }

bool DString::operator<(const DString& other) const {
    // Strings of different types have no order: both < and > give false while != gives true, so
    // mixed types do not suit a sorted container.
    if (IsAbsent(&other) || type_ != other.type_) return false;
    return type_ == TYPE_UNICODE ? Less(wide_, other.wide_) : Less(narrow_, other.narrow_);
}

bool DString::operator>(const DString& other) const {
    if (IsAbsent(&other) || type_ != other.type_) return false;
    return type_ == TYPE_UNICODE ? Less(other.wide_, wide_) : Less(other.narrow_, narrow_);
}

bool DString::IsEqual(const DString& other) {
    if (IsAbsent(&other)) return false;
    if (&other == this) return true;
    // other is converted to this string's type, never the reverse, and neither string is changed
    // by the comparison.
    return ConvertedCopy(other) == *this;
}

long DString::GetType() const { return type_; }

long DString::SetString(const char* s, long type) {
    if (s == nullptr) return SSR_NULL_ARG_ERR;
    // The arguments are checked before anything is stored, so a refused call changes neither the
    // type nor the text.
    if (type < TYPE_WIN_ANSI || type > TYPE_SHIFT_JIS) return SSR_BAD_STRING_TYPE;
    type_ = type;
    narrow_ = s;
    return 0;
}

long DString::SetWideString(const unsigned short* s, long type) {
    if (s == nullptr) return SSR_NULL_ARG_ERR;
    // Wide text can only be Unicode; a call with another type is refused and leaves the string as
    // it was.
    if (type != TYPE_UNICODE) return SSR_BAD_STRING_TYPE;
    type_ = TYPE_UNICODE;
    wide_ = WideFrom(s);
    return 0;
}

// Returns the narrow buffer as it stands, without conversion. The pointer is valid only until that
// buffer is next changed, for instance by an assignment or a converting getter.
const char* DString::GetString() const { return narrow_.c_str(); }

const unsigned short* DString::GetWideString() const { return wide_.c_str(); }

// Converts the string in place to the package's destination type, which must be a narrow one
// because the result goes into narrow_. The source type set in the package is overwritten with
// this string's own.
void DString::ConvertNarrow(DCharMapPkg& pkg) {
    pkg.SetSrcType(type_);
    std::string mapped;
    // The status is not examined: a failed mapping delivers an empty text.
    if (type_ == TYPE_UNICODE) {
        pkg.MapCharString(&wide_, &mapped);
    } else {
        pkg.MapCharString(&narrow_, &mapped);
    }
    // The type changes only after the mapping, since the old value selects the buffer that is
    // read. The result is built in a separate text because narrow_ may itself be the source.
    type_ = pkg.GetDstType();
    narrow_ = std::move(mapped);
    wide_.clear();
}

// Reads narrow_ without looking at the type, so the string must not be Unicode already; both
// callers make sure by calling it only when the type differs from the requested Unicode.
void DString::ConvertWide(DCharMapPkg& pkg) {
    pkg.SetSrcType(type_);
    WideText mapped;
    pkg.MapCharString(&narrow_, &mapped);
    type_ = TYPE_UNICODE;
    wide_ = std::move(mapped);
    narrow_.clear();
}

const char* DString::GetString(long type) {
    if (type == TYPE_UNICODE) {
        // Unicode text lives in the wide buffer: convert there; the narrow buffer is then empty.
        GetWideString(type);
        return narrow_.c_str();
    }
    // Asking for another type converts the string itself: type_ changes for later calls too, and
    // pointers obtained earlier from either buffer become stale. Asking for the current type costs
    // nothing.
    if (type_ != type) {
        DCharMapPkg pkg;
        pkg.SetDstType(type);
        ConvertNarrow(pkg);
    }
    return narrow_.c_str();
}

const unsigned short* DString::GetWideString(long type) {
    // GetString and GetWideString hand over to each other only for the types the other handles
    // directly, so the calls cannot go round in a circle.
    if (type != TYPE_UNICODE) {
        // Text of a narrow type lives in the narrow buffer; the wide buffer is then empty.
        GetString(type);
        return wide_.c_str();
    }
    if (type_ != type) {
        DCharMapPkg pkg;
        pkg.SetDstType(type);
        ConvertWide(pkg);
    }
    return wide_.c_str();
}

const char* DString::GetString(DCharMapPkg* pkg) {
    // Without a package there is nothing to convert with, so the narrow buffer is returned as it
    // is.
    if (pkg == nullptr) return narrow_.c_str();
    if (pkg->GetDstType() == TYPE_UNICODE) {
        GetWideString(pkg);
        return narrow_.c_str();
    }
    // The package is used only when the types differ; otherwise neither the string nor the
    // caller's package is touched.
    if (type_ != pkg->GetDstType()) ConvertNarrow(*pkg);
    return narrow_.c_str();
}

const unsigned short* DString::GetWideString(DCharMapPkg* pkg) {
    if (pkg == nullptr) return wide_.c_str();
    if (pkg->GetDstType() != TYPE_UNICODE) {
        GetString(pkg);
        return wide_.c_str();
    }
    if (type_ != pkg->GetDstType()) ConvertWide(*pkg);
    return wide_.c_str();
}

// The converting getters do the work and their pointers are dropped. The 0 returned says nothing
// about the mapping, whose status ConvertNarrow and ConvertWide do not pass on.
long DString::SetType(long type) {
    if (type != TYPE_UNICODE) {
        GetString(type);
    } else {
        GetWideString(type);
    }
    return 0;
}

long DString::SetType(DCharMapPkg* pkg) {
    if (pkg == nullptr) return SSR_NULL_ARG_ERR;
    if (pkg->GetDstType() != TYPE_UNICODE) {
        GetString(pkg);
    } else {
        GetWideString(pkg);
    }
    return 0;
}

long DString::GetNumberOfChars() {
    if (type_ == TYPE_UNICODE) return static_cast<long>(wide_.size());
    // This count can be -1, for text that is invalid in code page 932, so callers have to test the
    // sign before using it as a length.
    if (type_ == TYPE_SHIFT_JIS) return ssmodel_detail::Cp932CountChars(narrow_.data(), narrow_.size());
    return static_cast<long>(narrow_.size());
}

long DString::GetNumberOfBytes() {
    // Each wide unit takes two bytes, so three units give 6. The terminator is not counted.
    if (type_ == TYPE_UNICODE) return static_cast<long>(2 * wide_.size());
    return static_cast<long>(narrow_.size());
}

// Clears the active buffer and keeps the type, so an emptied Unicode string is still Unicode.
void DString::Empty() {
    if (type_ == TYPE_UNICODE) {
        wide_.clear();
    } else {
        narrow_.clear();
    }
}

void DString::DumpData(std::ofstream& out, long depth, char* indent) {
    ssmodel_detail::WriteHeading(out, depth, indent, "*** DString ***\n", "DString:\n");
    {
        // The inner block ends both indent scopes before the closing line is written after it.
        ssmodel_detail::IndentScope fields(indent, depth);
        out << indent << "Number of Bytes:  " << GetNumberOfBytes() << "\n";
        out << indent << "Number of Characters:  " << GetNumberOfChars() << "\n";
        out << indent << "String Type: " << ssmodel_detail::StringTypeName(type_) << "\n";
        out << indent << "String Dump:\n";
        ssmodel_detail::IndentScope text(indent, depth + 1);
        if (type_ == TYPE_UNICODE) {
            DumpString(out, wide_.c_str(), indent);
        } else {
            DumpString(out, narrow_.c_str(), indent);
        }
    }
    ssmodel_detail::WriteTopClosing(out, depth, indent, ssmodel_detail::kTopClosingAngled);
}

namespace {

// How many units of `text` a dump of `count` characters shows: this string's own buffer is
// shown up to its length, any other text never past its first terminator. A count of -1
// (Shift-JIS text invalid for code page 932) shows every byte available.
template <class Unit>
std::size_t DumpLength(const Unit* text, long count, const std::basic_string<Unit>& own) {
    if (text == nullptr) return 0;
    // The address tells whether this is the string's own buffer. Its length is known, so zero
    // units inside the text are shown instead of ending the dump.
    if (text == own.c_str()) {
        // The smaller of the two lengths is taken, so the dump cannot run past the end of the
        // buffer.
        return count < 0 ? own.size() : std::min<std::size_t>(static_cast<std::size_t>(count), own.size());
    }
    std::size_t n = 0;
    while ((count < 0 || n < static_cast<std::size_t>(count)) && text[n] != 0) ++n;
    return n;
}

void BeginHex(std::ostream& out) {
    // Naming the mask clears the other number bases first; setting hex alone could leave dec set
    // beside it.
    out.setf(std::ios::hex, std::ios::basefield);
    out.fill('0');
    out.setf(std::ios::right, std::ios::adjustfield);
}

void EndHex(std::ostream& out) {
    out.unsetf(std::ios::basefield);
    out.unsetf(std::ios::adjustfield);
}

// The width has to be given for each byte, because a stream resets it after one output. With the
// fill set by BeginHex, 10 is written as 0x0a.
void HexByte(std::ostream& out, unsigned value) { out << "0x" << std::setw(2) << (value & 0xFFu) << " "; }

}  // namespace

void DString::DumpString(std::ofstream& out, const char* text, char* indent) {
    const std::size_t n = DumpLength(text, GetNumberOfChars(), narrow_);
    BeginHex(out);
    // Bytes are written 20 to a line, so 45 bytes give lines of 20, 20 and 5. The line break goes
    // before every group except the first, and EndLine follows the last.
    for (std::size_t group = 0; group < n; group += kDumpGroup) {
        if (group > 0) out << '\n';
        out << indent;
        const std::size_t end = std::min(group + kDumpGroup, n);
        for (std::size_t i = group; i < end; ++i) HexByte(out, static_cast<unsigned char>(text[i]));
    }
    ssmodel_detail::EndLine(out);
    out << indent << "Cell Content: ";
    for (std::size_t group = 0; group < n; group += kDumpGroup) {
        const std::size_t end = std::min(group + kDumpGroup, n);
        for (std::size_t i = group; i < end; ++i) out << Printable(static_cast<unsigned char>(text[i]));
        out << "\n";
    }
    EndHex(out);
}

void DString::DumpString(std::ofstream& out, const unsigned short* text, char* indent) {
    const std::size_t n = DumpLength(text, GetNumberOfChars(), wide_);
    BeginHex(out);
    for (std::size_t group = 0; group < n; group += kDumpGroup) {
        if (group > 0) out << '\n';
        out << indent;
        for (std::size_t i = group; i < group + kDumpGroup; ++i) {
            if (i < n) {
                // The high byte comes first, whatever the machine's byte order: unit 0x3042 is
                // written as 0x30 0x42.
                HexByte(out, static_cast<unsigned>(text[i]) >> 8);
                HexByte(out, text[i]);
            } else {
                out << "     ";
            }
        }
    }
    ssmodel_detail::EndLine(out);
    out << indent << "Cell Content: ";
    for (std::size_t group = 0; group < n; group += kDumpGroup) {
        const std::size_t end = std::min(group + kDumpGroup, n);
        for (std::size_t i = group; i < end; ++i) {
            // Each unit gives two characters, one per byte, so 0x3042 appears as "0B".
            out << Printable(static_cast<unsigned>(text[i]) >> 8) << Printable(text[i] & 0xFFu);
        }
        out << "\n";
    }
    EndHex(out);
}

std::ostream& operator<<(std::ostream& out, const DString& s) {
    if (s.GetType() != TYPE_UNICODE) return out << s.GetString();
    // Conversion changes the string it is called on, so a copy is converted and s keeps its
    // Unicode text. The output ends at the first zero byte, as it goes through a C string.
    DString narrow(s);
    return out << narrow.GetString(TYPE_WIN_ANSI);
}
