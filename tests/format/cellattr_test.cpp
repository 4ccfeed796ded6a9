// Cell attributes: the alignment fallback table as a writer sees it, equality of every field
// and of the background colour, copies, and the dump text.
#include "format/DBorder.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"
#include "mapping/DRelationalDB.h"
#include "SSStatus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestUtil.h"

namespace {

// Both constants use the 0x00RRGGBB layout: kRed fills bits 16 to 23 and kGreen bits 8 to 15. They
// are unsigned to match what GetRGB returns, so the palette calls below, which work with long,
// cast them first.
constexpr unsigned long kRed = 0x00FF0000;
constexpr unsigned long kGreen = 0x0000FF00;

// ---------------------------------------------------------------------------------------------
// The alignment database

class AlignmentDB : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test here goes on with a
    // table that could not be filled.
    void SetUp() override { ASSERT_EQ(DCellAttr::SetUpRelationalDB(&db), SS_OK); }

    // Replaces the set of supported alignments instead of adding to it. A freshly filled table
    // supports every id, so without the clearing step the ids passed in would change nothing.
    // ASSERT_EQ returns from this helper only, not from the test that calls it.
    void WriterSupports(std::initializer_list<long> ids) {
        ASSERT_EQ(db.ClearSupported(), 0);
        for (long id : ids) ASSERT_EQ(db.WriterSupported(id), 0);
    }

    // GoogleTest builds a new fixture for each test, so clearing the supported set in one test
    // cannot affect another.
    DRelationalDB db;
};

// Ids run from 0 without gaps, so a last id of 9 means ten entries. Horizontal and vertical
// alignments share this one table, which is why both kinds of lookup below end at the same
// default.
TEST_F(AlignmentDB, HoldsTenAlignmentsWithGeneralAsDefault) {
    EXPECT_EQ(db.GetLastID(), 9);
    EXPECT_EQ(db.GetDefault(), DCellAttr::GENERAL);
    for (long id = 0; id <= 9; ++id) {
        SCOPED_TRACE(id);
        const DRelation* relation = db.GetRelation(id);
        // This has to be fatal, because the checks after it dereference the pointer.
        ASSERT_NE(relation, nullptr);
        EXPECT_EQ(relation->GetRelative(), -1);
        // An entry whose writer relation is its own id stands for itself, with no fallback needed.
        EXPECT_EQ(relation->GetWriterRelation(), id) << "every alignment starts supported";
        // Id 8 has no named constant. It lies between VERTICAL_CENTER (7) and BOTTOM (9) and is
        // the one entry with a cousin to fall back on.
        if (id == 8) {
            ASSERT_EQ(relation->GetNumCousins(), 1);
            EXPECT_EQ(relation->GetCousins()[0], DCellAttr::BOTTOM);
        } else {
            EXPECT_EQ(relation->GetNumCousins(), 0);
        }
    }
}

// One lookup: the value stored in the record and the id the table should answer for it.
struct Fallback {
    long alignment;
    long expected;
};

