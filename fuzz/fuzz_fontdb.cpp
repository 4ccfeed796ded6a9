// Arbitrary bytes as the font resource file: they become "KPL.kfd" in a private temporary
// working directory, the font database is built from it, and every lookup is checked against
// a model read from the same bytes by the file's rules (a damaged file gives the built-in font).
// The last input bytes, which the file's reader ignores as trailing data, also drive the
// supported-font operations.
#include <fuzzer/FuzzedDataProvider.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "foundation/DString.h"
#include "mapping/DFontRelation.h"
#include "mapping/DRelationalFontDB.h"

namespace {

// Feeds one input to the font database twice over, as its resource file and as a list of
// operations, and stops when the database and an independent model disagree. ReadModel parses the
// bytes into fonts, with BuiltIn as the replacement when they are rejected; CheckFonts then
// compares every lookup, also on a copied and an assigned database. After that, Support mirrors
// which fonts are supported and which answers are remembered, so each operation must be applied to
// both sides in the same order. The working directory is switched only around writing the file and
// building the first database.
struct Font {
    std::vector<std::string> names;
    long platform = DFontRelation::INDEPENDENT;
    long charSet = DFontRelation::ANSI;
    long family = DFontRelation::UNKNOWN;
    long macID = -1;
};

// The fonts a file holds; `valid` false when the database must fall back to the built-in font.
struct FileModel {
    bool valid = false;
    std::vector<Font> fonts;
};

// A forward cursor over bytes it does not own. A read that would pass the end returns false and
// leaves the position where it was.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Word(long& out) {
        if (pos_ + 2 > size_) return false;
        // Low byte first, then sign-extended: bytes 34 12 give 0x1234, and FF FF give -1. Callers
        // that need the unsigned value mask it themselves.
        out = static_cast<int16_t>(static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8)));
        pos_ += 2;
        return true;
    }
    bool Skip(size_t n) {
        if (pos_ + n > size_) return false;
        pos_ += n;
        return true;
    }
    const uint8_t* Here() const { return data_ + pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Unknown codes are not an error: they fall back to ANSI, and the font is kept.
long CharSetOf(long code) {
    switch (code) {
        case 1: return DFontRelation::ASCII;
        case 2: return DFontRelation::ANSI;
        case 3: return DFontRelation::WIN;
        case 4: return DFontRelation::MAC;
        case 5: return DFontRelation::SYMBOL;
        case 6: return DFontRelation::OEM;
        default: return DFontRelation::ANSI;
    }
}

// Codes without a case of their own, 1 and 4 among them, count as INDEPENDENT.
long PlatformOf(long code) {
    switch (code) {
        case 2: return DFontRelation::MACINTOSH;
        case 3: return DFontRelation::WINDOWS;
        case 5: return DFontRelation::DOS;
        default: return DFontRelation::INDEPENDENT;
    }
}

FileModel ReadModel(const uint8_t* data, size_t size) {
    FileModel model;
    Reader in(data, size);
    long dirs, fonts, ignored;
    // The header takes 12 bytes: two counts and 8 skipped bytes. The counts stay signed, so one
    // stored as 0x8000 or more is negative and rejects the file.
    if (!in.Word(dirs) || !in.Word(fonts) || !in.Skip(8) || dirs < 0 || fonts < 0) return model;
    // Directory entries of 12 bytes each are passed over unread; a file too short to hold them is
    // rejected.
    if (!in.Skip(static_cast<size_t>(dirs) * 12)) return model;
    for (long f = 0; f < fonts; ++f) {
        long recordSize, family, charSet, platform, macID, namesMinusOne;
        if (!in.Word(recordSize) || !in.Word(family) || !in.Word(charSet) || !in.Word(platform) ||
            !in.Word(macID) || !in.Word(namesMinusOne))
            return model;
        // Undoes the sign extension of Word: a stored FFFF becomes 65535 rather than -1 and fails
        // the upper size limit below. The family and the macID keep their sign.
        recordSize &= 0xFFFF;
        charSet &= 0xFFFF;
        platform &= 0xFFFF;
        namesMinusOne &= 0xFFFF;
        // The size includes the six words just read, which take 12 bytes, so 0 to 256 bytes of
        // names remain. The upper limit is what keeps the copy below inside the 256-byte area.
        if (recordSize < 12 || recordSize > 268) return model;
        const long nameBytes = recordSize - 12;
        if (namesMinusOne > nameBytes) return model;
        // Zero-filled, so whatever lies beyond the record's own names reads as terminators.
        uint8_t area[256] = {};
        // Taken before Skip moves the cursor past the names; the bytes are read only once Skip has
        // confirmed that they exist.
        const uint8_t* names = in.Here();
        if (!in.Skip(static_cast<size_t>(nameBytes))) return model;
        for (long i = 0; i < nameBytes; ++i) area[i] = names[i];
        Font font;
        font.platform = PlatformOf(platform);
        font.charSet = CharSetOf(charSet);
        font.family = family >= 1 && family <= 6 ? family : DFontRelation::UNKNOWN;
        font.macID = macID;
        long pos = 0;
        // Runs once more than the stored number, so each font has at least one name. Names the
        // area cannot supply come out empty: the three bytes A\B with a stored number of 2 give
        // "A", "B" and "".
        for (long n = 0; n <= namesMinusOne; ++n) {
            std::string name;
            while (pos < 256 && area[pos] != '\\' && area[pos] != 0) name += static_cast<char>(area[pos++]);
            ++pos;
            font.names.push_back(name);
        }
        model.fonts.push_back(font);
    }
    (void)ignored;
    // Set only after the last record has been read. An early return can leave some fonts in the
    // model, but the caller then replaces the whole model with BuiltIn.
    model.valid = true;
    return model;
}

// Leaves `valid` false on purpose of the lookup rule: IdOfName answers 0 for such a model without
// looking at its names. Platform and character set come from the defaults of Font.
FileModel BuiltIn() {
    FileModel model;
    Font courier;
    courier.names = {"Courier", "Courier New", "Courier New  (TT)", "Courier Regular"};
    courier.family = DFontRelation::MODERN;
    courier.macID = 23;
    model.fonts.push_back(courier);
    return model;
}

// Takes the length from the byte count instead of stopping at a zero byte, so embedded zeros and
// two-byte text are compared in full.
std::string Text(const DString& s) { return std::string(s.GetString(), static_cast<size_t>(const_cast<DString&>(s).GetNumberOfBytes())); }

// The supported fonts and remembered answers, as the database keeps them.
class Support {
public:
    // Keeps a reference, so the font vector must outlive this object and must not change size.
    // Each font starts as its own answer, meaning that all are supported.
    explicit Support(const std::vector<Font>& fonts) : fonts_(fonts), writer_(fonts.size()) {
        for (size_t i = 0; i < writer_.size(); ++i) writer_[i] = static_cast<long>(i);
    }
    // -1 marks a font that has neither been marked nor been given a remembered answer.
    void Clear() {
        for (long& w : writer_) w = -1;
    }
    void Mark(long id) {
        if (id >= 0 && id < Count()) writer_[static_cast<size_t>(id)] = id;
    }
    void Platform(long p) {
        for (long id = 0; id < Count(); ++id)
            if (fonts_[static_cast<size_t>(id)].platform == p) Mark(id);
    }
    // Gives the font's own entry if it has one, else the entry of the first similar font, looking
    // at the same platform first and at INDEPENDENT fonts second. The find is remembered, so
    // earlier questions can affect later ones: with only font 5 marked, asking for a similar font
    // 2 stores 5 there, and font 2 can then supply that 5 to others.
    long Related(long id) {
        if (id < 0 || id >= Count()) return 0;
        long& w = writer_[static_cast<size_t>(id)];
        if (w != -1) return w;
        const Font& f = fonts_[static_cast<size_t>(id)];
        for (int pass = 0; pass < 2; ++pass) {
            for (long c = 0; c < Count(); ++c) {
                const Font& g = fonts_[static_cast<size_t>(c)];
                const bool family = g.family == f.family || f.family == DFontRelation::DONTCARE;
                const bool platform = pass == 0 ? g.platform == f.platform : g.platform == DFontRelation::INDEPENDENT;
                // The font asked about cannot match itself, since its own entry is -1 at this
                // point.
                if (family && platform && g.charSet == f.charSet && writer_[static_cast<size_t>(c)] != -1) {
                    w = writer_[static_cast<size_t>(c)];
                    return w;
                }
            }
        }
        // The fallback is not stored, so a font marked later can still become the answer for this
        // ID.
        return 0;
    }
    long Count() const { return static_cast<long>(fonts_.size()); }

private:
    const std::vector<Font>& fonts_;
    std::vector<long> writer_;
};

// The font ID a name gives: the first font that carries it; 0 when none does, and always 0
// for the built-in font, whose names are not looked up.
long IdOfName(const FileModel& model, const std::string& name) {
    if (!model.valid) return 0;
    for (size_t id = 0; id < model.fonts.size(); ++id)
        for (const std::string& n : model.fonts[id].names)
            if (n == name) return static_cast<long>(id);
    return 0;
}

// Unlike IdOfName, this searches the built-in font too. The first font with the number wins, and 0
// is also the answer when none has it.
long IdOfMac(const FileModel& model, long mac) {
    for (size_t id = 0; id < model.fonts.size(); ++id)
        if (model.fonts[id].macID == mac) return static_cast<long>(id);
    return 0;
}

void CheckFonts(DRelationalFontDB& db, const FileModel& model) {
    const long count = static_cast<long>(model.fonts.size());
    FUZZ_CHECK(db.GetLastID() == count - 1);
    // Starts one below the first ID and ends one past the last, so both outer edges are asked for
    // and must give no relation and an empty name.
    for (long id = -1; id <= count; ++id) {
        DFontRelation* rel = db.GetFontRelation(id);
        if (id < 0 || id >= count) {
            FUZZ_CHECK(rel == nullptr);
            FUZZ_CHECK(Text(db.GetFontName(id)).empty());
            continue;
        }
        const Font& f = model.fonts[static_cast<size_t>(id)];
        FUZZ_CHECK(rel != nullptr);
        FUZZ_CHECK(rel->GetPlatform() == f.platform && rel->GetCharSet() == f.charSet &&
                   rel->GetFamily() == f.family && rel->GetMacID() == f.macID);
        FUZZ_CHECK(rel->GetNumNames() == static_cast<long>(f.names.size()));
        for (size_t n = 0; n < f.names.size(); ++n) {
            FUZZ_CHECK(rel->GetNames()[n].GetType() == TYPE_WIN_ANSI);
            FUZZ_CHECK(Text(rel->GetNames()[n]) == f.names[n]);
            FUZZ_CHECK(rel->HasName(DString(f.names[n])));
            const long byName = db.GetFontID(DString(f.names[n]));
            // Compared with the model's first holder of the name, not with `id`: when fonts 1 and
            // 3 share a name, asking for it while checking font 3 must give 1.
            FUZZ_CHECK(byName == IdOfName(model, f.names[n]));
            FUZZ_CHECK(db.GetFontRelation(DString(f.names[n])) == db.GetFontRelation(byName));
        }
        FUZZ_CHECK(Text(db.GetFontName(id)) == f.names[0]);
        FUZZ_CHECK(Text(rel->GetName()) == f.names[0]);
        FUZZ_CHECK(db.GetFontID(f.macID) == IdOfMac(model, f.macID));
        std::unique_ptr<DRelation> clone(rel->Clone());
        DFontRelation* copy = dynamic_cast<DFontRelation*>(clone.get());
        FUZZ_CHECK(copy != nullptr && copy->GetNumNames() == rel->GetNumNames());
    }
    // With no fonts at all, the fallback ID 0 has no relation behind it either.
    if (count == 0) FUZZ_CHECK(db.GetFontRelation(DString("Arial")) == nullptr);
}

// Names to ask for: every name of the file, in each string type, and some others.
std::vector<DString> Queries(const FileModel& model, FuzzedDataProvider& ops) {
    std::vector<DString> names;
    for (const Font& f : model.fonts)
        for (const std::string& n : f.names) names.push_back(DString(n));
    names.push_back(DString(ops.ConsumeRandomLengthString(16)));
    names.push_back(DString("Courier"));
    names.push_back(DString(""));
    // Fixed before the loop, because the loop appends to the same vector and must not go on to
    // convert its own additions.
    const size_t plain = names.size();
    for (size_t i = 0; i < plain && i < 8; ++i) {
        DString other = names[i];
        other.SetType(static_cast<long>(i % 7));
        names.push_back(other);
    }
    return names;
}

std::string g_dir;
int g_home = -1;  // the working directory the fuzzer was started in

// The file has to go first, as rmdir removes only an empty directory.
void RemoveDir() {
    std::remove((g_dir + "/KPL.kfd").c_str());
    rmdir(g_dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A writable array, not a literal pointer: mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/ssmodel_fuzz_fontdb_XXXXXX";
    // An open descriptor still leads back after chdir, which a relative path would not.
    g_home = open(".", O_RDONLY | O_DIRECTORY);
    if (g_home < 0 || mkdtemp(dir) == nullptr) {
        std::perror("font database fuzzer: private working directory");
        std::abort();
    }
    g_dir = dir;
    // Registered only once the directory exists and g_dir holds its name, which RemoveDir needs.
    std::atexit(RemoveDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The database reads the file from the working directory: the private one, only while
    // it is built, so that the fuzzer's own paths stay relative to where it was started.
    FUZZ_CHECK(chdir(g_dir.c_str()) == 0);
    {
        std::FILE* file = std::fopen("KPL.kfd", "wb");
        FUZZ_CHECK(file != nullptr);
        FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
        // Closing flushes the bytes to disk, so it must happen before the database below reads the
        // file.
        std::fclose(file);
    }
    FileModel model = ReadModel(data, size);
    if (!model.valid) model = BuiltIn();

    // Must stand between chdir and fchdir, since its constructor looks for KPL.kfd in the current
    // directory.
    DRelationalFontDB db;
    FUZZ_CHECK(fchdir(g_home) == 0);
    CheckFonts(db, model);
    {
        DRelationalFontDB copy(db);
        CheckFonts(copy, model);
        // Built after the return to the starting directory, so it does not read the private file;
        // the assignment has to replace all it holds.
        DRelationalFontDB assigned;
        assigned = db;
        CheckFonts(assigned, model);
    }

    // Reads the same bytes again. The provider takes numbers from the end of the data and strings
    // from the front, which is why trailing bytes can steer the operations without altering the
    // fonts.
    FuzzedDataProvider ops(data, size);
    const std::vector<DString> names = Queries(model, ops);
    Support support(model.fonts);
    const long count = support.Count();
    for (int step = 0; step < 24 && ops.remaining_bytes() > 0; ++step) {
        switch (ops.ConsumeIntegralInRange<int>(0, 8)) {
            case 0: {
                const long id = ops.ConsumeIntegralInRange<long>(-1, count);
                FUZZ_CHECK(db.GetRelatedID(id) == support.Related(id));
                break;
            }
            case 1: {
                const DString& name = names[ops.ConsumeIntegralInRange<size_t>(0, names.size() - 1)];
                DString asked(name);
                const long id = db.GetFontID(asked);
                FUZZ_CHECK(asked == name);  // the caller's string is not changed
                DString ansi(name);
                ansi.SetType(TYPE_WIN_ANSI);
                FUZZ_CHECK(id == IdOfName(model, Text(ansi)) || count == 0);
                // Called once and kept: Related may store an answer, just as the database may, and
                // the checks below all refer to this one result.
                const long related = support.Related(id);
                FUZZ_CHECK(db.GetRelatedID(asked) == related);
                // With no fonts the related ID is 0, which is not below the count, so the expected
                // name is empty.
                const std::string relatedName = related < count ? model.fonts[static_cast<size_t>(related)].names[0] : "";
                FUZZ_CHECK(Text(db.GetRelatedName(asked)) == relatedName);
                FUZZ_CHECK(Text(db.GetRelatedName(id)) == relatedName);
                break;
            }
            case 2: {
                const DString& name = names[ops.ConsumeIntegralInRange<size_t>(0, names.size() - 1)];
                FUZZ_CHECK(db.WriterSupported(name) == 0x00220000);
                DString ansi(name);
                ansi.SetType(TYPE_WIN_ANSI);
                // A name that no font carries maps to ID 0, so the model marks font 0 in that
                // case.
                support.Mark(IdOfName(model, Text(ansi)));
                break;
            }
            case 3: {
                const long id = ops.ConsumeIntegralInRange<long>(-1, count);
                db.WriterSupported(id);
                support.Mark(id);
                break;
            }
            case 4: {
                const long p = ops.ConsumeIntegralInRange<long>(-1, 4);
                const long status = db.PlatformSupported(p);
                // The drawn range goes one past each end, so -1 and 4 exercise the refusal, after
                // which the model stays unchanged.
                FUZZ_CHECK(status == (p < 0 || p > 3 ? 0x0022061A : 0x00220000));
                if (p >= 0 && p <= 3) support.Platform(p);
                break;
            }
            case 5:
                FUZZ_CHECK(db.MacFontsSupported() == 0x00220000);
                // Cleared first because the call replaces the earlier selection, remembered
                // answers included, instead of adding to it.
                support.Clear();
                support.Platform(DFontRelation::MACINTOSH);
                support.Platform(DFontRelation::INDEPENDENT);
                break;
            case 6:
                FUZZ_CHECK(db.WinFontsSupported() == 0x00220000);
                support.Clear();
                support.Platform(DFontRelation::WINDOWS);
                support.Platform(DFontRelation::INDEPENDENT);
                break;
            case 7:
                db.ClearSupported();
                support.Clear();
                break;
            case 8: {
                fuzz::Indent indent;
                db.DumpData(fuzz::NullDump(), ops.ConsumeIntegralInRange<long>(0, 1), indent.get());
                for (long id = 0; id < count; ++id) db.GetFontRelation(id)->DumpData(fuzz::NullDump(), 1, indent.get());
                break;
            }
        }
    }
    return 0;
}
