// Font relations and the font database: the built-in font, a font resource file written by
// the test, name and Macintosh-number lookups, the two passes of font resolution, the
// platform operations, damaged files, and the dumps.
#include "mapping/DFontRelation.h"
#include "mapping/DRelationalFontDB.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KfdBytes.h"
#include "SSStatus.h"
#include "TestUtil.h"
#include "foundation/DString.h"

namespace {

using kfdtest::Record;

// File codes of a font record.
enum { F_DONTCARE = 1, F_DECORATIVE = 2, F_MODERN = 3, F_ROMAN = 4, F_SCRIPT = 5, F_SWISS = 6 };
// These are the numbers stored in the file, not those of DFontRelation: C_OEM is 6, a value
// SetCharSet refuses. The reader therefore has to translate a code before storing it.
enum { C_ASCII = 1, C_ANSI = 2, C_WIN = 3, C_MAC = 4, C_SYMBOL = 5, C_OEM = 6 };
// The numbering has no 4 and puts DOS at 5, while DFontRelation::SetPlatform takes 0 to 3.
enum { P_INDEPENDENT = 1, P_MAC = 2, P_WIN = 3, P_DOS = 5 };

// A font without names returns a null array, which is fine here because the count of 0 keeps the
// loop from touching it.
std::vector<std::string> NamesOf(const DFontRelation& font) {
    std::vector<std::string> names;
    for (long i = 0; i < font.GetNumNames(); ++i) names.emplace_back(font.GetNames()[i].GetString());
    return names;
}

// The string comes in by value, so asking for the Windows ANSI form works on a copy, and results
// returned by value can be passed directly.
std::string Text(DString s) { return s.GetString(TYPE_WIN_ANSI); }

// --- DFontRelation ---

TEST(FontRelation, Defaults) {
    DFontRelation font;
    EXPECT_EQ(font.GetPlatform(), DFontRelation::INDEPENDENT);
    EXPECT_EQ(font.GetCharSet(), DFontRelation::ANSI);
    EXPECT_EQ(font.GetFamily(), DFontRelation::UNKNOWN);
    EXPECT_EQ(font.GetMacID(), -1);
    EXPECT_EQ(font.GetNumNames(), 0);
    // With no names the array is null, yet GetName below still returns a usable empty string, so
    // its callers need no check for an unnamed font.
    EXPECT_EQ(font.GetNames(), nullptr);
    EXPECT_EQ(font.GetWriterRelation(), -1);
    DString name = font.GetName();
    EXPECT_EQ(name.GetType(), TYPE_WIN_ANSI);
    EXPECT_STREQ(name.GetString(), "");
}

// The table tests both ends of each range and the values just outside: platforms 0 to 3, character
// sets up to 5, families 1 to 6. A refused value must leave the earlier one in place.
TEST(FontRelation, SettersAcceptTheirRangeAndRefuseTheRest) {
    struct Case {
        const char* what;
        long (DFontRelation::*set)(long);
        long (DFontRelation::*get)() const;
        long value;
        long status;
        bool stored;
    };
    const Case cases[] = {
        {"platform 0", &DFontRelation::SetPlatform, &DFontRelation::GetPlatform, 0, 0, true},
        {"platform 3", &DFontRelation::SetPlatform, &DFontRelation::GetPlatform, 3, 0, true},
        {"platform 4", &DFontRelation::SetPlatform, &DFontRelation::GetPlatform, 4, SSR_BAD_PLATFORM, false},
        {"platform -1", &DFontRelation::SetPlatform, &DFontRelation::GetPlatform, -1, SSR_BAD_PLATFORM, false},
        {"charset 0", &DFontRelation::SetCharSet, &DFontRelation::GetCharSet, 0, SS_OK, true},
        {"charset 5", &DFontRelation::SetCharSet, &DFontRelation::GetCharSet, 5, SS_OK, true},
        {"charset 6", &DFontRelation::SetCharSet, &DFontRelation::GetCharSet, 6, SSR_BAD_CHARSET, false},
        {"family 1", &DFontRelation::SetFamily, &DFontRelation::GetFamily, 1, SS_OK, true},
        {"family 6", &DFontRelation::SetFamily, &DFontRelation::GetFamily, 6, SS_OK, true},
        {"family 0", &DFontRelation::SetFamily, &DFontRelation::GetFamily, 0, SSR_BAD_FAMILY, false},
        {"family 7", &DFontRelation::SetFamily, &DFontRelation::GetFamily, 7, SSR_BAD_FAMILY, false},
        {"mac id 23", &DFontRelation::SetMacID, &DFontRelation::GetMacID, 23, SS_OK, true},
    };
    for (const Case& c : cases) {
        DFontRelation font;
        // Reading the value first gives the refused cases something to compare with, without
        // repeating the defaults in the table.
        const long before = (font.*c.get)();
        EXPECT_EQ((font.*c.set)(c.value), c.status) << c.what;
        EXPECT_EQ((font.*c.get)(), c.stored ? c.value : before) << c.what;
    }
}

TEST(FontRelation, SetNamesCopiesRefusesAndKeepsItsOwnArray) {
    DFontRelation font;
    DString names[] = {"Arial", "Helvetica"};
    // Both refusals must happen before the font changes, as the count of 0 below confirms.
    EXPECT_EQ(font.SetNames(names, -1), SSR_NEGATIVE_COUNT);
    EXPECT_EQ(font.SetNames(nullptr, 1), SSR_NULL_ARG);
    EXPECT_EQ(font.GetNumNames(), 0);

    EXPECT_EQ(font.SetNames(names, 2), SS_OK);
    // Changing the caller's array after the call shows that the names were copied, not referenced.
    names[0] = "Changed";
    EXPECT_EQ(NamesOf(font), (std::vector<std::string>{"Arial", "Helvetica"}));
    // The font receives its own array as the source. SetNames must copy the names before it
    // releases the old array, or it would read freed memory.
    EXPECT_EQ(font.SetNames(font.GetNames(), font.GetNumNames()), SS_OK);
    EXPECT_EQ(NamesOf(font), (std::vector<std::string>{"Arial", "Helvetica"}));
    EXPECT_EQ(Text(font.GetName()), "Arial");

    // A count of 0 is valid even with a non-null array and removes the names.
    EXPECT_EQ(font.SetNames(names, 0), SS_OK);
    EXPECT_EQ(font.GetNumNames(), 0);
    EXPECT_EQ(Text(font.GetName()), "");
}

// A wide and a narrow string with the same text count as equal, but case matters: "chicago"
// doesn't match "Chicago".
TEST(FontRelation, HasNameComparesAcrossStringTypes) {
    DFontRelation font;
    const DString names[] = {"Geneva", "Chicago"};
    font.SetNames(names, 2);
    // The closing 0 is required, because the DString constructor gets just a pointer and has no
    // other way to find the end.
    const unsigned short wide[] = {'C', 'h', 'i', 'c', 'a', 'g', 'o', 0};
    EXPECT_TRUE(font.HasName(DString("Chicago")));
    EXPECT_TRUE(font.HasName(DString(wide)));
    EXPECT_FALSE(font.HasName(DString("chicago")));
    EXPECT_FALSE(font.HasName(DString("Monaco")));
}

// Copy has two forms. Given a DFontRelation it takes over the whole font; given a DRelation it
// takes the relation part alone. The static type of the object and of the argument decides which
// one runs, so a cast can silently drop the names and codes.
TEST(FontRelation, CopyCloneAndCopyThroughTheBase) {
    DFontRelation source;
    const DString names[] = {"Palatino", "Palatino Roman"};
    source.SetNames(names, 2);
    source.SetPlatform(DFontRelation::MACINTOSH);
    source.SetCharSet(DFontRelation::MAC);
    source.SetFamily(DFontRelation::ROMAN);
    source.SetMacID(16);
    const long cousins[] = {4, 5};
    source.SetCousins(cousins, 2);
    source.SetRelative(2);
    source.SetWriterRelation(9);

    DFontRelation copied;
    EXPECT_EQ(copied.Copy(nullptr), SSR_NULL_ARG);
    EXPECT_EQ(copied.Copy(static_cast<const DFontRelation*>(nullptr)), SSR_NULL_ARG);
    EXPECT_EQ(copied.Copy(&source), SS_OK);
    // Copying a font onto itself must succeed and keep its contents; the loop below checks that
    // the names are still there.
    EXPECT_EQ(copied.Copy(&copied), SS_OK);
    // Clone returns a base pointer that the caller owns. The cast shows that the object behind it
    // is a whole DFontRelation and not a bare relation.
    std::unique_ptr<DRelation> cloned(source.Clone());
    auto* clone = dynamic_cast<DFontRelation*>(cloned.get());
    ASSERT_NE(clone, nullptr);
    DFontRelation constructed(source);

    for (DFontRelation* font : {&copied, clone, &constructed}) {
        EXPECT_EQ(NamesOf(*font), (std::vector<std::string>{"Palatino", "Palatino Roman"}));
        // Equal names in a different array: each font must own its names, or destroying one would
        // leave another with a dangling pointer.
        EXPECT_NE(font->GetNames(), source.GetNames());
        EXPECT_EQ(font->GetPlatform(), DFontRelation::MACINTOSH);
        EXPECT_EQ(font->GetCharSet(), DFontRelation::MAC);
        EXPECT_EQ(font->GetFamily(), DFontRelation::ROMAN);
        EXPECT_EQ(font->GetMacID(), 16);
        EXPECT_EQ(font->GetNumCousins(), 2);
        EXPECT_EQ(font->GetRelative(), 2);
        EXPECT_EQ(font->GetWriterRelation(), 9);
    }

    // Copy called through the base, or given a relation as a base, copies only the relation part.
    DFontRelation partial;
    // The reference makes the compiler pick the base form of Copy although the object is a font.
    DRelation& asBase = partial;
    EXPECT_EQ(asBase.Copy(&source), 0);
    DFontRelation alsoPartial;
    EXPECT_EQ(alsoPartial.Copy(static_cast<const DRelation*>(&source)), 0);
    // Relative and writer relation arrive, while the names and the Macintosh number keep their
    // defaults.
    for (DFontRelation* font : {&partial, &alsoPartial}) {
        EXPECT_EQ(font->GetRelative(), 2);
        EXPECT_EQ(font->GetWriterRelation(), 9);
        EXPECT_EQ(font->GetNumNames(), 0);
        EXPECT_EQ(font->GetMacID(), -1);
    }
}

// The depth reaches the relation lines but not the font lines, which start at the left margin even
// at depth 2. Each name is followed by a comma and a blank, the last one too, so the names line
// ends in a blank.
TEST(FontRelationDump, RelationLinesIndentedTheRestNot) {
    DFontRelation font;
    const DString names[] = {"Monaco", "Monaco CE"};
    font.SetNames(names, 2);
    font.SetPlatform(DFontRelation::MACINTOSH);
    font.SetCharSet(DFontRelation::MAC);
    font.SetFamily(DFontRelation::MODERN);
    font.SetMacID(4);
    font.SetRelative(1);
    EXPECT_EQ(sstest::DumpOf(font, 2),
              "  List of Cousins (0) : \n"
              "  Relative : 1\n"
              "  Writer Relation : -1\n"
              "Names (2): Monaco, Monaco CE, \n"
              "Platform : MACINTOSH\n"
              "CharSet : MAC\n"
              "Family : MODERN\n"
              "Mac ID : 4\n");
}

// A Macintosh number of -1 prints as UNDEFINED, while the same -1 in the Relative and Writer
// Relation lines prints as a number.
TEST(FontRelationDump, UnknownMacIDIsUndefined) {
    DFontRelation font;
    EXPECT_EQ(sstest::DumpOf(font),
              "List of Cousins (0) : \n"
              "Relative : -1\n"
              "Writer Relation : -1\n"
              "Names (0): \n"
              "Platform : INDEPENDENT\n"
              "CharSet : ANSI\n"
              "Family : UNKNOWN\n"
              "Mac ID : UNDEFINED\n");
}

// --- The database in a working directory of its own ---

// A fresh temporary working directory, removed afterwards; a test may put a KPL.kfd in it.
class FontDBTest : public ::testing::Test {
protected:
    // Call this before constructing a DRelationalFontDB. The constructor reads KPL.kfd from the
    // working directory, so a file written later has no effect on a database that already exists.
    void WriteResource(const std::string& bytes) { kfdtest::WriteFile(dir_.Path() / "KPL.kfd", bytes); }

