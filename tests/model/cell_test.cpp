// The cell family and notes: kinds, styles, owned notes, copies and clones, dumps.
#include "model/DCell.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DLocationCoord.h"
#include "model/DNote.h"
#include "model/DValueCell.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "SSStatus.h"
#include "TestUtil.h"

namespace {

// Returned by value, so each test owns its note. That lets a test change the note after SetNote
// and check that the cell's own copy did not follow.
DNote MakeNote(const char* text, long style) {
    DNote n;
    n.SetNoteText(text);
    n.SetNoteStyle(style);
    return n;
}

std::string NoteTextOf(const DCell& cell) {
    return cell.GetNote() == nullptr ? "<none>" : cell.GetNote()->GetNoteText().GetString();
}

TEST(DCellKinds, EachClassSetsItsKind) {
    const struct {
        const char* name;
        // Each case stores a factory, not an object: the four classes differ, but every lambda's
        // result converts to DCell*, so one loop can build and check them all.
        std::function<DCell*()> make;
        long type;
    } cases[] = {
        {"DCell", [] { return new DCell; }, 0},
        {"DLabelCell", [] { return new DLabelCell; }, 1},
        {"DValueCell", [] { return new DValueCell; }, 2},
        {"DIntCell", [] { return new DIntCell; }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting a derived cell through a DCell pointer is only defined if DCell's destructor is
        // virtual; the loop depends on that.
        std::unique_ptr<DCell> cell(c.make());
        EXPECT_EQ(cell->GetType(), c.type);
        // -1 means no style was given, and the dumps print it as UNDEFINED. SetStyle cannot bring
        // it back, because it stores 0 for negative input.
        EXPECT_EQ(cell->GetStyle(), -1);
        EXPECT_EQ(cell->GetNote(), nullptr);
        // A new cell already has a location object, with all three fields at -1, so callers can
        // follow the pointer before any SetCellLocation.
        EXPECT_EQ(cell->GetCellLocation()->GetSheet(), -1);
        EXPECT_EQ(cell->GetCellLocation()->GetColumn(), -1);
        EXPECT_EQ(cell->GetCellLocation()->GetRow(), -1);
    }
    // The formula kind has no class in the table above, so its constant is checked alone and the
    // kind is set by hand on a plain cell.
    EXPECT_EQ(DCell::CELL_FORMULA, 4);
    DCell cell;
    EXPECT_EQ(cell.SetType(4), 0);
    EXPECT_EQ(cell.GetType(), 4);
}

TEST(DCell, NegativeStylesBecomeZero) {
    // Styles are 32-bit: the patterns of -1 and of the lowest value are negative as well.
    const struct {
        // Where long has 64 bits, 0xFFFFFFFF is the positive number 4294967295. It becomes 0 only
        // if it is cut to 32 bits, giving -1, before its sign is tested.
        long given;
        long stored;
    } cases[] = {
        {-5, 0}, {-1, 0}, {0xFFFFFFFFL, 0}, {0x80000000L, 0}, {0, 0}, {12, 12}, {0x7FFFFFFFL, 0x7FFFFFFFL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // A fresh cell starts at -1, so a stored 0 must come from this call and not from an
        // earlier case.
        DCell cell;
        EXPECT_EQ(cell.SetStyle(c.given), 0);
        EXPECT_EQ(cell.GetStyle(), c.stored);
    }
}

TEST(DCell, LocationCopiesTheThreeFields) {
    DCell cell;
    EXPECT_EQ(cell.SetCellLocation(nullptr), 0x80220401L);
    DLocationCoord loc;
    loc.SetSheet(2);
    loc.SetColumn(3);
    loc.SetRow(4);
    // Only DLocationCoord carries this mark. It is set here so that the source holds something a
    // plain DCoord cannot keep.
    loc.SetRowRelative();
    EXPECT_EQ(cell.SetCellLocation(&loc), 0);
    EXPECT_TRUE(cell.GetCellLocation()->IsEqual(&loc));
    // The cell keeps a plain DCoord whatever class it is given: sheet, column and row arrive, but
    // the relative marks are lost.
    EXPECT_EQ(dynamic_cast<DLocationCoord*>(cell.GetCellLocation()), nullptr);
    loc.SetRow(9);
    EXPECT_EQ(cell.GetCellLocation()->GetRow(), 4);
}

TEST(DCellNote, SetReplacesInPlaceAndRemoveDeletes) {
    DCell cell;
    // Removing a note that does not exist succeeds, so callers need no check first.
    EXPECT_EQ(cell.RemoveNote(), 0);
    // Null is refused with an error and is not a way to clear the note; RemoveNote does that.
    EXPECT_EQ(cell.SetNote(nullptr), 0x80220401L);
    EXPECT_EQ(cell.GetNote(), nullptr);
    DNote first = MakeNote("first", 1);
    EXPECT_EQ(cell.SetNote(&first), 0);
    DNote* owned = cell.GetNote();
    ASSERT_NE(owned, nullptr);
    EXPECT_NE(owned, &first);
    DNote second = MakeNote("second", 2);
    EXPECT_EQ(cell.SetNote(&second), 0);
    // The second SetNote refills the note object the cell already owns. A pointer from GetNote
    // therefore survives another SetNote, but not RemoveNote.
    EXPECT_EQ(cell.GetNote(), owned);
    EXPECT_EQ(NoteTextOf(cell), "second");
    EXPECT_EQ(cell.GetNote()->GetNoteStyle(), 2);
    second.SetNoteText("changed");
    EXPECT_EQ(NoteTextOf(cell), "second");  // the caller keeps its note
    // Here source and target are the same object. Deleting the old note before reading the new one
    // would lose the text.
    EXPECT_EQ(cell.SetNote(cell.GetNote()), 0);
    EXPECT_EQ(NoteTextOf(cell), "second");
    EXPECT_EQ(cell.RemoveNote(), 0);
    EXPECT_EQ(cell.GetNote(), nullptr);
}

TEST(DCellNote, CopiesGetIndependentNotes) {
    // The source lives on the heap so that it can be destroyed before the copies are inspected.
    auto source = std::make_unique<DIntCell>();
    DNote note = MakeNote("remark", 3);
    source->SetNote(&note);
    source->SetStyle(5);
    source->SetValue(17);

    DIntCell copy;
    copy.Copy(source.get());
    ASSERT_NE(copy.GetNote(), nullptr);
    EXPECT_NE(copy.GetNote(), source->GetNote());
    // Clone hands over a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<DCell> clone(source->Clone());
    DIntCell constructed(*source);
    source.reset();  // the copies' notes must survive the source
    const DCell* copies[] = {&copy, clone.get(), &constructed};
    for (const DCell* c : copies) {
        EXPECT_EQ(NoteTextOf(*c), "remark");
        EXPECT_EQ(c->GetNote()->GetNoteStyle(), 3);
        EXPECT_EQ(c->GetStyle(), 5);
        EXPECT_EQ(c->GetType(), 3);
    }
    // The static_cast relies on Clone returning a DIntCell for a DIntCell;
    // CloneThroughTheBaseKeepsClassAndContent checks that with dynamic_cast.
    EXPECT_EQ(static_cast<DIntCell*>(clone.get())->GetValue(), 17);
}

TEST(DCellNote, AssignmentReusesOrDeletesTheNote) {
    DCell withNote, other, without;
    DNote a = MakeNote("a", 1), b = MakeNote("b", 2);
    withNote.SetNote(&a);
    other.SetNote(&b);
    DNote* kept = other.GetNote();
    // Both cells have a note, so assignment copies text and style into the existing object, and
    // the pointer saved in kept must still match.
    other = withNote;
    EXPECT_EQ(other.GetNote(), kept);
    EXPECT_EQ(NoteTextOf(other), "a");
    // A source without a note makes the target drop its own, so after assignment both agree that
    // there is none.
    other = without;
    EXPECT_EQ(other.GetNote(), nullptr);
    const DCell& self = withNote;
    // In self-assignment the note being read is also the one being written, so it must not be
    // deleted first.
    withNote = self;
    EXPECT_EQ(NoteTextOf(withNote), "a");
    // Copy from null leaves the cell as it was, note included.
    withNote.Copy(nullptr);
    EXPECT_EQ(NoteTextOf(withNote), "a");
}

TEST(DCellCopy, CloneThroughTheBaseKeepsClassAndContent) {
    DIntCell i;
    i.SetValue(-8);
    i.SetBoolean();
    DValueCell v;
    v.SetValue(2.5);
    // The marker is set after the number because SetValue clears both markers; in the other order
    // the clone would have none to keep.
    v.SetValueERR();
    DLabelCell l;
    // The closing 0 ends the string, since the constructor is given no length.
    const unsigned short wide[] = {0x48, 0x49, 0};
    const DString text(wide);
    l.SetLabel(&text);

    // The casts make each call go through DCell. If Clone were not virtual, the result would be a
    // plain DCell and the dynamic_casts below would give null.
    std::unique_ptr<DCell> ci(static_cast<DCell&>(i).Clone());
    std::unique_ptr<DCell> cv(static_cast<DCell&>(v).Clone());
    std::unique_ptr<DCell> cl(static_cast<DCell&>(l).Clone());
    auto* ii = dynamic_cast<DIntCell*>(ci.get());
    auto* vv = dynamic_cast<DValueCell*>(cv.get());
    auto* ll = dynamic_cast<DLabelCell*>(cl.get());
    // ASSERT leaves the test here, before a null pointer could be followed below.
    ASSERT_TRUE(ii && vv && ll);
    EXPECT_EQ(ii->GetValue(), -8);
    EXPECT_TRUE(ii->IsBoolean());
    EXPECT_EQ(vv->GetValue(), 2.5);
    EXPECT_TRUE(vv->IsValueERR());
    EXPECT_TRUE(ll->GetLabel() == text);
    EXPECT_EQ(ll->GetLabel().GetType(), TYPE_UNICODE);
}

TEST(DCellCopy, CopyFromAnotherCellClassChangesNothing) {
    DIntCell i;
    i.SetValue(4);
    i.SetStyle(2);
    DValueCell v;
    v.SetValue(1.5);
    v.SetStyle(9);
    DLabelCell l;
    // Each cell receives a source of another class. Even the fields they share must stay: i keeps
    // style 2 and does not take the 9 from v.
    i.Copy(&v);
    v.Copy(&l);
    l.Copy(&i);
    EXPECT_EQ(i.GetValue(), 4);
    EXPECT_EQ(i.GetStyle(), 2);
    EXPECT_EQ(i.GetType(), 3);
    EXPECT_EQ(v.GetValue(), 1.5);
    EXPECT_EQ(v.GetType(), 2);
    EXPECT_EQ(l.GetType(), 1);
    DIntCell j;
    // The same call between two DIntCells does copy, so it is the differing class that made the
    // calls above do nothing.
    j.Copy(&i);
    EXPECT_EQ(j.GetValue(), 4);
    j.Copy(nullptr);
    EXPECT_EQ(j.GetValue(), 4);
}

TEST(DIntCell, LogicalFlag) {
    DIntCell cell;
    EXPECT_EQ(cell.GetValue(), 0);
    EXPECT_FALSE(cell.IsBoolean());
    EXPECT_EQ(cell.SetValue(1), 0);
    EXPECT_EQ(cell.SetBoolean(), 0);
    EXPECT_TRUE(cell.IsBoolean());
    // The flag and the number are independent: clearing the flag leaves the 1 in place.
    EXPECT_EQ(cell.SetNoBoolean(), 0);
    EXPECT_FALSE(cell.IsBoolean());
    EXPECT_EQ(cell.GetValue(), 1);
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit a 32-bit
    // long, and the minus sign is not part of a literal.
    cell.SetValue(-2147483647L - 1);
    EXPECT_EQ(cell.GetValue(), -2147483647L - 1);
}

TEST(DValueCell, MarkersKeepTheNumber) {
    DValueCell cell;
    EXPECT_EQ(cell.GetValue(), 0.0);
    EXPECT_FALSE(cell.IsValueNA());
    EXPECT_FALSE(cell.IsValueERR());
    EXPECT_EQ(cell.SetValue(3.5), 0);
    // The two markers exclude each other, so setting one clears the other, while 3.5 stays
    // readable under both.
    EXPECT_EQ(cell.SetValueNA(), 0);
    EXPECT_TRUE(cell.IsValueNA());
    EXPECT_FALSE(cell.IsValueERR());
    EXPECT_EQ(cell.GetValue(), 3.5);
    EXPECT_EQ(cell.SetValueERR(), 0);
    EXPECT_TRUE(cell.IsValueERR());
    EXPECT_FALSE(cell.IsValueNA());
    EXPECT_EQ(cell.GetValue(), 3.5);
    // Storing a number makes the cell an ordinary value again, so a marker has to be set after
    // SetValue.
    cell.SetValue(1.0);
    EXPECT_FALSE(cell.IsValueERR());
    EXPECT_FALSE(cell.IsValueNA());
    EXPECT_EQ(cell.GetValue(), 1.0);
}

TEST(DLabelCell, KeepsTheStringType) {
    DLabelCell cell;
    // The refused call leaves the label as an empty string, not as something callers must test for
    // null.
    EXPECT_EQ(cell.SetLabel(nullptr), 0x80220401L);
    EXPECT_EQ(std::string(cell.GetLabel().GetString()), "");
    DString sjis;
    ASSERT_EQ(sjis.SetString("\x82\xa0", TYPE_SHIFT_JIS), 0);
    EXPECT_EQ(cell.SetLabel(&sjis), 0);
    EXPECT_EQ(cell.GetLabel().GetType(), TYPE_SHIFT_JIS);
    EXPECT_EQ(std::string(cell.GetLabel().GetString()), "\x82\xa0");
}

TEST(DNote, TextAndStyle) {
    DNote note;
    EXPECT_EQ(note.GetNoteStyle(), 0);
    // The cast picks the overload; a bare nullptr would fit both pointer types and not compile.
    // Each overload makes its own null check.
    EXPECT_EQ(note.SetNoteText(static_cast<const char*>(nullptr)), 0x80220401L);
    EXPECT_EQ(note.SetNoteText(static_cast<const DString*>(nullptr)), 0x80220401L);
    EXPECT_EQ(note.SetNoteText("abc"), 0);
    EXPECT_EQ(note.GetNoteText().GetType(), TYPE_WIN_ANSI);
    EXPECT_EQ(note.SetNoteStyle(-4), 0);
    // Unlike a cell's style, a note's style keeps negative values.
    EXPECT_EQ(note.GetNoteStyle(), -4);
    DString mac;
    mac.SetString("x", TYPE_MAC_ANSI);
    // Text given as a DString keeps its own type, whereas plain characters became TYPE_WIN_ANSI
    // above.
    EXPECT_EQ(note.SetNoteText(&mac), 0);
    EXPECT_EQ(note.GetNoteText().GetType(), TYPE_MAC_ANSI);
    DNote copy(note), assigned;
    assigned = note;
    EXPECT_TRUE(copy.GetNoteText() == mac);
    EXPECT_EQ(assigned.GetNoteStyle(), -4);
}

// The dump of a two-letter Windows ANSI string nested in a cell or note, with no visible indent.
std::string NestedStringDump(const char* hex, const char* text) {
    // Both counts are fixed at 2, so text must have two characters and hex two bytes. The blank
    // after hex belongs to the dump, which writes one after each byte.
    return std::string("DString:\nNumber of Bytes:  2\nNumber of Characters:  2\nString Type: TYPE_WIN_ANSI\n"
                       "String Dump:\n") +
           hex + " \nCell Content: " + text + "\n";
}

// A cell at B:C5 with style 3 and a note, as the readers fill them.
class CellDump : public ::testing::Test {
protected:
    template <class Cell>
    void Fill(Cell& cell) {
        DCoord loc;
        loc.SetSheet(1);
        // Positions count from 0: sheet 1 is B, column 2 is C and row 4 prints as 5, giving B:C5.
        loc.SetColumn(2);
        loc.SetRow(4);
        cell.SetCellLocation(&loc);
        cell.SetStyle(3);
        DNote note = MakeNote("Hi", 7);
        cell.SetNote(&note);
    }
    // These lines fit only where the indent is empty, as in a derived cell dumped at depth 0.
    // Nested dumps spell the lines out because each one is indented.
    const std::string noteLines = "Note Data:\nNote Text:\n" + NestedStringDump("0x48 0x69", "Hi") + "Note Style ID:  7\n";
};

TEST_F(CellDump, PlainCellAtDepthZeroAndNested) {
    DCell cell;
    // Alone at depth 0, a plain cell indents its fields by one space. The indent is also written
    // inside the style line, which explains the extra blank before UNDEFINED and the line holding
    // a single space.
    EXPECT_EQ(sstest::DumpOf(cell),
              "<<********* Cell Data **********>>\n"
              " Cell Location: @0\n"
              " Cell Style Index:     UNDEFINED\n"
              " \n"
              " Cell Note: \n"
              "   No Note\n"
              "<<*************>>\n\n");
    Fill(cell);
    // At depth 1 the banners go and the field indent becomes two spaces. The same two spaces trail
    // the style number.
    EXPECT_EQ(sstest::DumpOf(cell, 1),
              " Cell Data:\n"
              "  Cell Location: B:C5\n"
              "  Cell Style Index:  3  \n"
              "  Cell Note: \n"
              "  Note Data:\n  Note Text:\n  DString:\n  Number of Bytes:  2\n  Number of Characters:  2\n"
              "  String Type: TYPE_WIN_ANSI\n  String Dump:\n  0x48 0x69 \n  Cell Content: Hi\n"
              "  Note Style ID:  7\n");
}

TEST_F(CellDump, IntegerCell) {
    DIntCell cell;
    Fill(cell);
    cell.SetValue(42);
    cell.SetBoolean();  // not shown
    // Inside a derived cell at depth 0 the base part has its short heading, no banner and an empty
    // indent, so nothing trails the 3.
    EXPECT_EQ(sstest::DumpOf(cell),
              "<<********** Integer Cell Data **********>>\n"
              "Cell Data:\nCell Location: B:C5\nCell Style Index:  3\nCell Note: \n" +
                  noteLines +
                  "Value:  42\n"
                  "<<*************************************>>\n\n");
    cell.RemoveNote();
    // "No Note" is set two spaces beyond the current indent: three here at depth 1, two in a
    // derived cell at depth 0.
    EXPECT_EQ(sstest::DumpOf(cell, 1),
              " Integer Cell Data:\n Cell Data:\n Cell Location: B:C5\n Cell Style Index:  3 \n Cell Note: \n"
              "   No Note\n Value:  42\n");
}

TEST_F(CellDump, ValueCellWithMarkers) {
    DValueCell cell;
    // 0.125 is an exact binary fraction, so it prints without rounding digits.
    cell.SetValue(0.125);
    const std::string cellPart =
        "Cell Data:\nCell Location: @0\nCell Style Index:    UNDEFINED\n\nCell Note: \n  No Note\n";
    EXPECT_EQ(sstest::DumpOf(cell), "*** Value Cell Data ***\n" + cellPart + "Value:  0.125\n*************\n\n");
    cell.SetValueNA();
    EXPECT_EQ(sstest::DumpOf(cell),
              "*** Value Cell Data ***\n" + cellPart + "Value:  0.125\nValue Type : N/A\n*************\n\n");
    // ERR takes the place of N/A in the type line, while the number is still printed.
    cell.SetValueERR();
    EXPECT_EQ(sstest::DumpOf(cell, 1),
              " Value Cell Data:\n Cell Data:\n Cell Location: @0\n Cell Style Index:     UNDEFINED\n \n"
              " Cell Note: \n   No Note\n Value:  0.125\n Value Type : ERR\n");
}

TEST_F(CellDump, LabelCellEndsWithItsBannerAtEveryDepth) {
    DLabelCell cell;
    Fill(cell);
    cell.RemoveNote();
    const DString label("ab");
    cell.SetLabel(&label);
    EXPECT_EQ(sstest::DumpOf(cell),
              "<<********** Label Cell Data **********>>\n"
              "Cell Data:\nCell Location: B:C5\nCell Style Index:  3\nCell Note: \n  No Note\n"
              "Label:\n" +
                  NestedStringDump("0x61 0x62", "ab") +
                  "\n"
                  "<<*************************************>>\n\n");
    // Unlike the integer and value cells, a nested label cell still writes its closing banner.
    // Only the empty line before it is missing compared with depth 0.
    EXPECT_EQ(sstest::DumpOf(cell, 1),
              " Label Cell Data:\n Cell Data:\n Cell Location: B:C5\n Cell Style Index:  3 \n Cell Note: \n"
              "   No Note\n Label:\n DString:\n Number of Bytes:  2\n Number of Characters:  2\n"
              " String Type: TYPE_WIN_ANSI\n String Dump:\n 0x61 0x62 \n Cell Content: ab\n"
              " <<*************************************>>\n\n");
}

TEST_F(CellDump, NoteOnItsOwn) {
    DNote note = MakeNote("Hi", 7);
    // On its own at depth 0 the note has a banner in place of the "Note Data:" heading, so substr
    // cuts that first line off the shared text.
    EXPECT_EQ(sstest::DumpOf(note), "*** Note Data ***\n" + noteLines.substr(std::string("Note Data:\n").size()) +
                                        "*************\n\n");
    EXPECT_EQ(sstest::DumpOf(note, 1),
              " Note Data:\n Note Text:\n DString:\n Number of Bytes:  2\n Number of Characters:  2\n"
              " String Type: TYPE_WIN_ANSI\n String Dump:\n 0x48 0x69 \n Cell Content: Hi\n Note Style ID:  7\n");
}

}  // namespace
