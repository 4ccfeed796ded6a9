// The font database: fonts read from the font resource file, looked up by name and
// Macintosh number, and resolved to the fonts a writer supports.
#include "mapping/DRelationalFontDB.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "SSStatus.h"

namespace {

// The font resource file, looked for in the working directory.
const char kFontResourceFile[] = "KPL.kfd";

// The bytes of a record before its names, and the room for its names.
constexpr long kRecordHeaderSize = 12;
constexpr long kNameAreaSize = 256;

// A code of the file and the value it stands for.
struct CodeValue {
    unsigned short code;
    long value;
};

// Character-set codes of a record; any other code gives ANSI.
const CodeValue kCharSetCodes[] = {
    {1, DFontRelation::ASCII},
    {2, DFontRelation::ANSI},
    {3, DFontRelation::WIN},
    {4, DFontRelation::MAC},
    {5, DFontRelation::SYMBOL},
    {6, DFontRelation::OEM},
};

// Platform codes of a record; any other code gives INDEPENDENT.
const CodeValue kPlatformCodes[] = {
    {2, DFontRelation::MACINTOSH},
    {3, DFontRelation::WINDOWS},
    {5, DFontRelation::DOS},
};

template <size_t N>
long ValueOf(const CodeValue (&table)[N], unsigned short code, long otherwise) {
    for (const CodeValue& entry : table) {
        if (entry.code == code) return entry.value;
    }
    return otherwise;
}

// A reference whose address is null stands for an absent string; reading the address
// through a volatile keeps the compiler from assuming it is never null.
bool IsAbsent(const void* address) {
    const void* volatile seen = address;
    return seen == nullptr;
}

}  // namespace

// One font record of the file, with room for exactly 256 name bytes.
struct DRelationalFontDB::kplFont {
    unsigned short size = 0;
    short family = 0;
    unsigned short charSet = 0;
    unsigned short platform = 0;
    short macID = 0;
    unsigned short nameCountMinusOne = 0;
    unsigned char names[kNameAreaSize] = {};
};

DRelationalFontDB::DRelationalFontDB() {
    SetDefault(0);
    namePkg_.SetDstType(TYPE_WIN_ANSI);
    if (SSReason(ReadInFontResource()) == SSReason(SSR_FONT_RESOURCE)) BuildBuiltInFont();
}

DRelationalFontDB::~DRelationalFontDB() = default;

DRelationalFontDB::DRelationalFontDB(const DRelationalFontDB& other) = default;

DRelationalFontDB& DRelationalFontDB::operator=(const DRelationalFontDB& other) = default;

void DRelationalFontDB::BuildBuiltInFont() {
    SetLastID(0);
    DFontRelation courier;
    courier.SetCharSet(DFontRelation::ANSI);
    courier.SetFamily(DFontRelation::MODERN);
    courier.SetMacID(23);
    courier.SetPlatform(DFontRelation::INDEPENDENT);
    const DString names[] = {"Courier", "Courier New", "Courier New  (TT)", "Courier Regular"};
    courier.SetNames(names, 4);
    DefineRelation(0, &courier);
    SetAllSupported();
}

short DRelationalFontDB::GetWord(std::istream& in) {
    unsigned char bytes[2] = {0, 0};
    in.read(reinterpret_cast<char*>(bytes), 2);
    return static_cast<short>(static_cast<unsigned short>(bytes[0] | (bytes[1] << 8)));
}

long DRelationalFontDB::GetLong(std::istream& in) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    in.read(reinterpret_cast<char*>(bytes), 4);
    const unsigned long value = static_cast<unsigned long>(bytes[0]) | (static_cast<unsigned long>(bytes[1]) << 8) |
                                (static_cast<unsigned long>(bytes[2]) << 16) |
                                (static_cast<unsigned long>(bytes[3]) << 24);
    // Sign-extend the 32-bit value.
    return value >= 0x80000000UL ? static_cast<long>(value) - 0x100000000L : static_cast<long>(value);
}