// FILL (3) shows the path: it is not supported and has no relative or cousin, so the answer is the
// default, GENERAL (4). The default is returned even though this writer does not list it, so a
// caller cannot take the answer as proof of support. The value 12 lies past the last id and ends
// at the default too.
TEST_F(AlignmentDB, WriterWithLeftCenterRightOnly) {
    WriterSupports({DCellAttr::LEFT, DCellAttr::CENTER, DCellAttr::RIGHT});
    const Fallback horizontal[] = {
        {DCellAttr::LEFT, DCellAttr::LEFT},
        {DCellAttr::CENTER, DCellAttr::CENTER},
        {DCellAttr::RIGHT, DCellAttr::RIGHT},
        // No relatives: everything else answers with the default.
        {DCellAttr::FILL, DCellAttr::GENERAL},
        {DCellAttr::GENERAL, DCellAttr::GENERAL},
        {DCellAttr::JUSTIFY, DCellAttr::GENERAL},
        {12, DCellAttr::GENERAL},
    };
    for (const Fallback& c : horizontal) {
        SCOPED_TRACE(c.alignment);
        DCellAttr attr;
        attr.SetAlignment(c.alignment);
        EXPECT_EQ(attr.GetAlignment(&db), c.expected);
        // Looking up the fallback must not write it back: the getter without a database still
        // returns the value that was set.
        EXPECT_EQ(attr.GetAlignment(), c.alignment);
    }
    const Fallback vertical[] = {
        {DCellAttr::TOP, DCellAttr::GENERAL},
        {DCellAttr::VERTICAL_CENTER, DCellAttr::GENERAL},
        {8, DCellAttr::GENERAL},  // its cousin BOTTOM is not supported either
        {DCellAttr::BOTTOM, DCellAttr::GENERAL},
    };
    // Vertical values go through the same table, so an unsupported one ends at the horizontal
    // GENERAL, not at a vertical default.
    for (const Fallback& c : vertical) {
        SCOPED_TRACE(c.alignment);
        DCellAttr attr;
        attr.SetVerticalAlignment(c.alignment);
        EXPECT_EQ(attr.GetVerticalAlignment(&db), c.expected);
    }
}

// The cousin counts only when the writer supports it. With BOTTOM in the set, 8 now resolves to 9,
// while in the test above it fell through to GENERAL. VERTICAL_CENTER has no cousin, so it still
// gets the default although TOP and BOTTOM are both available.
TEST_F(AlignmentDB, UnnamedVerticalValueFallsBackToBottom) {
    WriterSupports({DCellAttr::LEFT, DCellAttr::CENTER, DCellAttr::RIGHT, DCellAttr::TOP, DCellAttr::BOTTOM});
    const Fallback vertical[] = {
        {DCellAttr::TOP, DCellAttr::TOP},
        {DCellAttr::VERTICAL_CENTER, DCellAttr::GENERAL},
        {8, DCellAttr::BOTTOM},
        {DCellAttr::BOTTOM, DCellAttr::BOTTOM},
    };
    for (const Fallback& c : vertical) {
        SCOPED_TRACE(c.alignment);
        DCellAttr attr;
        attr.SetVerticalAlignment(c.alignment);
        EXPECT_EQ(attr.GetVerticalAlignment(&db), c.expected);
    }
}

TEST(AlignmentDBInput, NullDatabaseIsRefused) {
    EXPECT_EQ(DCellAttr::SetUpRelationalDB(nullptr), SSR_NULL_ARG);
    DCellAttr attr;
    // The lookups return an alignment rather than a status, so they signal the missing database
    // with -1, which is not an id in the table.
    EXPECT_EQ(attr.GetAlignment(nullptr), -1);
    EXPECT_EQ(attr.GetVerticalAlignment(nullptr), -1);
}

// ---------------------------------------------------------------------------------------------
// Fields

TEST(CellAttr, DefaultsAndUncheckedSetters) {
    DCellAttr attr;
    EXPECT_EQ(attr.GetAlignment(), DCellAttr::GENERAL);
    EXPECT_EQ(attr.GetVerticalAlignment(), DCellAttr::BOTTOM);
    EXPECT_EQ(attr.GetRotation(), 0);
    EXPECT_EQ(attr.GetOrientation(), DCellAttr::HORIZONTAL);
    // The lock starts at -1, a third state beside 0 and 1. Equality tells it apart from 0, while
    // the dump shows both as OFF.
    EXPECT_EQ(attr.GetLock(), -1);
    EXPECT_FALSE(attr.IsWrap());
    EXPECT_EQ(attr.GetBGColor(), nullptr);

    // Setters store what they get and report SS_OK, even for values such as -3 or 99 that the
    // alignment table has no entry for. Range handling is left to the database lookup and to the
    // dump.
    EXPECT_EQ(attr.SetAlignment(-3), SS_OK);
    EXPECT_EQ(attr.SetVerticalAlignment(99), SS_OK);
    EXPECT_EQ(attr.SetRotation(-90), SS_OK);
    EXPECT_EQ(attr.SetOrientation(5), SS_OK);
    EXPECT_EQ(attr.SetLock(7), SS_OK);
    EXPECT_EQ(attr.GetAlignment(), -3);
    EXPECT_EQ(attr.GetVerticalAlignment(), 99);
    EXPECT_EQ(attr.GetRotation(), -90);
    EXPECT_EQ(attr.GetOrientation(), 5);
    EXPECT_EQ(attr.GetLock(), 7);

    EXPECT_EQ(attr.SetWrap(), SS_OK);
    EXPECT_TRUE(attr.IsWrap());
    EXPECT_EQ(attr.SetNoWrap(), SS_OK);
    EXPECT_FALSE(attr.IsWrap());
    EXPECT_TRUE(attr.IsEqual(&attr));
}