    // Keep dir_ above cwd_. Members are built in the order of declaration and cwd_ needs the path
    // from dir_; they are destroyed in reverse, so cwd_ ends before the directory object does.
    sstest::TempDir dir_;
    sstest::ScopedWorkingDir cwd_{dir_.Path()};
};

// Checks the database that results when no usable file was read: a single font with id 0 that is
// also the default. Its writer relation of 0 points to itself, which marks it as supported. The
// damaged-file test uses the same check, so both situations must end in the same state.
void ExpectBuiltInFont(DRelationalFontDB& db) {
    EXPECT_EQ(db.GetLastID(), 0);
    EXPECT_EQ(db.GetDefault(), 0);
    DFontRelation* font = db.GetFontRelation(0L);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(NamesOf(*font),
              (std::vector<std::string>{"Courier", "Courier New", "Courier New  (TT)", "Courier Regular"}));
    EXPECT_EQ(font->GetPlatform(), DFontRelation::INDEPENDENT);
    EXPECT_EQ(font->GetCharSet(), DFontRelation::ANSI);
    EXPECT_EQ(font->GetFamily(), DFontRelation::MODERN);
    EXPECT_EQ(font->GetMacID(), 23);
    EXPECT_EQ(font->GetWriterRelation(), 0);
}

// An id lookup answers 0 for an unknown name, so 0 can mean either "found" or "not found".
// GetFontName is stricter and returns an empty text for an id outside the database, while
// GetRelatedName falls back to the default font's name, even for -1 and 5.
TEST_F(FontDBTest, WithoutAFileHoldsTheBuiltInCourier) {
    DRelationalFontDB db;
    ExpectBuiltInFont(db);
    EXPECT_EQ(db.GetFontID(DString("Courier New")), 0);
    EXPECT_EQ(db.GetFontID(DString("Arial")), 0);
    EXPECT_EQ(db.GetFontID(23L), 0);
    EXPECT_EQ(Text(db.GetFontName(0)), "Courier");
    EXPECT_EQ(Text(db.GetFontName(1)), "");
    for (long id : {-1L, 0L, 5L}) EXPECT_EQ(Text(db.GetRelatedName(id)), "Courier") << id;
    EXPECT_EQ(Text(db.GetRelatedName(DString("Times"))), "Courier");
}

// The nesting shows in the relation lines, which go three blanks deep, while the font's own lines
// stay at the left margin. The dump ends with a line of stars and an empty line.
TEST_F(FontDBTest, BuiltInDatabaseDump) {
    DRelationalFontDB db;
    EXPECT_EQ(sstest::DumpOf(db),
              "*** DRelationalDB Data ***\n"
              " Default ID : 0\n"
              " Number of relations : 1\n"
              " The Relations : \n"
              "  Relation 0: \n"
              "   List of Cousins (0) : \n"
              "   Relative : -1\n"
              "   Writer Relation : 0\n"
              "Names (4): Courier, Courier New, Courier New  (TT), Courier Regular, \n"
              "Platform : INDEPENDENT\n"
              "CharSet : ANSI\n"
              "Family : MODERN\n"
              "Mac ID : 23\n"
              "*************\n\n");
}

// A file with fonts chosen so that each rule of lookup and resolution shows.
class FontFileTest : public FontDBTest {
protected:
    // Ids follow the order of the records, so inserting one shifts the expectations below. Fonts 2
    // and 4 share the name "Shared", and fonts 2 and 5 share Macintosh number 21, to show which
    // one wins. Record 0 gives its length of 23 explicitly (8 + 1 + 13 + 1), because a plain
    // literal would stop at the first zero byte.
    void SetUp() override {
        const std::vector<Record> records = {
            // 0: names ended by NUL bytes
            {F_MODERN, C_ANSI, P_INDEPENDENT, 22, 1, std::string("Fallback\0Fallback Mono\0", 23)},
            {F_ROMAN, C_MAC, P_INDEPENDENT, -1, 0, "Indie Serif\\"},                       // 1
            {F_SWISS, C_MAC, P_INDEPENDENT, 21, 2, "Indie Sans\\Indie Helvetica\\Shared\\"},  // 2
            {F_SWISS, C_MAC, P_WIN, -1, 0, "Win Sans\\"},                                   // 3
            {F_SWISS, C_MAC, P_MAC, 3, 1, "Mac Sans\\Shared\\"},                            // 4
            {F_SWISS, C_MAC, P_MAC, 21, 0, "Mac Sans Two\\"},                               // 5
            {F_DONTCARE, C_MAC, P_MAC, 7, 0, "Mac Any\\"},                                  // 6
            {F_SWISS, C_ANSI, P_WIN, -1, 0, "Win Only\\"},                                  // 7
            {F_ROMAN, C_OEM, P_DOS, -1, 0, "Dos Serif"},  // 8: last name runs to the end of the record
            {9, 77, 9, -1, 0, "Odd Codes\\"},                                               // 9
        };
        // Two directory entries, 24 bytes in total, stand between the header and the first record,
        // so the reader has to skip them correctly to find any font.
        WriteResource(kfdtest::FileBytes(records, 2));
        // The database is created here and not as a plain member, because its constructor must
        // find the file written just above.
        db_ = std::make_unique<DRelationalFontDB>();
        ASSERT_EQ(db_->GetLastID(), 9);
    }
    long Related(const char* name) { return db_->GetRelatedID(DString(name)); }
    // The result of the lookup is used without a null check, so the id must lie in 0 to 9.
    long Writer(long id) { return db_->GetFontRelation(id)->GetWriterRelation(); }