void DRelationalFontDB::GetString(std::istream& in, unsigned char* const buf, long n) {
    if (n > 0) in.read(reinterpret_cast<char*>(buf), n);
}

long DRelationalFontDB::ReadInFontResource() {
    std::ifstream in(kFontResourceFile, std::ios::binary);
    if (!in.is_open()) return SSR_FONT_RESOURCE;

    // The file comes from outside the library, so nothing it announces is trusted: every
    // count and size is checked against the format and against the bytes actually present.
    // A file that is shorter than its counts announce, has a negative count, gives a record
    // size outside 12 to 268, or announces more names than its record can hold is rejected
    // as a whole, as if it could not be opened: the database then holds the built-in font
    // rather than part of a damaged file.
    const long directoryCount = GetWord(in);
    const long fontCount = GetWord(in);
    GetLong(in);
    GetLong(in);
    if (!in || directoryCount < 0 || fontCount < 0) return SSR_FONT_RESOURCE;
    for (long i = 0; i < directoryCount && in; ++i) {
        GetWord(in);
        GetWord(in);
        GetLong(in);
        GetLong(in);
    }
    if (!in) return SSR_FONT_RESOURCE;

    std::vector<kplFont> records;
    for (long i = 0; i < fontCount; ++i) {
        kplFont record;
        record.size = static_cast<unsigned short>(GetWord(in));
        record.family = GetWord(in);
        record.charSet = static_cast<unsigned short>(GetWord(in));
        record.platform = static_cast<unsigned short>(GetWord(in));
        record.macID = GetWord(in);
        record.nameCountMinusOne = static_cast<unsigned short>(GetWord(in));
        if (!in) return SSR_FONT_RESOURCE;
        if (record.size < kRecordHeaderSize || record.size > kRecordHeaderSize + kNameAreaSize)
            return SSR_FONT_RESOURCE;
        const long nameBytes = record.size - kRecordHeaderSize;
        // Every name but the last ends in a byte of the name area.
        if (static_cast<long>(record.nameCountMinusOne) > nameBytes) return SSR_FONT_RESOURCE;
        GetString(in, record.names, nameBytes);
        if (!in) return SSR_FONT_RESOURCE;
        records.push_back(record);
    }
    in.close();

    EnterFontData(records.data(), static_cast<long>(records.size()));
    return SS_OK;
}

long DRelationalFontDB::EnterFontData(kplFont* records, long count) {
    if (records == nullptr) return SSR_NULL_ARG;
    if (count < 0) return SSR_BAD_COUNT;
    SetLastID(count - 1);
    for (long id = 0; id < count; ++id) {
        const kplFont& record = records[id];
        DFontRelation font;
        font.SetPlatform(ValueOf(kPlatformCodes, record.platform, DFontRelation::INDEPENDENT));
        font.SetCharSet(ValueOf(kCharSetCodes, record.charSet, DFontRelation::ANSI));
        font.SetFamily(record.family);  // a code outside 1 to 6 is refused and leaves UNKNOWN
        font.SetMacID(record.macID);

        const long nameCount = static_cast<long>(record.nameCountMinusOne) + 1;
        std::vector<DString> names(static_cast<size_t>(nameCount));
        RecognizeFontNames(names.data(), records[id].names, nameCount);
        font.SetNames(names.data(), nameCount);
        for (const DString& name : names) nameMap_.emplace(name, id);  // the first font keeps a name

        font.SetWriterRelation(id);
        DefineRelation(id, &font);
    }
    return SS_OK;
}

long DRelationalFontDB::RecognizeFontNames(DString* names, unsigned char* const data, long count) {
    if (names == nullptr) return SSR_NULL_ARG;
    if (count < 0) return SSR_BAD_COUNT;
    long pos = 0;
    for (long n = 0; n < count; ++n) {
        const long start = pos;
        while (pos < kNameAreaSize && data[pos] != '\\' && data[pos] != '\0') ++pos;
        if (start < kNameAreaSize) {
            names[n] = std::string(reinterpret_cast<const char*>(data) + start, static_cast<size_t>(pos - start));
        } else {
            names[n] = DString();
        }
        ++pos;  // past the stopping byte
        if (pos > kNameAreaSize) pos = kNameAreaSize;
    }
    return SS_OK;
}