TEST(CellAttr, WrapOnAndOffRestoresEquality) {
    DCellAttr plain;
    DCellAttr toggled;
    // Switching wrap on and off again must leave no trace that equality could pick up.
    toggled.SetWrap();
    EXPECT_FALSE(plain.IsEqual(&toggled));
    toggled.SetNoWrap();
    EXPECT_TRUE(plain.IsEqual(&toggled));
}

TEST(CellAttr, EveryFieldTakesPartInEquality) {
    // Each entry changes one field of a new record, so a failure points to the field that the
    // comparison skips. A field added to the comparison needs an entry here as well.
    const std::function<void(DCellAttr&)> changes[] = {
        [](DCellAttr& a) { a.SetAlignment(DCellAttr::RIGHT); },
        [](DCellAttr& a) { a.SetVerticalAlignment(DCellAttr::TOP); },
        [](DCellAttr& a) { a.SetRotation(45); },
        [](DCellAttr& a) { a.SetOrientation(DCellAttr::VERTICAL); },
        [](DCellAttr& a) { a.SetWrap(); },
        [](DCellAttr& a) { a.SetLock(0); },  // dumps like -1 but is another value
        [](DCellAttr& a) { a.SetLock(1); },
    };
    for (size_t i = 0; i < sizeof(changes) / sizeof(changes[0]); ++i) {
        SCOPED_TRACE(i);
        DCellAttr base;
        DCellAttr changed;
        changes[i](changed);
        EXPECT_FALSE(base.IsEqual(&changed));
        // Both directions are checked because equality is not symmetric by nature in this class:
        // the colour part depends on which record is asked.
        EXPECT_FALSE(changed.IsEqual(&base));
    }
    DCellAttr attr;
    DBorder border;
    EXPECT_FALSE(attr.IsEqual(nullptr));
    // A record of another kind is accepted as an argument and is simply unequal.
    EXPECT_FALSE(attr.IsEqual(&border));
}

TEST(CellAttr, BackgroundColourEqualityFollowsTheReceiver) {
    DColor red;
    red.SetRGB(kRed, nullptr);
    DColor green;
    green.SetRGB(kGreen, nullptr);
    DColor undefined;

    DCellAttr none;
    DCellAttr withRed;
    withRed.SetBGColor(&red);
    DCellAttr alsoRed;
    alsoRed.SetBGColor(&red);
    DCellAttr withGreen;
    withGreen.SetBGColor(&green);
    DCellAttr withUndefined;
    withUndefined.SetBGColor(&undefined);
    // A colour without a value is still stored as an object, so this record differs from one that
    // has no colour at all.
    ASSERT_NE(withUndefined.GetBGColor(), nullptr);

    EXPECT_TRUE(withRed.IsEqual(&alsoRed));
    EXPECT_FALSE(withRed.IsEqual(&withGreen));
    EXPECT_FALSE(withRed.IsEqual(&none));
    // A colour on one side only makes the records unequal, whichever of them is asked.
    EXPECT_FALSE(none.IsEqual(&withRed));
    // Decided by the other colour's kind: an undefined colour compares reader indexes.
    EXPECT_TRUE(withRed.IsEqual(&withUndefined));
    // Here the argument holds an RGB value, so RGB values are compared: none against 0x00FF0000.
    // In the call above, the argument held none, so the stored indexes were compared, and both
    // were none.
    EXPECT_FALSE(withUndefined.IsEqual(&withRed));
}

