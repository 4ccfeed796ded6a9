// Blocks of cells: corner ordering, the three-dimensional test, shifting, copying, dumps.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "TestUtil.h"
#include "model/DCoord.h"
#include "model/DLocationCoord.h"
#include "model/DSSDimension.h"

namespace {

DCoord At(long sheet, long column, long row)
{
    DCoord c;
    c.SetSheet(sheet);
    c.SetColumn(column);
    c.SetRow(row);
    return c;
}

// Gives "sheet/column/row" in one string, so a single comparison covers a whole corner. A missing
// corner becomes "none" instead of a null access.
std::string Corner(const DCoord* c)
{
    if (c == nullptr)
        return "none";
    return std::to_string(c->GetSheet()) + "/" + std::to_string(c->GetColumn()) + "/" +
           std::to_string(c->GetRow());
}

TEST(DimensionCorners, EndsAreOrderedNumberByNumber)
{
    struct Case {
        const char* what;
        DCoord start, end;
        const char* first;
        const char* last;
    };
    // Each number is sorted by itself, so the result can be two corners nobody passed in: columns
    // 0 and 2 with rows 4 and 0 become 0/0 and 2/4. A sheet of -1 means none and is left out of
    // the sorting; otherwise it would move in front of sheet 2.
    const Case cases[] = {
        {"C5:A1 becomes A1:C5", At(-1, 2, 4), At(-1, 0, 0), "-1/0/0", "-1/2/4"},
        {"column and row sorted separately", At(-1, 0, 4), At(-1, 2, 0), "-1/0/0", "-1/2/4"},
        {"sheet 3 to sheet 1 swapped", At(3, 0, 0), At(1, 1, 1), "1/0/0", "3/1/1"},
        {"a sheet and no sheet are not compared", At(2, 0, 0), At(-1, 1, 1), "2/0/0", "-1/1/1"},
        {"ordered corners stay", At(0, 1, 1), At(0, 3, 3), "0/1/1", "0/3/3"},
    };
    for (const Case& c : cases) {
        DSSDimension d;
        // Start goes in first in every case, so the ordering is checked with both corners present.
        EXPECT_EQ(d.SetStart(&c.start), SS_OK);
        EXPECT_EQ(d.SetEnd(&c.end), SS_OK);
        EXPECT_EQ(Corner(d.GetStart()), c.first) << c.what;
        EXPECT_EQ(Corner(d.GetEnd()), c.last) << c.what;
    }
}

TEST(DimensionCorners, CornersAreClonesThatKeepTheirKindAndMarks)
{
    DLocationCoord start;
    start.SetColumn(4);
    start.SetRow(0);
    start.SetColumnRelative();
    DLocationCoord end;
    end.SetColumn(1);
    end.SetRow(2);
    DSSDimension d;
    d.SetStart(&start);
    d.SetEnd(&end);
    EXPECT_NE(d.GetStart(), &start);
    EXPECT_EQ(start.GetColumn(), 4);  // the caller's coordinate is untouched
    DLocationCoord* first = dynamic_cast<DLocationCoord*>(d.GetStart());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetColumn(), 1);  // only the numbers move
    // Column 1 came from the end corner, but the relative mark stays with the start clone. Sorting
    // swaps numbers between the objects, not the objects themselves.
    EXPECT_TRUE(first->IsColumnRelative());

    // Null is accepted here and removes the corner, after which the block no longer counts as a
    // range.
    EXPECT_EQ(d.SetEnd(nullptr), SS_OK);
    EXPECT_EQ(d.GetEnd(), nullptr);
    EXPECT_FALSE(d.IsRange());
}

TEST(DimensionCorners, RangeAndThreeDimensionalTests)
{
    struct Case {
        const char* what;
        // -2 says that the corner is not set at all; -1 could not serve, as it already means a
        // corner without a sheet.
        long startSheet;  // -2: no start
        long endSheet;    // -2: no end
        bool isRange, is3D;
    };
    // A lone start is three-dimensional as soon as it names a sheet. With two corners both must
    // name one and the two must differ: 1 and 3 qualify, 2 and 2 or 1 and -1 do not.
    const Case cases[] = {
        {"empty", -2, -2, false, false},
        {"a start without a sheet", -1, -2, false, false},
        {"a start with a sheet", 2, -2, false, true},
        {"both on the current sheet", -1, -1, true, false},
        {"both on sheet 2", 2, 2, true, false},
        {"sheets 1 and 3", 1, 3, true, true},
        {"one sheet given", 1, -1, true, false},
    };
    for (const Case& c : cases) {
        DSSDimension d;
        if (c.startSheet != -2) {
            DCoord s = At(c.startSheet, 0, 0);
            d.SetStart(&s);
        }
        if (c.endSheet != -2) {
            DCoord e = At(c.endSheet, 1, 1);
            d.SetEnd(&e);
        }
        EXPECT_EQ(d.IsRange(), c.isRange) << c.what;
        EXPECT_EQ(d.Is3D(), c.is3D) << c.what;
    }
}