long DRelationalFontDB::GetFontID(const DString& name) const {
    if (IsAbsent(&name)) return GetDefault();
    DString key(name);
    key.SetType(&namePkg_);
    const auto found = nameMap_.find(key);
    return found != nameMap_.end() ? found->second : GetDefault();
}

long DRelationalFontDB::GetFontID(long macID) const {
    for (long id = 0; id <= GetLastID(); ++id) {
        const DFontRelation* font = GetFontRelation(id);
        if (font != nullptr && font->GetMacID() == macID) return id;
    }
    return GetDefault();
}

DString DRelationalFontDB::GetFontName(long id) {
    DFontRelation* font = GetFontRelation(id);
    return font != nullptr ? font->GetName() : DString();
}

DFontRelation* DRelationalFontDB::GetFontRelation(const DString& name) const {
    return GetFontRelation(GetFontID(name));
}

DFontRelation* DRelationalFontDB::GetFontRelation(long id) const {
    return dynamic_cast<DFontRelation*>(GetRelation(id));
}

long DRelationalFontDB::GetRelatedID(long id) {
    DFontRelation* font = GetFontRelation(id);
    if (font == nullptr) return GetDefault();
    if (font->GetWriterRelation() != -1) return font->GetWriterRelation();

    // First a supported font on the font's own platform, then one that is platform-independent.
    for (int pass = 0; pass < 2; ++pass) {
        const long platform = pass == 0 ? font->GetPlatform() : static_cast<long>(DFontRelation::INDEPENDENT);
        for (long c = 0; c <= GetLastID(); ++c) {
            const DFontRelation* candidate = GetFontRelation(c);
            if (candidate == nullptr) continue;
            const bool familyFits =
                candidate->GetFamily() == font->GetFamily() || font->GetFamily() == DFontRelation::DONTCARE;
            if (familyFits && candidate->GetPlatform() == platform && candidate->GetCharSet() == font->GetCharSet() &&
                candidate->GetWriterRelation() != -1) {
                font->SetWriterRelation(candidate->GetWriterRelation());
                return font->GetWriterRelation();
            }
        }
    }
    return GetDefault();
}

long DRelationalFontDB::GetRelatedID(const DString& name) { return GetRelatedID(GetFontID(name)); }

DString DRelationalFontDB::GetRelatedName(long id) { return GetFontName(GetRelatedID(id)); }

DString DRelationalFontDB::GetRelatedName(const DString& name) { return GetFontName(GetRelatedID(GetFontID(name))); }

long DRelationalFontDB::WriterSupported(const DString& name) {
    if (IsAbsent(&name)) return SSR_NULL_ARG;
    DRelationalDB::WriterSupported(GetFontID(name));
    return SS_OK;
}

long DRelationalFontDB::PlatformSupported(long p) {
    if (p < DFontRelation::INDEPENDENT || p > DFontRelation::DOS) return SSR_BAD_PLATFORM;
    for (long id = 0; id <= GetLastID(); ++id) {
        const DFontRelation* font = GetFontRelation(id);
        if (font != nullptr && font->GetPlatform() == p) DRelationalDB::WriterSupported(id);
    }
    return SS_OK;
}

long DRelationalFontDB::MacFontsSupported() {
    ClearSupported();
    PlatformSupported(DFontRelation::MACINTOSH);
    PlatformSupported(DFontRelation::INDEPENDENT);
    return SS_OK;
}

long DRelationalFontDB::WinFontsSupported() {
    ClearSupported();
    PlatformSupported(DFontRelation::WINDOWS);
    PlatformSupported(DFontRelation::INDEPENDENT);
    return SS_OK;
}