TEST(CellAttr, SetBGColorCopiesAndNullChangesNothing) {
    DCellAttr attr;
    EXPECT_EQ(attr.SetBGColor(nullptr), SS_OK);
    EXPECT_EQ(attr.GetBGColor(), nullptr);
    DColor red;
    red.SetRGB(kRed, nullptr);
    EXPECT_EQ(attr.SetBGColor(&red), SS_OK);
    ASSERT_NE(attr.GetBGColor(), nullptr);
    // The record keeps its own copy. The caller's colour may therefore change or go out of scope
    // afterwards, which FilledAttr() below depends on.
    EXPECT_NE(attr.GetBGColor(), &red);
    red.SetRGB(kGreen, nullptr);
    EXPECT_EQ(attr.GetBGColor()->GetRGB(nullptr), kRed);
    // Null is accepted but does not clear the colour. Assigning from a record without one does, as
    // the copy tests show.
    EXPECT_EQ(attr.SetBGColor(nullptr), SS_OK);
    EXPECT_EQ(attr.GetBGColor()->GetRGB(nullptr), kRed);
}

// ---------------------------------------------------------------------------------------------
// Copies

DCellAttr FilledAttr() {
    // Every field set here moves away from its default, so a copy that misses one of them shows up
    // as a difference.
    DCellAttr attr;
    attr.SetAlignment(DCellAttr::JUSTIFY);
    attr.SetVerticalAlignment(DCellAttr::TOP);
    attr.SetRotation(90);
    attr.SetOrientation(DCellAttr::VERTICAL);
    attr.SetWrap();
    attr.SetLock(1);
    DColor red;
    red.SetRGB(kRed, nullptr);
    attr.SetBGColor(&red);
    attr.AddID(12);
    return attr;
}

// Copy overwrites the plain fields even with defaults: the vertical alignment goes from TOP back
// to BOTTOM and the lock from 1 to -1. The colour and the IDs are replaced only when the source
// has some, so the result can be a mix of both records.
TEST(CellAttrCopy, CopyKeepsTheTargetsColourWhenTheSourceHasNone) {
    DCellAttr target = FilledAttr();
    DCellAttr source;
    source.SetAlignment(DCellAttr::FILL);
    EXPECT_EQ(target.Copy(&source), SS_OK);
    EXPECT_EQ(target.GetAlignment(), DCellAttr::FILL);
    EXPECT_EQ(target.GetVerticalAlignment(), DCellAttr::BOTTOM);
    EXPECT_FALSE(target.IsWrap());
    EXPECT_EQ(target.GetLock(), -1);
    ASSERT_NE(target.GetBGColor(), nullptr);
    EXPECT_EQ(target.GetBGColor()->GetRGB(nullptr), kRed);
    EXPECT_TRUE(target.HasID(12)) << "an empty source ID list keeps the target's IDs";
}

TEST(CellAttrCopy, NullOrOtherKindChangesNothing) {
    DCellAttr target = FilledAttr();
    DCellAttr reference = FilledAttr();
    DBorder border;
    // The ID makes a partial copy visible: if Copy took over the ID list before checking the
    // record's kind, the target would gain the 5.
    border.AddID(5);
    EXPECT_EQ(target.Copy(nullptr), SS_OK);
    EXPECT_EQ(target.Copy(&border), SS_OK);
    EXPECT_TRUE(target.IsEqual(&reference));
    EXPECT_FALSE(target.HasID(5));
}

