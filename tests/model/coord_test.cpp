// DCoord and DLocationCoord: shifting, comparison, cloning, condensed and full dumps.
#include "model/DCoord.h"
#include "model/DLocationCoord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestUtil.h"

namespace {

DCoord Coord(long sheet, long column, long row) {
    DCoord c;
    c.SetSheet(sheet);
    c.SetColumn(column);
    c.SetRow(row);
    return c;
}

// The condensed form takes only the stream, so depth and indent are ignored. The parameter is a
// base reference, so the $ marks of a DLocationCoord appear only through virtual dispatch.
std::string Condensed(const DCoord& c) {
    return sstest::CaptureDump([&](std::ofstream& o, long, char*) { c.DumpDataCondensed(o); });
}

// CaptureDump supplies the depth and the indent buffer, and both are passed on so that DumpData
// can be checked at any nesting level.
std::string FullDump(const DCoord& c, long depth) {
    return sstest::CaptureDump([&](std::ofstream& o, long d, char* i) { c.DumpData(o, d, i); }, depth);
}

TEST(DCoord, DefaultIsUnset) {
    DCoord c;
    EXPECT_EQ(c.GetSheet(), -1);
    EXPECT_EQ(c.GetColumn(), -1);
    EXPECT_EQ(c.GetRow(), -1);
    // An unset sheet drops its whole line, while column and row are printed even at -1.
    EXPECT_EQ(FullDump(c, 0), "*** DCoord Data ***\n Column: -1\n Row: -1\n*************\n\n");
    DLocationCoord l;
    EXPECT_FALSE(l.IsRowRelative());
    EXPECT_FALSE(l.IsColumnRelative());
}

TEST(DCoord, SettersStoreUncheckedAndCopy) {
    DCoord c = Coord(-7, 3, 0x7FFFFFFF);
    EXPECT_EQ(c.SetSheet(-7), 0);
    EXPECT_EQ(c.GetSheet(), -7);
    EXPECT_EQ(c.GetRow(), 0x7FFFFFFF);
    DCoord d;
    // Copy answers 0x00220000 where the setters answer 0, and does so for a null source too. Its
    // result therefore cannot be tested against 0, nor does it tell whether anything was copied.
    EXPECT_EQ(d.Copy(&c), 0x00220000L);
    EXPECT_TRUE(d == c);
    EXPECT_EQ(d.Copy(nullptr), 0x00220000L);
    EXPECT_TRUE(d.IsEqual(&c));
    EXPECT_FALSE(d.IsEqual(nullptr));
    d.SetColumn(4);
    EXPECT_FALSE(d == c);
}

struct AdjustCase {
    DCoord start, offset, expected;
};

TEST(DCoord, AdjustThisShiftsSheetOnlyWhenGiven) {
    // In an offset, sheet -1 means no shift, so sheet 4 stays 4. Any other sheet is simply added,
    // even to an unset one: -1 + 2 gives 1.
    const AdjustCase cases[] = {
        {Coord(-1, 2, 3), Coord(-1, 1, 1), Coord(-1, 3, 4)},
        {Coord(4, 2, 3), Coord(-1, -1, -1), Coord(4, 1, 2)},
        {Coord(-1, 0, 0), Coord(2, 0, 0), Coord(1, 0, 0)},
        {Coord(1, 5, 5), Coord(2, -5, 10), Coord(3, 0, 15)},
        {Coord(0, 0x7FFFFFFF, 0), Coord(0, 1, 0), Coord(0, -2147483647L - 1, 0)},  // wraps as 32-bit
    };
    for (const AdjustCase& c : cases) {
        // The cases are const and AdjustThis changes its object, so each case works on a copy.
        DCoord x = c.start;
        EXPECT_EQ(x.AdjustThis(&c.offset), 0);
        EXPECT_EQ(x.GetSheet(), c.expected.GetSheet());
        EXPECT_EQ(x.GetColumn(), c.expected.GetColumn());
        EXPECT_EQ(x.GetRow(), c.expected.GetRow());
    }
    DCoord x = Coord(1, 2, 3);
    // A null offset is an error and must leave all three numbers untouched.
    EXPECT_EQ(x.AdjustThis(nullptr), 0x80220401L);
    EXPECT_TRUE(x == Coord(1, 2, 3));
}

TEST(DCoord, CondensedForm) {
    // Letters run without a zero digit: 26 single letters (0 to 25) and 676 pairs (26 to 701) put
    // AAA at 702. Sheets use the same scheme, so 27 is AB. Column -1 gives @, the character before
    // A, and row -1 gives 0.
    const struct {
        long sheet, column, row;
        const char* text;
    } cases[] = {
        {1, 2, 4, "B:C5"},  {-1, 0, 0, "A1"},     {0, 25, 9, "A:Z10"},  {-1, 26, 0, "AA1"},
        {-1, 701, 0, "ZZ1"}, {-1, 702, 0, "AAA1"}, {27, 51, 99, "AB:AZ100"}, {-1, 18277, 65535, "ZZZ65536"},
        {-1, -1, -1, "@0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Condensed(Coord(c.sheet, c.column, c.row)), c.text);
    }
}

TEST(DLocationCoord, CondensedFormMarksAbsoluteAxes) {
    DLocationCoord l;
    l.SetColumn(0);
    l.SetRow(0);
    // Both axes start out absolute, so each has a $ until it is made relative.
    EXPECT_EQ(Condensed(l), "$A$1");
    l.SetRowRelative();
    EXPECT_EQ(Condensed(l), "$A1");
    l.SetColumnRelative();
    l.SetRowAbsolute();
    l.SetSheet(2);
    // The sheet letter carries no $; the marks belong to column and row alone.
    EXPECT_EQ(Condensed(l), "C:A$1");
    l.SetRowRelative();
    EXPECT_EQ(Condensed(l), "C:A1");
    EXPECT_EQ(l.SetColumnAbsolute(), 0x00220000L);
    EXPECT_FALSE(l.IsColumnRelative());
    EXPECT_TRUE(l.IsRowRelative());
}

TEST(DCoord, FullDumpWithSheetAtDepthZeroAndNested) {
    const DCoord c = Coord(1, 2, 4);
    EXPECT_EQ(FullDump(c, 0), "*** DCoord Data ***\n Sheet: 1\n Column: 2\n Row: 4\n*************\n\n");
    EXPECT_EQ(FullDump(c, 1), " DCoord Data:\n  Sheet: 1\n  Column: 2\n  Row: 4\n");
}

TEST(DLocationCoord, FullDumpShowsAbsoluteMarks) {
    DLocationCoord l;
    l.SetColumn(3);
    l.SetRow(7);
    // The full dump shows the stored numbers, so row 7 appears as $7, while the condensed form
    // would count it from 1 as $8.
    EXPECT_EQ(FullDump(l, 0),
              "*** DCoord Data ***\n Column: (Absolute) $3\n Row: (Absolute) $7\n*************\n\n");
    l.SetColumnRelative();
    l.SetSheet(0);
    // Each axis is marked on its own. At depth 2 the heading is indented by two spaces and the
    // fields by three.
    EXPECT_EQ(FullDump(l, 2), "  DCoord Data:\n   Sheet: 0\n   Column: 3\n   Row: (Absolute) $7\n");
}

TEST(DLocationCoord, FlagsAreIgnoredByIsEqualButKeptByCopies) {
    DLocationCoord a, b;
    a.SetColumn(1);
    b.SetColumn(1);
    b.SetRowRelative();
    // Equality looks at the numbers only, so two coordinates that print differently in condensed
    // form can still be equal.
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_TRUE(a == b);

    const DCoord* base = &b;
    // Cloning through a DCoord pointer must still give a DLocationCoord, or the marks would be cut
    // off.
    std::unique_ptr<DCoord> clone(base->Clone());
    auto* asLocation = dynamic_cast<DLocationCoord*>(clone.get());
    ASSERT_NE(asLocation, nullptr);
    EXPECT_TRUE(asLocation->IsRowRelative());
    EXPECT_FALSE(asLocation->IsColumnRelative());
    EXPECT_EQ(asLocation->GetColumn(), 1);

    DLocationCoord c;
    // The argument is typed as DCoord*, so Copy has to find out at run time that the source
    // carries marks.
    EXPECT_EQ(c.Copy(base), 0x00220000L);
    EXPECT_TRUE(c.IsRowRelative());
    DLocationCoord copied(b), assigned;
    assigned = b;
    EXPECT_TRUE(copied.IsRowRelative());
    EXPECT_TRUE(assigned.IsRowRelative());
    const DLocationCoord& self = assigned;
    assigned = self;
    EXPECT_TRUE(assigned.IsRowRelative());
}

TEST(DLocationCoord, CopyFromNullOrPlainCoord) {
    DLocationCoord l;
    l.SetColumn(5);
    l.SetColumnRelative();
    EXPECT_EQ(l.Copy(nullptr), 0x00220000L);
    EXPECT_EQ(l.GetColumn(), 5);
    EXPECT_TRUE(l.IsColumnRelative());
    const DCoord plain = Coord(1, 2, 3);
    EXPECT_EQ(l.Copy(&plain), 0x00220000L);  // a plain coordinate has no marks to give
    // The numbers were taken over from the plain coordinate, while the column's relative mark set
    // earlier stays.
    EXPECT_TRUE(l == plain);
    EXPECT_TRUE(l.IsColumnRelative());
}

TEST(DCoord, PlainCloneAndDestructionThroughTheBase) {
    // Never read: this object is here to be destroyed through a DCoord pointer when the test ends,
    // which needs a virtual destructor.
    std::unique_ptr<DCoord> loc = std::make_unique<DLocationCoord>();
    // The temporary is gone after this statement, so the clone must own its values.
    std::unique_ptr<DCoord> clone(Coord(1, 2, 3).Clone());
    EXPECT_EQ(dynamic_cast<DLocationCoord*>(clone.get()), nullptr);
    EXPECT_TRUE(*clone == Coord(1, 2, 3));
}

}  // namespace
