// Font records: font IDs from names and Macintosh IDs through the font database, the
// writer-supported name and Macintosh ID, the default font, equality, copies and the dump.
#include "format/DCellAttr.h"
#include "format/DFont.h"
#include "format/DFormatList.h"
#include "foundation/DString.h"
#include "mapping/DFontRelation.h"
#include "mapping/DRelationalFontDB.h"
#include "SSStatus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TestUtil.h"

namespace {

// One font of a font resource file written by the tests.
struct FontRecord {
    // PutWord takes unsigned words, so FontFile casts this signed field and macID on the way out;
    // a negative value keeps its bit pattern.
    int16_t family;     // 1-6: DONTCARE .. SWISS
    uint16_t charSet;   // 2: ANSI
    uint16_t platform;  // 2: MACINTOSH, 3: WINDOWS, other: INDEPENDENT
    // A negative number is a legal value here: the Arial record holds -1, which goes into the file
    // as 0xFFFF and comes back from GetMacID as -1.
    int16_t macID;
    // Must hold at least one name. FontFile writes the number of names less one, which for an
    // empty vector would wrap to 0xFFFF.
    std::vector<std::string> names;
};

// Appends the low byte first whatever the byte order of the host: 0x1234 becomes the bytes 34 12.
void PutWord(std::string& bytes, uint16_t value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

// The low word goes first, so together with PutWord all four bytes stand in ascending order of
// weight: 0x12345678 becomes 78 56 34 12.
void PutLong(std::string& bytes, uint32_t value) {
    PutWord(bytes, static_cast<uint16_t>(value & 0xFFFF));
    PutWord(bytes, static_cast<uint16_t>(value >> 16));
}

// The bytes of a font resource file holding these fonts and no directory entries.
std::string FontFile(const std::vector<FontRecord>& fonts) {
    std::string bytes;
    // The header takes 12 bytes: two words and two longs. Only the font count varies with the
    // input, and it must match the number of records appended by the loop.
    PutWord(bytes, 0);
    PutWord(bytes, static_cast<uint16_t>(fonts.size()));
    PutLong(bytes, 0);
    PutLong(bytes, 0);
    for (const FontRecord& font : fonts) {
        std::string names;
        // Every name is closed by a backslash, the last one too, so the terminators count towards
        // the record length below.
        for (const std::string& name : font.names) names += name + "\\";
        // The length covers the whole record: six words, this one included, plus the names. Arial
        // has 6 + 11 = 17 bytes of terminated names, so its length is 29. A new field in the
        // record must raise the 12.
        PutWord(bytes, static_cast<uint16_t>(12 + names.size()));
        PutWord(bytes, static_cast<uint16_t>(font.family));
        PutWord(bytes, font.charSet);
        PutWord(bytes, font.platform);
        PutWord(bytes, static_cast<uint16_t>(font.macID));
        // Counts the names after the first: 0 for Courier New, 1 for Arial with its second name.
        PutWord(bytes, static_cast<uint16_t>(font.names.size() - 1));
        bytes += names;
    }
    return bytes;
}

constexpr int16_t kModern = 3;
constexpr int16_t kRoman = 4;
constexpr int16_t kSwiss = 6;
constexpr uint16_t kAnsi = 2;
constexpr uint16_t kIndependent = 1;
constexpr uint16_t kMacintosh = 2;
constexpr uint16_t kWindows = 3;

// Font IDs are the record positions.
enum { COURIER_NEW = 0, ARIAL = 1, HELVETICA = 2, GENEVA = 3, TIMES = 4 };

// A font database read from a resource file in a temporary working directory.
class FontDB : public ::testing::Test {
protected:
    // The order matters: write the file, close it, enter its directory, then construct the
    // database. The directory objects end with this method, so the tests run on what the
    // constructor has already read.
    void SetUp() override {
        sstest::TempDir dir;
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // null db.
        ASSERT_FALSE(dir.Path().empty());
        {
            // Binary mode keeps a 0x0A byte from being expanded on platforms that translate line
            // ends, which would break the record lengths. The enclosing block closes the stream,
            // and so flushes it, before the database reads the file.
            std::ofstream file(dir.Path() / "KPL.kfd", std::ios::binary);
            file << FontFile({
                {kModern, kAnsi, kIndependent, 22, {"Courier New"}},
                {kSwiss, kAnsi, kWindows, -1, {"Arial", "Arial (TT)"}},
                {kSwiss, kAnsi, kMacintosh, 21, {"Helvetica"}},
                {kSwiss, kAnsi, kIndependent, 3, {"Geneva"}},
                {kRoman, kAnsi, kMacintosh, 20, {"Times"}},
            });
        }
        sstest::ScopedWorkingDir inDir(dir.Path());
        // The constructor is given no path, so it depends on the working directory being the one
        // that holds the file.
        db.reset(new DRelationalFontDB);
    }

    // The fixture owns the database. Fonts do not keep it as far as the tests go: it is passed to
    // each call that needs a lookup.
    std::unique_ptr<DRelationalFontDB> db;
};

TEST_F(FontDB, SetFontByNameAndByMacintoshID) {
    struct Case {
        const char* name;
        long expected;
    };
    // Both names of the Arial record lead to the same ID, because the ID belongs to the record and
    // not to the name.
    const Case byName[] = {
        {"Arial", ARIAL}, {"Arial (TT)", ARIAL}, {"Helvetica", HELVETICA}, {"Times", TIMES},
        {"No Such Font", COURIER_NEW},  // the default font
    };
    for (const Case& c : byName) {
        SCOPED_TRACE(c.name);
        DFont font;
        // The result is 0 for the unknown name as well, so a caller can't tell from it that the
        // default font was taken.
        EXPECT_EQ(font.SetFont(DString(c.name), db.get()), 0);
        EXPECT_EQ(font.GetFontID(), c.expected);
    }
    struct MacCase {
        long macID;
        long expected;
    };
    // 999 is in no record and falls back to record 0, just as an unknown name does.
    const MacCase byMac[] = {{21, HELVETICA}, {20, TIMES}, {3, GENEVA}, {999, COURIER_NEW}};
    for (const MacCase& c : byMac) {
        SCOPED_TRACE(c.macID);
        DFont font;
        EXPECT_EQ(font.SetFont(c.macID, db.get()), 0);
        EXPECT_EQ(font.GetFontID(), c.expected);
    }
}

TEST_F(FontDB, NameAndMacIDAreThoseOfTheWriterSupportedFont) {
    // The answers below are taken with Windows fonts as the supported ones: Arial, a Windows
    // record, answers for itself, while the Macintosh records are replaced.
    db->WinFontsSupported();
    DFont helvetica;
    helvetica.SetFont(DString("Helvetica"), db.get());
    // A Macintosh font goes to an independent font of its family and character set.
    EXPECT_STREQ(helvetica.GetName(db.get()).GetString(), "Geneva");
    // 3 is the ID of Geneva; Helvetica's own is 21.
    EXPECT_EQ(helvetica.GetMacID(db.get()), 3);
    // The relation is the font's own, not the related one.
    DFontRelation* relation = helvetica.GetFontRelation(db.get());
    ASSERT_NE(relation, nullptr);
    EXPECT_EQ(relation->GetMacID(), 21);
    // The replacement exists only in the answers. The stored font ID stays 2 after all three
    // lookups.
    EXPECT_EQ(helvetica.GetFontID(), HELVETICA);

    DFont arial;
    arial.SetFont(DString("Arial"), db.get());
    EXPECT_STREQ(arial.GetName(db.get()).GetString(), "Arial");
    // This is the value from the Arial record, not an error result.
    EXPECT_EQ(arial.GetMacID(db.get()), -1);

    // No independent roman font: the default font answers.
    DFont times;
    // The two independent records are Courier New, which is modern, and Geneva, which is swiss, so
    // neither fits a roman font.
    times.SetFont(20, db.get());
    EXPECT_STREQ(times.GetName(db.get()).GetString(), "Courier New");
    EXPECT_EQ(times.GetMacID(db.get()), 22);
}

TEST_F(FontDB, AnUnsetFontBecomesTheDefaultFontWhenAsked) {
    // The call is static and changes the database, not a font: fonts without an ID pick up the new
    // default at their next lookup.
    EXPECT_EQ(DFont::SetDefaultFont(DString("Arial"), db.get()), 0);
    EXPECT_EQ(db->GetDefault(), ARIAL);
    DFont byName;
    EXPECT_STREQ(byName.GetName(db.get()).GetString(), "Arial");
    EXPECT_EQ(byName.GetFontID(), ARIAL);

    // The default moves from 1 to 2. A new font is needed to see it, since byName already holds ID
    // 1 and is no longer unset.
    EXPECT_EQ(DFont::SetDefaultFont(21, db.get()), 0);
    EXPECT_EQ(db->GetDefault(), HELVETICA);
    DFont byRelation;
    DFontRelation* relation = byRelation.GetFontRelation(db.get());
    ASSERT_NE(relation, nullptr);
    EXPECT_EQ(relation->GetMacID(), 21);
    EXPECT_EQ(byRelation.GetFontID(), HELVETICA);

    // GetMacID resolves without storing the default.
    DFont unset;
    EXPECT_EQ(unset.GetMacID(db.get()), 21);
    EXPECT_EQ(unset.GetFontID(), -1);
}

TEST_F(FontDB, NullDatabaseIsRefusedAndChangesNothing) {
    DFont font;
    // The font starts with a real ID, so that a refused call which still wrote something would
    // show in the check for TIMES below.
    font.SetFont(DString("Times"), db.get());
    EXPECT_EQ(font.SetFont(DString("Arial"), nullptr), SSR_NULL_ARG);
    EXPECT_EQ(font.SetFont(21, nullptr), SSR_NULL_ARG);
    EXPECT_EQ(font.GetFontID(), TIMES);
    EXPECT_EQ(DFont::SetDefaultFont(DString("Arial"), nullptr), SSR_NULL_ARG);
    EXPECT_EQ(DFont::SetDefaultFont(21, nullptr), SSR_NULL_ARG);
    // The error code comes back through the same return value as a Macintosh ID, so callers must
    // rule it out before using the number.
    EXPECT_EQ(font.GetMacID(nullptr), SSR_NULL_ARG);
    EXPECT_EQ(font.GetFontRelation(nullptr), nullptr);
    EXPECT_EQ(std::string(font.GetName(nullptr).GetString()), "");
    DFont unset;
    // With a database these two calls would store the default ID in the font; without one it must
    // remain at -1.
    unset.GetName(nullptr);
    unset.GetFontRelation(nullptr);
    EXPECT_EQ(unset.GetFontID(), -1);
}

// Stands outside the fixture because SetUp would write a resource file. Name Courier and ID 23
// differ from Courier New and 22 in that file, which proves that the built-in font answers.
TEST(FontBuiltIn, WithoutResourceFileEveryFontIsCourier) {
    sstest::TempDir dir;
    std::unique_ptr<DRelationalFontDB> db;
    {
        sstest::ScopedWorkingDir inDir(dir.Path());
        db.reset(new DRelationalFontDB);
    }
    DFont font;
    EXPECT_EQ(font.SetFont(DString("Arial"), db.get()), 0);
    EXPECT_EQ(font.GetFontID(), 0);
    EXPECT_STREQ(font.GetName(db.get()).GetString(), "Courier");
    EXPECT_EQ(font.GetMacID(db.get()), 23);
}

// Asking an unset stored font for its name or relation gives it the default font ID; from then
// on it is the canonical record for that font ID.
TEST_F(FontDB, StoredFontGivenTheDefaultIDMatchesFontsOfThatID) {
    struct Case {
        const char* what;
        // The lambdas capture nothing and therefore convert to plain function pointers.
        void (*ask)(DFont*, DRelationalFontDB*);
    };
    const Case cases[] = {
        {"GetName", [](DFont* font, DRelationalFontDB* fonts) { font->GetName(fonts); }},
        {"GetFontRelation", [](DFont* font, DRelationalFontDB* fonts) { font->GetFontRelation(fonts); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own list, since asking changes the stored record.
        DFormatList list;
        DFont unset;
        unset.AddID(1);
        // AddFormat stores a clone, so the lookup below changes the stored record while unset
        // keeps font ID -1 for the last check.
        DFont* stored = dynamic_cast<DFont*>(list.AddFormat(&unset));
        ASSERT_NE(stored, nullptr);
        c.ask(stored, db.get());
        ASSERT_EQ(stored->GetFontID(), COURIER_NEW);

        DFont courier;
        courier.SetFont(DString("Courier New"), db.get());
        courier.AddID(2);
        // The stored record now has font ID 0 and equals courier. No record is added; reader ID 2
        // is merged onto it and maps to index 0.
        EXPECT_EQ(list.AddFormat(&courier), stored);
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetIndexByID(2), 0);
        // A font still unset is another record now.
        EXPECT_NE(list.AddFormat(&unset), stored);
        EXPECT_EQ(list.GetCount(), 2);
    }
}

// ---------------------------------------------------------------------------------------------
// Records without a database

TEST(Font, EqualityIsTheFontID) {
    DFont a;
    DFont b;
    // Two unset fonts both hold -1 and so count as equal.
    EXPECT_TRUE(a.IsEqual(&b));
    b.AddID(4);
    EXPECT_TRUE(a.IsEqual(&b)) << "the reader IDs do not take part";
    DCellAttr attr;
    EXPECT_FALSE(a.IsEqual(nullptr));
    EXPECT_FALSE(a.IsEqual(&attr));
}

TEST_F(FontDB, DifferentFontIDsAreUnequal) {
    DFont arial;
    arial.SetFont(DString("Arial"), db.get());
    DFont times;
    times.SetFont(DString("Times"), db.get());
    DFont unset;
    EXPECT_FALSE(arial.IsEqual(&times));
    EXPECT_FALSE(arial.IsEqual(&unset));
    // Tested both ways round: an unset font is compared as ID -1 and is no wildcard on either
    // side.
    EXPECT_FALSE(unset.IsEqual(&arial));
}

TEST_F(FontDB, CopyCloneAndAssignment) {
    DFont source;
    source.SetFont(DString("Times"), db.get());
    source.AddID(8);
    DFont target;
    // ID 1 serves twice: it must survive the refused copies and be gone after the successful one.
    target.AddID(1);
    EXPECT_EQ(target.Copy(nullptr), SSR_NULL_ARG);
    DCellAttr attr;
    // A record of another type is refused with the same code as a null pointer.
    EXPECT_EQ(target.Copy(&attr), SSR_NULL_ARG);
    EXPECT_EQ(target.GetFontID(), -1);
    EXPECT_TRUE(target.HasID(1));

    EXPECT_EQ(target.Copy(&source), SS_OK);
    EXPECT_EQ(target.GetFontID(), TIMES);
    EXPECT_TRUE(target.HasID(8));
    // Copy replaces the ID list of the target; it does not merge {1} and {8}.
    EXPECT_FALSE(target.HasID(1));

    // The caller owns what Clone returns.
    std::unique_ptr<DFont> clone(source.Clone());
    DFont constructed(source);
    DFont assigned;
    assigned = source;
    for (DFont* copy : {clone.get(), &constructed, &assigned}) {
        EXPECT_EQ(copy->GetFontID(), TIMES);
        EXPECT_TRUE(copy->HasID(8));
        EXPECT_TRUE(copy->IsEqual(&source));
    }
}

TEST_F(FontDB, DumpSetAndUnsetAtDepth) {
    DFont font;
    font.SetFont(DString("Helvetica"), db.get());
    // Added as 5, 2 and printed as 2, 5, because the ID list is kept in ascending order.
    font.AddID(5);
    font.AddID(2);
    for (long depth : {0L, 2L}) {
        SCOPED_TRACE(depth);
        // The depth is a number of blanks. It precedes every line, and the two inner lines have
        // one blank more.
        const std::string p(depth, ' ');
        EXPECT_EQ(sstest::DumpOf(font, depth), p + "<<** Font Data : **>>\n" +
                                                   p + " Font ID : 2 (Look in the Font List)\n" +
                                                   p + " List of IDs : 2, 5, \n" +
                                                   p + "<<**********************>>\n");
    }
    DFont unset;
    EXPECT_EQ(sstest::DumpOf(unset, 1),
              " <<** Font Data : **>>\n"
              "  Font ID : UNDEFINED\n"
              "  List of IDs : None\n"
              " <<**********************>>\n");
}

}  // namespace