TEST(CellAttrCopy, CopiesNeverShareTheColour) {
    DCellAttr source = FilledAttr();
    // Clone hands ownership to the caller, so the pointer goes straight into a unique_ptr.
    std::unique_ptr<DCellAttr> clone(source.Clone());
    DCellAttr constructed(source);
    DCellAttr assigned;
    // Declaring first and assigning on a separate line makes this use operator=; an initializer
    // would call the copy constructor again.
    assigned = source;
    for (DCellAttr* copy : {clone.get(), &constructed, &assigned}) {
        EXPECT_TRUE(copy->IsEqual(&source));
        EXPECT_TRUE(source.IsEqual(copy));
        EXPECT_TRUE(copy->HasID(12));
        ASSERT_NE(copy->GetBGColor(), nullptr);
        EXPECT_NE(copy->GetBGColor(), source.GetBGColor());
    }
    // Distinct pointers alone would not prove independence, so one copy is changed and the source
    // is read again.
    clone->GetBGColor()->SetRGB(kGreen, nullptr);
    EXPECT_EQ(source.GetBGColor()->GetRGB(nullptr), kRed);

    // Assignment gives the target exactly the source's state, colour included.
    DCellAttr plain;
    // This is where assignment and Copy differ: Copy from the same plain record would have kept
    // the red.
    assigned = plain;
    EXPECT_EQ(assigned.GetBGColor(), nullptr);
    EXPECT_TRUE(assigned.IsEqual(&plain));
}

// True when the palette entry of an indexed reader colour with this RGB value has exactly one
// use left: one release then gives the entry up.
bool LastUseOfIndexedEntry(DColorPalette& palette, long rgb) {
    // The check spends the use it looks for, so a second call for the same use would not give the
    // same answer.
    return palette.DeleteColor(rgb) == SSR_COLOR_DELETED;
}

TEST(CellAttrCopy, CopiesAndDestructionKeepPaletteUseCountsBalanced) {
    // The palette is declared outside the block so that it outlives the colours and records that
    // release their uses when destroyed.
    DColorPalette palette;
    ASSERT_EQ(palette.SetColorAtIndex(2, static_cast<long>(kRed)), SS_OK);
    palette.AddColor(static_cast<long>(kRed));  // one use that outlives the records
    {
        DColor red;
        red.SetRGB(kRed, &palette);
        DCellAttr attr;
        attr.SetBGColor(&red);
        // Setting the colour again replaces the copy already held, which must give back its use
        // before or after the new one is counted.
        attr.SetBGColor(&red);
        std::unique_ptr<DCellAttr> clone(attr.Clone());
        DCellAttr constructed(attr);
        DCellAttr assigned;
        assigned.SetBGColor(&red);
        assigned = attr;
        // Assigning an empty record has to drop the colour and its use along with it.
        assigned = DCellAttr();
        DCellAttr copied;
        copied.Copy(&attr);
        // The first Copy fills an empty record; this one replaces a colour that is already there.
        copied.Copy(clone.get());
    }
    // Only the use added before the block may remain. If any record had left one behind, this
    // release would not be the last and the status would differ.
    EXPECT_TRUE(LastUseOfIndexedEntry(palette, static_cast<long>(kRed)));
}

// ---------------------------------------------------------------------------------------------
// Dumps

TEST(CellAttrDump, NewRecord) {
    DCellAttr attr;
    // The whole text is compared, so spacing counts too, such as the missing blank before the
    // colon in "Locked:". A record without a colour gets a line of its own wording.
    EXPECT_EQ(sstest::DumpOf(attr, 0),
              "<<** CellAttr Data : **>>\n"
              " Horizontal Alignment : GENERAL\n"
              " Vertical Alignment : BOTTOM\n"
              " Orientation : HORIZONTAL\n"
              " Rotation : 0\n"
              " Wrap : OFF\n"
              " Locked: OFF\n"
              " **Background Color Object is Undefined\n"
              " List of IDs : None\n"
              "<<**********************>>\n");
}