    std::unique_ptr<DRelationalFontDB> db_;
};

// A name may end with a backslash, a zero byte or the end of its record. Record 8 has no
// terminator, and its name still comes back whole.
TEST_F(FontFileTest, ReadsNamesSeparatedByBackslashOrNul) {
    EXPECT_EQ(NamesOf(*db_->GetFontRelation(0L)), (std::vector<std::string>{"Fallback", "Fallback Mono"}));
    EXPECT_EQ(NamesOf(*db_->GetFontRelation(2L)),
              (std::vector<std::string>{"Indie Sans", "Indie Helvetica", "Shared"}));
    EXPECT_EQ(NamesOf(*db_->GetFontRelation(8L)), (std::vector<std::string>{"Dos Serif"}));
    for (long id = 0; id <= 9; ++id) {
        EXPECT_EQ(db_->GetFontRelation(id)->GetNames()[0].GetType(), TYPE_WIN_ANSI) << id;
        // A font whose writer relation is its own id can be written directly; the resolution tests
        // first clear this state or narrow it to one platform.
        EXPECT_EQ(Writer(id), id) << "every font starts supported";
    }
}

// The stored codes come out as DFontRelation constants. Font 9 holds codes outside the tables
// (family 9, character set 77, platform 9). They fall back to UNKNOWN, ANSI and INDEPENDENT, and
// the file is still accepted.
TEST_F(FontFileTest, ReadsTheCodesOfEachRecord) {
    struct Expected {
        long id, platform, charSet, family, macID;
    };
    const Expected expected[] = {
        {0, DFontRelation::INDEPENDENT, DFontRelation::ANSI, DFontRelation::MODERN, 22},
        {3, DFontRelation::WINDOWS, DFontRelation::MAC, DFontRelation::SWISS, -1},
        {6, DFontRelation::MACINTOSH, DFontRelation::MAC, DFontRelation::DONTCARE, 7},
        {8, DFontRelation::DOS, DFontRelation::OEM, DFontRelation::ROMAN, -1},
        {9, DFontRelation::INDEPENDENT, DFontRelation::ANSI, DFontRelation::UNKNOWN, -1},
    };
    for (const Expected& e : expected) {
        const DFontRelation* font = db_->GetFontRelation(e.id);
        ASSERT_NE(font, nullptr) << e.id;
        EXPECT_EQ(font->GetPlatform(), e.platform) << e.id;
        EXPECT_EQ(font->GetCharSet(), e.charSet) << e.id;
        EXPECT_EQ(font->GetFamily(), e.family) << e.id;
        EXPECT_EQ(font->GetMacID(), e.macID) << e.id;
    }
}

// "Shared" belongs to fonts 2 and 4 and finds 2, so a later font must not overwrite an existing
// entry in the name lookup. Case and a trailing blank count as differences: "mac sans" and "Mac
// Sans " both miss and give 0.
TEST_F(FontFileTest, NameLookupIsExactAndTheFirstFontKeepsASharedName) {
    const struct {
        const char* name;
        long id;
    } cases[] = {
        {"Fallback", 0}, {"Fallback Mono", 0}, {"Indie Helvetica", 2}, {"Shared", 2}, {"Mac Sans", 4},
        {"Dos Serif", 8}, {"mac sans", 0},     {"Mac Sans ", 0},       {"Nowhere", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(db_->GetFontID(DString(c.name)), c.id) << c.name;
    // Lookup by name and by id must return the same object, not a copy.
    EXPECT_EQ(db_->GetFontRelation(DString("Shared")), db_->GetFontRelation(2L));
    EXPECT_EQ(Text(db_->GetFontName(4)), "Mac Sans");
    EXPECT_EQ(Text(db_->GetFontName(10)), "");
    EXPECT_EQ(Text(db_->GetFontName(-1)), "");
}

// The names of the file are narrow, so a wide name has to be converted before the lookup. The
// caller's string must stay Unicode, which the last line checks.
TEST_F(FontFileTest, UnicodeNamesAreConvertedOnACopy) {
    const unsigned short wide[] = {'M', 'a', 'c', ' ', 'S', 'a', 'n', 's', 0};
    const DString name(wide);
    EXPECT_EQ(db_->GetFontID(name), 4);
    EXPECT_EQ(name.GetType(), TYPE_UNICODE);
}

// Fonts 2 and 5 both carry number 21, and the lower id wins. The two results of 0 differ in
// meaning: 22 really is font 0's number, while 999 is unknown.
TEST_F(FontFileTest, MacintoshNumbersGiveTheLowestFont) {
    EXPECT_EQ(db_->GetFontID(21L), 2);
    EXPECT_EQ(db_->GetFontID(3L), 4);
    EXPECT_EQ(db_->GetFontID(22L), 0);
    EXPECT_EQ(db_->GetFontID(999L), 0);
}

// After WinFontsSupported the Windows fonts point to themselves and the Macintosh and DOS fonts
// hold -1, meaning unresolved. The first request for a related id then searches for a substitute
// with the same character set and a fitting family.
TEST_F(FontFileTest, WindowsWriterResolvesMacFontsToIndependentOnesOfTheirFamily) {
    EXPECT_EQ(db_->WinFontsSupported(), SS_OK);
    for (long id : {3L, 7L}) EXPECT_EQ(Writer(id), id);
    for (long id : {4L, 5L, 6L, 8L}) EXPECT_EQ(Writer(id), -1);

    // DONTCARE accepts the first independent font of its character set, whatever its family.
    EXPECT_EQ(Related("Mac Any"), 1);
    // The lowest INDEPENDENT SWISS MAC font; the ROMAN one and the WINDOWS one do not qualify.
    EXPECT_EQ(Related("Mac Sans Two"), 2);
    // The substitute found by the search is stored in the font, replacing its -1.
    EXPECT_EQ(Writer(5), 2);
    EXPECT_EQ(Text(db_->GetRelatedName(DString("Mac Sans"))), "Indie Sans");
    EXPECT_EQ(Related("Win Only"), 7);
    // Nothing fits a DOS font: the default, and nothing is remembered.
    EXPECT_EQ(Related("Dos Serif"), 0);
    // The default handed out when nothing fits is not stored, so the font stays unresolved and a
    // later request searches again.
    EXPECT_EQ(Writer(8), -1);
}

// Win Sans (SWISS, MAC) gets font 2, an independent font of the same family and character set. Win
// Only (SWISS, ANSI) has no such partner: font 0 is independent and ANSI but MODERN, so it is
// reached as the fallback and not as a match, and the writer relation stays -1.
TEST_F(FontFileTest, MacWriterResolvesWindowsFontsOrFallsBackToFontZero) {
    EXPECT_EQ(db_->MacFontsSupported(), SS_OK);
    EXPECT_EQ(Related("Win Sans"), 2);
    EXPECT_EQ(Related("Win Only"), 0);  // no independent SWISS ANSI font
    EXPECT_EQ(Writer(7), -1);
    EXPECT_EQ(Related("Mac Sans"), 4);
    EXPECT_EQ(Text(db_->GetRelatedName(7)), "Fallback");
}

// Fonts 2 and 4 both fit font 5 by family and character set. A single search by lowest id would
// choose 2; the answer is 4 because supported fonts of the font's own platform are tried before
// the independent ones.
TEST_F(FontFileTest, OwnPlatformComesBeforeIndependentFonts) {
    db_->ClearSupported();
    EXPECT_EQ(db_->WriterSupported(DString("Indie Sans")), SS_OK);
    EXPECT_EQ(db_->WriterSupported(DString("Mac Sans")), SS_OK);
    EXPECT_EQ(Related("Mac Sans Two"), 4);
    // The answer is remembered and counts as supported until ClearSupported.
    db_->WriterSupported(6L);
    EXPECT_EQ(Related("Mac Sans Two"), 4);
    // Clearing must also erase remembered substitutes, or font 5 would go on pointing to a font
    // that is no longer supported.
    db_->ClearSupported();
    EXPECT_EQ(Writer(5), -1);
}

// The name lookup answers 0 for an unknown name, and the marking goes to that font. The status is
// still SS_OK, so a caller can't tell from it that the name was missing.
TEST_F(FontFileTest, WriterSupportedOfAnUnknownNameMarksFontZero) {
    db_->ClearSupported();
    EXPECT_EQ(db_->WriterSupported(DString("No Such Font")), SS_OK);
    EXPECT_EQ(Writer(0), 0);
    for (long id = 1; id <= 9; ++id) EXPECT_EQ(Writer(id), -1) << id;
}

// A refused platform must not mark a font, hence the check before the valid call. Marking DOS
// affects font 8 alone; the independent fonts are not included.
TEST_F(FontFileTest, PlatformSupportedMarksOnePlatformAndRefusesOthers) {
    db_->ClearSupported();
    EXPECT_EQ(db_->PlatformSupported(4), SSR_BAD_PLATFORM);
    EXPECT_EQ(db_->PlatformSupported(-1), SSR_BAD_PLATFORM);
    for (long id = 0; id <= 9; ++id) EXPECT_EQ(Writer(id), -1) << id;
    EXPECT_EQ(db_->PlatformSupported(DFontRelation::DOS), SS_OK);
    for (long id = 0; id <= 9; ++id) EXPECT_EQ(Writer(id), id == 8 ? 8 : -1) << id;
}

// --- Damaged and unusual files ---

// Calls every lookup; under the sanitizers this shows that none reads or writes out of bounds.
void ProbeEveryLookup(DRelationalFontDB& db) {
    // The range goes one id past each end. In a database without fonts GetLastID is -1, so the
    // loop still tries -1 and 0.
    for (long id = -1; id <= db.GetLastID() + 1; ++id) {
        db.GetFontName(id);
        db.GetFontRelation(id);
        db.GetRelatedID(id);
        db.GetRelatedName(id);
    }
    db.GetFontID(DString("Courier"));
    db.GetFontID(23L);
    db.GetRelatedName(DString("Anything"));
    // From here on the calls change which fonts are supported, so run this helper after the checks
    // that depend on that state.
    db.WriterSupported(DString("Anything"));
    db.WinFontsSupported();
    db.MacFontsSupported();
    sstest::DumpOf(db);
}

// The size is written as given, whatever the length of the names, which lets a record claim more
// or fewer bytes than it has. A size of -1 stores the true one.
std::string OneRecordFile(long size, long nameCountMinusOne, const std::string& names) {
    return kfdtest::FileBytes({{F_SWISS, C_ANSI, P_WIN, -1, nameCountMinusOne, names, size}});
}

// One bad spot discards the whole file, including sound records before it: with three fonts
// announced and two present, "Good" can't be found. In the short directory case three entries need
// 36 bytes, but the 12-byte entry and the 17-byte record supply 29. Size 269 is 12 header bytes
// plus 257 name bytes, one more than the longest name area that is accepted.
TEST_F(FontDBTest, DamagedFilesAreRejectedWholeForTheBuiltInFont) {
    const std::string good = kfdtest::RecordBytes({F_SWISS, C_ANSI, P_WIN, -1, 0, "Good\\"});
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"header cut short", kfdtest::Header(0, 1).substr(0, 5)},
        {"negative font count", kfdtest::Header(0, -1) + good},
        {"negative directory count", kfdtest::Header(-2, 1) + good},
        {"directory cut short", kfdtest::Header(3, 1) + kfdtest::DirectoryEntry() + good},
        {"more fonts announced than present", kfdtest::Header(0, 3) + good + good},
        {"record header cut short", kfdtest::Header(0, 2) + good + good.substr(0, 7)},
        {"names cut short", OneRecordFile(30, 0, "Only ten b")},
        {"record size 0", OneRecordFile(0, 0, "")},
        {"record size 11", OneRecordFile(11, 0, "")},
        {"record size 269", OneRecordFile(269, 0, std::string(257, 'x'))},
        {"record size 65535", OneRecordFile(0xFFFF, 0, std::string(0xFFFF - 12, 'x'))},
        {"more names than the record holds", OneRecordFile(-1, 0xFFFF, "Ten bytes\\")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // WriteFile truncates, so each case replaces the file of the one before; the database must
        // be constructed after this line.
        WriteResource(c.bytes);
        DRelationalFontDB db;
        ExpectBuiltInFont(db);
        EXPECT_EQ(db.GetFontID(DString("Good")), 0);
        ProbeEveryLookup(db);
    }
}

// A font count of 0 is a valid file, so the built-in Courier is not put in its place. Id lookups
// still answer 0 although no font 0 exists; code that goes on from an id to a font must therefore
// expect a null pointer.
TEST_F(FontDBTest, ZeroFontCountLeavesADatabaseWithoutFonts) {
    WriteResource(kfdtest::Header(0, 0));
    DRelationalFontDB db;
    EXPECT_EQ(db.GetLastID(), -1);
    EXPECT_EQ(db.GetFontID(DString("Courier")), 0);
    EXPECT_EQ(db.GetFontID(23L), 0);
    EXPECT_EQ(db.GetFontRelation(DString("Courier")), nullptr);
    EXPECT_EQ(db.GetRelatedID(0), 0);
    EXPECT_EQ(Text(db.GetFontName(0)), "");
    EXPECT_EQ(Text(db.GetRelatedName(0)), "");
    // Succeeds with nothing to mark.
    EXPECT_EQ(db.WinFontsSupported(), SS_OK);
    ProbeEveryLookup(db);
}

// These records sit just inside the limits that the damaged files cross: 256 name bytes give size
// 268, and an empty name area gives size 12. When fewer names are present than announced, the rest
// become empty strings, so the count stays as announced: three for font 2, of which one has text.
TEST_F(FontDBTest, SoundButUnusualRecordsAreReadAsFarAsTheyGo) {
    const std::string full(256, 'n');  // a name without terminator fills the whole name area
    const std::vector<Record> records = {
        {F_SWISS, C_ANSI, P_WIN, -1, 2, full},        // 0: one full name, two empty ones
        {F_ROMAN, C_ANSI, P_WIN, -1, 0, ""},          // 1: record of 12 bytes: one empty name
        {F_MODERN, C_ANSI, P_WIN, -1, 2, "Short\\"},  // 2: fewer names present than announced
    };
    // Reading stops after the announced number of records, so bytes behind them do no harm.
    WriteResource(kfdtest::FileBytes(records) + "trailing bytes are ignored");
    DRelationalFontDB db;
    ASSERT_EQ(db.GetLastID(), 2);
    EXPECT_EQ(NamesOf(*db.GetFontRelation(0L)), (std::vector<std::string>{full, "", ""}));
    EXPECT_EQ(NamesOf(*db.GetFontRelation(1L)), (std::vector<std::string>{""}));
    EXPECT_EQ(NamesOf(*db.GetFontRelation(2L)), (std::vector<std::string>{"Short", "", ""}));
    EXPECT_EQ(db.GetFontID(DString(full)), 0);
    EXPECT_EQ(db.GetFontID(DString("Short")), 2);
    ProbeEveryLookup(db);
}

// A copied database needs its own fonts and its own name lookup. Sharing either with the source
// would leave dangling pointers once the source is gone.
TEST_F(FontDBTest, CopyOwnsItsFontsAndNameMap) {
    WriteResource(kfdtest::FileBytes({{F_SWISS, C_ANSI, P_WIN, -1, 0, "Alpha\\"},
                                      {F_ROMAN, C_ANSI, P_WIN, -1, 0, "Beta\\"}}));
    std::unique_ptr<DRelationalFontDB> original = std::make_unique<DRelationalFontDB>();
    DRelationalFontDB copy(*original);
    EXPECT_NE(copy.GetFontRelation(1L), original->GetFontRelation(1L));
    // The original goes first on purpose, so the lookups below depend on the copy alone.
    original.reset();
    EXPECT_EQ(copy.GetFontID(DString("Beta")), 1);
    EXPECT_EQ(Text(copy.GetFontName(1)), "Beta");
}

}  // namespace