TEST(DimensionChanges, AdjustMovesEveryCorner)
{
    DSSDimension d;
    DCoord s = At(1, 0, 0);
    DCoord e = At(1, 2, 3);
    d.SetStart(&s);
    d.SetEnd(&e);
    // Sheet -1 in the offset leaves the corners on sheet 1, while the rows move from 0 to 10 and
    // from 3 to 13.
    DCoord down = At(-1, 0, 10);
    EXPECT_EQ(d.AdjustThis(&down), SS_OK);
    EXPECT_EQ(Corner(d.GetStart()), "1/0/10");
    EXPECT_EQ(Corner(d.GetEnd()), "1/2/13");
    // A null offset counts as success here and moves nothing, unlike DCoord::AdjustThis, which
    // returns an error for it.
    EXPECT_EQ(d.AdjustThis(nullptr), SS_OK);
    EXPECT_EQ(Corner(d.GetEnd()), "1/2/13");

    DSSDimension empty;
    EXPECT_EQ(empty.AdjustThis(&down), SS_OK);
    EXPECT_EQ(empty.GetStart(), nullptr);
}

TEST(DimensionChanges, CopyKeepsTheEndWhenTheSourceHasNone)
{
    DSSDimension target;
    DCoord s = At(-1, 0, 0);
    DCoord e = At(-1, 5, 5);
    target.SetStart(&s);
    target.SetEnd(&e);

    DSSDimension source;
    DCoord cell = At(-1, 1, 1);
    source.SetStart(&cell);
    EXPECT_EQ(target.Copy(&source), SS_OK);
    EXPECT_EQ(Corner(target.GetStart()), "-1/1/1");
    // Copy takes over only the corners the source has. The target now mixes the source's start
    // with its own old end, so a reused object can remain a range after copying a single cell.
    EXPECT_EQ(Corner(target.GetEnd()), "-1/5/5");
    EXPECT_NE(target.GetStart(), source.GetStart());

    EXPECT_EQ(target.Copy(nullptr), SS_OK);
    EXPECT_EQ(Corner(target.GetStart()), "-1/1/1");

    DSSDimension copied(target);
    // The copy has corner objects of its own, so neither block deletes or shifts the other's.
    EXPECT_NE(copied.GetEnd(), target.GetEnd());
    EXPECT_EQ(Corner(copied.GetEnd()), "-1/5/5");
    DSSDimension assigned;
    assigned = source;
    EXPECT_EQ(Corner(assigned.GetStart()), "-1/1/1");
    // The target had no end before the assignment and the source has none to give, so it stays
    // null.
    EXPECT_EQ(assigned.GetEnd(), nullptr);
}

TEST(DimensionDump, WritesBothCornersOrUndefined)
{
    DSSDimension d;
    // At depth 0 the block has no banner, and a missing corner is reported in words, so an empty
    // block can be dumped.
    EXPECT_EQ(sstest::DumpOf(d),
              "DSSDimension Data :\n"
              " Upper Left Front Corner :\n"
              " **Undefined\n"
              " Lower Right Back Corner :\n"
              " **Undefined\n");

    DCoord s = At(2, 0, 1);
    d.SetStart(&s);
    // A corner that exists is dumped in DCoord's nested form and followed by an empty line; an
    // undefined one has no such line. The corner's fields sit one space deeper than its heading.
    EXPECT_EQ(sstest::DumpOf(d, 1),
              " DSSDimension Data :\n"
              "  Upper Left Front Corner :\n"
              "  DCoord Data:\n"
              "   Sheet: 2\n"
              "   Column: 0\n"
              "   Row: 1\n"
              "\n"
              "  Lower Right Back Corner :\n"
              "  **Undefined\n");
}

}  // namespace