// The dump of FilledAttr() at the given depth.
std::string ExpectedFilledDump(long depth) {
    // The frame lines are indented by the depth and the fields by one more: at depth 4 that is
    // four and five spaces. The ID list ends in a comma and a blank, which belong to the expected
    // text.
    const std::string p(depth, ' ');
    const std::string q = p + " ";
    return p + "<<** CellAttr Data : **>>\n" +
           q + "Horizontal Alignment : JUSTIFY\n" +
           q + "Vertical Alignment : TOP\n" +
           q + "Orientation : VERTICAL\n" +
           q + "Rotation : 90\n" +
           q + "Wrap : ON\n" +
           q + "Locked: ON\n" +
           q + "Background Color : 0xff0000  , Idx : UNDEFINED\n" +
           q + "List of IDs : 12, \n" +
           p + "<<**********************>>\n";
}

TEST(CellAttrDump, FilledRecordAtDepth) {
    DCellAttr attr = FilledAttr();
    // One record is dumped at all three depths, so a dump that altered it would show in the later
    // rounds.
    for (long depth : {0L, 1L, 4L}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(sstest::DumpOf(attr, depth), ExpectedFilledDump(depth));
    }
}

TEST(CellAttrDump, OnlyALockOfOneIsLocked) {
    const struct {
        long lock;
        const char* shown;
    } cases[] = {{-1, "OFF"}, {0, "OFF"}, {1, "ON"}, {2, "OFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock);
        DCellAttr attr;
        attr.SetLock(c.lock);
        const std::string dump = sstest::DumpOf(attr, 0);
        // The line breaks on both sides tie the match to one complete line of the dump.
        EXPECT_NE(dump.find(std::string("\n Locked: ") + c.shown + "\n"), std::string::npos) << dump;
    }
}

// The same number goes into every field, and each field judges it by its own range: horizontal
// names 0 to 5, vertical 6, 7 and 9, orientation 0 and 1. The value 8 is illegal in the dump
// although the alignment table has an entry for it. Rotation has no illegal values and is printed
// as a number.
TEST(CellAttrDump, EveryNamedValueAndTheIllegalOnes) {
    struct Case {
        long value;
        const char* horizontal;
        const char* vertical;
        const char* orientation;
    };
    const char* const badH = "!!!ERROR - hAlignment contains an illegal value!!!";
    const char* const badV = "!!!ERROR - vAlignment contains an illegal value!!!";
    const char* const badO = "!!!ERROR - orientation contains an illegal value!!!";
    const Case cases[] = {
        {-1, badH, badV, badO},          {0, "LEFT", badV, "HORIZONTAL"}, {1, "CENTER", badV, "VERTICAL"},
        {2, "RIGHT", badV, badO},        {3, "FILL", badV, badO},         {4, "GENERAL", badV, badO},
        {5, "JUSTIFY", badV, badO},      {6, badH, "TOP", badO},          {7, badH, "CENTER", badO},
        {8, badH, badV, badO},           {9, badH, "BOTTOM", badO},       {10, badH, badV, badO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DCellAttr attr;
        attr.SetAlignment(c.value);
        attr.SetVerticalAlignment(c.value);
        attr.SetOrientation(c.value);
        attr.SetRotation(c.value);
        DColor indexed;
        // An index set without a palette has no RGB value to show, so the dump prints 0xffffffff
        // next to index 3.
        indexed.SetIndex(3, nullptr);
        attr.SetBGColor(&indexed);
        EXPECT_EQ(sstest::DumpOf(attr, 0),
                  std::string("<<** CellAttr Data : **>>\n") +
                      " Horizontal Alignment : " + c.horizontal + "\n" +
                      " Vertical Alignment : " + c.vertical + "\n" +
                      " Orientation : " + c.orientation + "\n" +
                      " Rotation : " + std::to_string(c.value) + "\n" +
                      " Wrap : OFF\n"
                      " Locked: OFF\n"
                      " Background Color : 0xffffffff  , Idx : 3\n"
                      " List of IDs : None\n"
                      "<<**********************>>\n");
    }
}

}  // namespace
