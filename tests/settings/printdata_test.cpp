// DPrintData: the paper-size table, Windows paper codes, the tolerant size lookup, the
// clamping setters, copying and the page setup dump.
#include "settings/DPrintData.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "SSStatus.h"
#include "TestUtil.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DTokenStream.h"
#include "model/DCoord.h"
#include "model/DSSDimension.h"
#include "settings/DCaption.h"
#include "settings/DMargins.h"
#include "settings/DPageBreakList.h"

namespace {

// The paper types with their portrait sizes in twips, as published for readers and writers.
const struct {
    // Row i holds type i, from 0 to 90. Other tests index this table directly by type, so a new
    // row must go in at the position of its number.
    long type;
    // Sizes are in twips, 1440 to the inch: Letter is 8.5 x 11 inches, so 8.5 * 1440 = 12240 and
    // 11 * 1440 = 15840. The width never exceeds the height, and ENV_INVITE is square.
    long width;
    long height;
} kPaperSizes[] = {
    {DPrintData::PAPER_A0, 47685, 67416},
    {DPrintData::PAPER_A1, 33680, 47685},
    {DPrintData::PAPER_A2, 23814, 33680},
    {DPrintData::PAPER_A3, 16840, 23814},
    {DPrintData::PAPER_A4, 11907, 16840},
    {DPrintData::PAPER_A5, 8392, 11907},
    {DPrintData::PAPER_A6, 5954, 8392},
    {DPrintData::PAPER_A7, 4196, 5954},
    {DPrintData::PAPER_A8, 2948, 4196},
    {DPrintData::PAPER_A9, 2098, 2948},
    {DPrintData::PAPER_A10, 1474, 2098},
    {DPrintData::PAPER_B0, 56700, 80174},
    {DPrintData::PAPER_B1, 40087, 56700},
    {DPrintData::PAPER_B2, 28350, 40087},
    {DPrintData::PAPER_B3, 20015, 28350},
    {DPrintData::PAPER_B4, 14175, 20015},
    {DPrintData::PAPER_B5, 9979, 14175},
    {DPrintData::PAPER_B6, 7088, 9979},
    {DPrintData::PAPER_B7, 4990, 7088},
    {DPrintData::PAPER_B8, 3515, 4990},
    {DPrintData::PAPER_B9, 2495, 3515},
    {DPrintData::PAPER_B10, 1758, 2495},
    {DPrintData::PAPER_C0, 51840, 73728},
    {DPrintData::PAPER_C1, 36864, 51840},
    {DPrintData::PAPER_C2, 25920, 36864},
    {DPrintData::PAPER_C3, 18432, 25920},
    {DPrintData::PAPER_C4, 12960, 18432},
    {DPrintData::PAPER_C5, 9216, 12960},
    {DPrintData::PAPER_C6, 6480, 9216},
    {DPrintData::PAPER_C7, 4608, 6480},
    {DPrintData::PAPER_C6_5, 6480, 12960},
    {DPrintData::PAPER_C7_6, 4608, 9216},
    {DPrintData::PAPER_DL, 6237, 12474},
    {DPrintData::PAPER_LETTER, 12240, 15840},
    {DPrintData::PAPER_LETTER_SMALL, 12240, 15840},
    {DPrintData::PAPER_TABLOID, 15840, 24480},
    {DPrintData::PAPER_LEDGER, 15840, 24480},
    {DPrintData::PAPER_LEGAL, 12240, 20160},
    {DPrintData::PAPER_STATEMENT, 7920, 12240},
    {DPrintData::PAPER_EXECUTIVE, 10440, 15120},
    {DPrintData::PAPER_FOLIO, 12240, 18720},
    {DPrintData::PAPER_QUARTO, 12191, 15593},
    {DPrintData::PAPER_10x14, 14400, 20160},
    {DPrintData::PAPER_10x11, 14400, 15840},
    {DPrintData::PAPER_12x11, 15840, 17280},
    {DPrintData::PAPER_15x11, 15840, 21600},
    {DPrintData::PAPER_9x11, 12960, 15840},
    {DPrintData::PAPER_11x17, 15840, 24480},
    {DPrintData::PAPER_NOTE, 12240, 15840},
    {DPrintData::PAPER_ENV_9, 5580, 12780},
    {DPrintData::PAPER_ENV_10, 5940, 13680},
    {DPrintData::PAPER_ENV_11, 6480, 14940},
    {DPrintData::PAPER_ENV_12, 6480, 15840},
    {DPrintData::PAPER_ENV_14, 7200, 16560},
    {DPrintData::PAPER_C_SHEET, 24480, 31680},
    {DPrintData::PAPER_D_SHEET, 31680, 48960},
    {DPrintData::PAPER_E_SHEET, 48960, 63360},
    {DPrintData::PAPER_ENVELOPE, 6237, 13041},
    {DPrintData::PAPER_ENV_MONARCH, 5580, 10800},
    {DPrintData::PAPER_ENV_PERSONAL, 5220, 9360},
    {DPrintData::PAPER_ENV_INVITE, 12474, 12474},
    {DPrintData::PAPER_FANFOLD_US, 15840, 21420},
    {DPrintData::PAPER_FANFOLD_STD_GERM, 11808, 17280},
    {DPrintData::PAPER_FANFOLD_LGL_GERM, 11808, 18720},
    {DPrintData::PAPER_JAP_POSTCARD, 5670, 8392},
    {DPrintData::PAPER_JAP_POSTCARD_DBL, 8392, 11340},
    {DPrintData::PAPER_LETTER_XTR, 13680, 17280},
    {DPrintData::PAPER_LEGAL_XTR, 13680, 21600},
    {DPrintData::PAPER_TABLOID_XTR, 16834, 25920},
    {DPrintData::PAPER_A3_XTR, 18257, 25232},
    {DPrintData::PAPER_A4_XTR, 13349, 18274},
    {DPrintData::PAPER_A5_XTR, 9864, 13320},
    {DPrintData::PAPER_B5_XTR, 11397, 15649},
    {DPrintData::PAPER_A_PLUS, 12871, 20185},
    {DPrintData::PAPER_A4_PLUS, 11907, 18711},
    {DPrintData::PAPER_B_PLUS, 17294, 27613},
    {DPrintData::PAPER_LETTER_PLUS, 12240, 18274},
    {DPrintData::PAPER_B5_JIS, 10319, 14572},
    {DPrintData::PAPER_B6_JIS, 7258, 10319},
    {DPrintData::PAPER_P16K, 8278, 12191},
    {DPrintData::PAPER_P32K, 5500, 8562},
    {DPrintData::PAPER_PENV_1, 5783, 9356},
    {DPrintData::PAPER_PENV_2, 5783, 9979},
    {DPrintData::PAPER_PENV_3, 7088, 9979},
    {DPrintData::PAPER_PENV_4, 6237, 11794},
    {DPrintData::PAPER_PENV_5, 6237, 12474},
    {DPrintData::PAPER_PENV_6, 6804, 13041},
    {DPrintData::PAPER_PENV_7, 9072, 13041},
    {DPrintData::PAPER_PENV_8, 6804, 17520},
    {DPrintData::PAPER_PENV_9, 12984, 18371},
    {DPrintData::PAPER_PENV_10, 18371, 25969},
};

// The Windows paper codes 1..41 and the paper type each sets.
const struct {
    // The codes run without a gap from 1 to 41. The tests for unknown codes rely on 0 and 42 being
    // the first values outside.
    long code;
    // Two types appear twice: codes 9 and 10 both give A4, and codes 12 and 33 both give B4. The
    // way back from type to code can therefore return only one of each pair.
    long type;
} kWinCodes[] = {
    {1, DPrintData::PAPER_LETTER},
    {2, DPrintData::PAPER_LETTER_SMALL},
    {3, DPrintData::PAPER_TABLOID},
    {4, DPrintData::PAPER_LEDGER},
    {5, DPrintData::PAPER_LEGAL},
    {6, DPrintData::PAPER_STATEMENT},
    {7, DPrintData::PAPER_EXECUTIVE},
    {8, DPrintData::PAPER_A3},
    {9, DPrintData::PAPER_A4},
    {10, DPrintData::PAPER_A4},
    {11, DPrintData::PAPER_A5},
    {12, DPrintData::PAPER_B4},
    {13, DPrintData::PAPER_B5_JIS},
    {14, DPrintData::PAPER_FOLIO},
    {15, DPrintData::PAPER_QUARTO},
    {16, DPrintData::PAPER_10x14},
    {17, DPrintData::PAPER_11x17},
    {18, DPrintData::PAPER_NOTE},
    {19, DPrintData::PAPER_ENV_9},
    {20, DPrintData::PAPER_ENV_10},
    {21, DPrintData::PAPER_ENV_11},
    {22, DPrintData::PAPER_ENV_12},
    {23, DPrintData::PAPER_ENV_14},
    {24, DPrintData::PAPER_C_SHEET},
    {25, DPrintData::PAPER_D_SHEET},
    {26, DPrintData::PAPER_E_SHEET},
    {27, DPrintData::PAPER_DL},
    {28, DPrintData::PAPER_C5},
    {29, DPrintData::PAPER_C3},
    {30, DPrintData::PAPER_C4},
    {31, DPrintData::PAPER_C6},
    {32, DPrintData::PAPER_C6_5},
    {33, DPrintData::PAPER_B4},
    {34, DPrintData::PAPER_B5},
    {35, DPrintData::PAPER_B6},
    {36, DPrintData::PAPER_ENVELOPE},
    {37, DPrintData::PAPER_ENV_MONARCH},
    {38, DPrintData::PAPER_ENV_PERSONAL},
    {39, DPrintData::PAPER_FANFOLD_US},
    {40, DPrintData::PAPER_FANFOLD_STD_GERM},
    {41, DPrintData::PAPER_FANFOLD_LGL_GERM},
};

// The paper size pointer is followed without a check. A new DPrintData has none, so a test must
// set a type or a size before it calls this or Height.
long Width(const DPrintData& data) { return data.GetPaperSize()->GetWidth()->GetTwips(); }
long Height(const DPrintData& data) { return data.GetPaperSize()->GetHeight()->GetTwips(); }

// Goes through the overload with two lengths, which leaves the paper type alone. On a new object
// the type therefore stays -1, and the size lookup has only the lengths to work with.
void SetSize(DPrintData& data, long width, long height) {
    const DTwip w(width), h(height);
    data.SetPaperSize(&w, &h);
}

// A sheet of -1 leaves the sheet undefined, and the dump then prints no Sheet line for the
// coordinate.
DCoord Coord(long sheet, long column, long row) {
    DCoord c;
    c.SetSheet(sheet);
    c.SetColumn(column);
    c.SetRow(row);
    return c;
}

// Sets both corners. A test that needs a block with an open end must call SetStart alone on its
// own object.
DSSDimension Block(const DCoord& start, const DCoord& end) {
    DSSDimension block;
    block.SetStart(&start);
    block.SetEnd(&end);
    return block;
}

TEST(DPrintDataPaper, TableHoldsEveryTypeInPortrait) {
    // The object is made before the static table is read, so the test also holds when the table is
    // filled no later than the first construction.
    DPrintData data;
    ASSERT_TRUE(DPrintData::paperSizeVectorDifined);
    // Both lengths are asserted before the loop, because it indexes the two tables up to 90 and a
    // shorter one would be read past its end.
    ASSERT_EQ(DPrintData::paperSizeVector.size(), 91u);
    ASSERT_EQ(sizeof(kPaperSizes) / sizeof(kPaperSizes[0]), 91u);
    for (long i = 0; i < 91; ++i) {
        SCOPED_TRACE(i);
        // Pins the numeric value of each PAPER_ constant to its row. Inserting a constant in the
        // middle would shift the ones behind it and fail here.
        EXPECT_EQ(kPaperSizes[i].type, i);
        EXPECT_EQ(DPrintData::paperSizeVector[i].GetWidth()->GetTwips(), kPaperSizes[i].width);
        EXPECT_EQ(DPrintData::paperSizeVector[i].GetHeight()->GetTwips(), kPaperSizes[i].height);
    }
}

TEST(DPrintDataPaper, SettingEachTypeSetsItsSize) {
    for (const auto& paper : kPaperSizes) {
        SCOPED_TRACE(paper.type);
        DPrintData data;
        // The odd 1 x 2 size is there to be overwritten. It shows that SetPaperType replaces a
        // size that already exists and does not just fill in a missing one.
        SetSize(data, 1, 2);
        EXPECT_EQ(data.SetPaperType(paper.type), 0x00220000L);
        EXPECT_EQ(data.GetPaperType(), paper.type);
        ASSERT_NE(data.GetPaperSize(), nullptr);
        // The object must hold its own dimension. If it pointed into the shared table, a later
        // SetPaperSize on one object would change the size of that paper type for every other one.
        EXPECT_NE(data.GetPaperSize(), &DPrintData::paperSizeVector[paper.type]);
        EXPECT_EQ(Width(data), paper.width);
        EXPECT_EQ(Height(data), paper.height);
    }
}

TEST(DPrintDataPaper, TypesOutsideTheTableBecomeLetter) {
    // 91 is the first number past the table and -2 the first below the undefined value. -1 is left
    // out because it is accepted as a type and does not turn into Letter.
    for (long type : {91L, 200L, -2L, -5L, 0x7FFFFFFFL}) {
        SCOPED_TRACE(type);
        DPrintData data;
        data.SetPaperType(type);
        EXPECT_EQ(data.GetPaperType(), DPrintData::PAPER_LETTER);
        EXPECT_EQ(Width(data), 12240);
        EXPECT_EQ(Height(data), 15840);
    }
}

TEST(DPrintDataPaper, UndefinedTypeKeepsThePaperSize) {
    DPrintData data;
    data.SetPaperType(DPrintData::PAPER_A4);
    // -1 is stored as the undefined type and brings no size with it, so the A4 lengths 11907 x
    // 16840 stay. Type and size can therefore disagree after this call.
    EXPECT_EQ(data.SetPaperType(-1), 0x00220000L);
    EXPECT_EQ(data.GetPaperType(), -1);
    EXPECT_EQ(Width(data), 11907);
    EXPECT_EQ(Height(data), 16840);
    DPrintData fresh;
    fresh.SetPaperType(-1);
    // No empty dimension is created on the way, so the size of a new object is still null after
    // setting the undefined type.
    EXPECT_EQ(fresh.GetPaperSize(), nullptr);
}

TEST(DPrintDataPaper, WindowsCodesSetTheirPaperType) {
    ASSERT_EQ(sizeof(kWinCodes) / sizeof(kWinCodes[0]), 41u);
    for (const auto& row : kWinCodes) {
        SCOPED_TRACE(row.code);
        DPrintData data;
        EXPECT_EQ(data.SetStdWinPaperType(row.code), 0x00220000L);
        EXPECT_EQ(data.GetPaperType(), row.type);
        // The expected size is looked up with the type as row number, which works because
        // kPaperSizes is ordered by type.
        EXPECT_EQ(Width(data), kPaperSizes[row.type].width);
        EXPECT_EQ(Height(data), kPaperSizes[row.type].height);
    }
}

TEST(DPrintDataPaper, UnknownWindowsCodesAreRefusedWithoutChange) {
    // 0 and 42 lie directly outside the range 1 to 41. Unlike an unknown paper type, an unknown
    // code does not fall back to Letter.
    for (long code : {0L, 42L, -1L, 1000L}) {
        SCOPED_TRACE(code);
        DPrintData data;
        data.SetPaperType(DPrintData::PAPER_A5);
        EXPECT_EQ(data.SetStdWinPaperType(code), 0x80220208L);
        // The refused call is repeated on purpose: the type and width checked below must survive
        // both attempts.
        EXPECT_TRUE(SSIsError(data.SetStdWinPaperType(code)));
        EXPECT_EQ(data.GetPaperType(), DPrintData::PAPER_A5);
        EXPECT_EQ(Width(data), 8392);
    }
}

TEST(DPrintDataPaper, ReverseMappingGivesTheCodeOfEachType) {
    // Every type the codes name answers its code (A4 answers 9, B4 answers 33).
    const struct {
        // The types are plain numbers here, so the mapping is checked against the values
        // themselves: 33 is Letter and 77 is B5_JIS.
        long type;
        long code;
    } named[] = {
        {33, 1},  {34, 2},  {35, 3},  {36, 4},  {37, 5},  {38, 6},  {39, 7},  {3, 8},   {4, 9},
        {5, 11},  {77, 13}, {40, 14}, {41, 15}, {42, 16}, {47, 17}, {48, 18}, {49, 19}, {50, 20},
        {51, 21}, {52, 22}, {53, 23}, {54, 24}, {55, 25}, {56, 26}, {32, 27}, {27, 28}, {25, 29},
        {26, 30}, {28, 31}, {30, 32}, {15, 33}, {16, 34}, {17, 35}, {57, 36}, {58, 37}, {59, 38},
        {61, 39}, {62, 40}, {63, 41},
    };
    // Collects the types of both tables. The 39 named and 52 unnamed ones must add up to 91
    // different values, so a type left out or listed twice makes the final count too small.
    std::set<long> seen;
    for (const auto& row : named) {
        SCOPED_TRACE(row.type);
        DPrintData data;
        data.SetPaperType(row.type);
        EXPECT_EQ(data.GetStdWinPaperType(), row.code);
        seen.insert(row.type);
    }
    // Every other type answers code 1.
    const long unnamed[] = {0,  1,  2,  6,  7,  8,  9,  10, 11, 12, 13, 14, 18, 19, 20, 21, 22, 23, 24, 29,
                            31, 43, 44, 45, 46, 60, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 78,
                            79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90};
    for (long type : unnamed) {
        SCOPED_TRACE(type);
        DPrintData data;
        data.SetPaperType(type);
        // 1 is also the code of Letter, so the answer alone does not tell a Letter page from a
        // type without a code. Passing it back to SetStdWinPaperType would turn such a page into
        // Letter.
        EXPECT_EQ(data.GetStdWinPaperType(), 1);
        seen.insert(type);
    }
    EXPECT_EQ(seen.size(), 91u);
}

TEST(DPrintDataPaper, CodesTenAndTwelveComeBackAsNineAndThirtyThree) {
    DPrintData data;
    // Only the type is kept and not the code it came from. Code 10 becomes A4, which answers 9,
    // and code 12 becomes B4, which answers 33. The paper stays the same, but the number does not.
    data.SetStdWinPaperType(10);
    EXPECT_EQ(data.GetPaperType(), DPrintData::PAPER_A4);
    EXPECT_EQ(data.GetStdWinPaperType(), 9);
    data.SetStdWinPaperType(12);
    EXPECT_EQ(data.GetPaperType(), DPrintData::PAPER_B4);
    EXPECT_EQ(data.GetStdWinPaperType(), 33);
}

TEST(DPrintDataPaper, WithoutATypeTheCodeFollowsThePaperSize) {
    DPrintData data;
    // With neither type nor size, the lookup falls back to Letter, whose code is 1.
    EXPECT_EQ(data.GetStdWinPaperType(), 1);
    // 11900 x 16850 is 7 and 10 twips away from A4, so the lookup finds A4 and the code is 9. The
    // result is not stored: the paper type still reads -1.
    SetSize(data, 11900, 16850);
    EXPECT_EQ(data.GetPaperType(), -1);
    EXPECT_EQ(data.GetStdWinPaperType(), 9);
}

TEST(DPrintDataPaper, SizeLookupWithGrowingTolerance) {
    const struct {
        // The given lengths in twips. 12000 x 17500 is about 1.6 % and 1.3 % away from the 11808 x
        // 17280 of FANFOLD_STD_GERM, so the 1 % pass misses it and the 2 % pass takes it. 49831 x
        // 70450 is about 4.5 % above A0 on both sides.
        long width;
        long height;
        // The expected type. Letter stands both for a real match and for no match at all, so a
        // caller cannot tell the two apart. Where several types share a size, the lowest number
        // wins: Letter is 33, Letter Small 34 and Note 48.
        long type;
    } cases[] = {
        {11900, 16850, DPrintData::PAPER_A4},                // within 1 %
        {12000, 17500, DPrintData::PAPER_FANFOLD_STD_GERM},  // within 2 %, not 1 %
        {49831, 70450, DPrintData::PAPER_A0},                // only the 5 % pass finds it
        {12600, 17300, DPrintData::PAPER_LETTER},            // nothing within 5 %
        {16840, 11907, DPrintData::PAPER_LETTER},            // A4 landscape: sides are not swapped
        {12240, 15840, DPrintData::PAPER_LETTER},            // Letter, not Letter Small or Note
        {15840, 24480, DPrintData::PAPER_TABLOID},           // 11 x 17 inches: the lowest type
    };
    for (const auto& c : cases) {
        // Several rows expect the same type, so the trace names the given size to show which row
        // failed.
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        DPrintData data;
        SetSize(data, c.width, c.height);
        EXPECT_EQ(data.MapPaperSizeToPaperType(), c.type);
    }
}

TEST(DPrintDataPaper, SizeLookupWithoutOrWithAnEmptyPaperSizeIsLetter) {
    DPrintData data;
    EXPECT_EQ(data.MapPaperSizeToPaperType(), DPrintData::PAPER_LETTER);
    // The overload with a single dimension creates an empty paper size for null, with -1 for both
    // lengths. The other object setters leave their part null in that case.
    data.SetPaperSize(nullptr);
    ASSERT_NE(data.GetPaperSize(), nullptr);
    EXPECT_EQ(Width(data), -1);
    EXPECT_EQ(Height(data), -1);
    // The undefined lengths of -1 match no paper, so an empty size gives the same fallback as a
    // missing one.
    EXPECT_EQ(data.MapPaperSizeToPaperType(), DPrintData::PAPER_LETTER);
}

TEST(DPrintDataPaper, PaperSizeSettersLeaveTheTypeAndKeepRefusedLengths) {
    DPrintData data;
    data.SetPaperType(DPrintData::PAPER_A3);
    // The pointer is kept to show that later calls write into the same dimension. Code holding the
    // result of GetPaperSize sees the new lengths.
    DDimension* held = data.GetPaperSize();
    const DTwip negative(-5), width(1000);
    // Each length is taken on its own: the width becomes 1000, while the refused -5 leaves the
    // height at the 23814 of A3. The status is still plain success, so a caller does not learn of
    // the refusal.
    EXPECT_EQ(data.SetPaperSize(&width, &negative), 0x00220000L);
    EXPECT_EQ(data.GetPaperSize(), held);
    EXPECT_EQ(Width(data), 1000);
    EXPECT_EQ(Height(data), 23814);
    // Null for both lengths changes nothing here, unlike null for a whole dimension, which creates
    // an empty one on a new object.
    EXPECT_EQ(data.SetPaperSize(nullptr, nullptr), 0x00220000L);
    EXPECT_EQ(Width(data), 1000);
    DDimension size;
    const DTwip w(5), h(6);
    size.SetWidth(&w);
    size.SetHeight(&h);
    EXPECT_EQ(data.SetPaperSize(&size), 0x00220000L);
    EXPECT_EQ(data.GetPaperSize(), held);
    EXPECT_EQ(Width(data), 5);
    EXPECT_EQ(Height(data), 6);
    // The size is now 5 x 6 and the type still says A3. Setting a size never updates the type,
    // while setting a real type always overwrites the size, so the order of the two calls matters.
    EXPECT_EQ(data.GetPaperType(), DPrintData::PAPER_A3);
}

TEST(DPrintData, NewObjectIsUndefined) {
    DPrintData data;
    // All of these getters have the same signature, so one table of member pointers covers them.
    // -1 is the shared mark for a number that was never set.
    long (DPrintData::*const numbers[])() const = {
        &DPrintData::GetOrientation, &DPrintData::GetCompression, &DPrintData::GetNumOfCopies,
        &DPrintData::GetPageFrom,    &DPrintData::GetPageTo,      &DPrintData::GetCentering,
        &DPrintData::GetGrids,       &DPrintData::GetHeadings,    &DPrintData::GetPaperType};
    for (auto get : numbers) EXPECT_EQ((data.*get)(), -1);
    // Parts are not created in advance, so their getters return null until something is set.
    // Callers have to check before they follow the pointer.
    EXPECT_EQ(data.GetMargins(), nullptr);
    EXPECT_EQ(data.GetHeader(), nullptr);
    EXPECT_EQ(data.GetFooter(), nullptr);
    EXPECT_EQ(data.GetPaperSize(), nullptr);
    EXPECT_EQ(data.GetRowPageBreakList(), nullptr);
    EXPECT_EQ(data.GetColumnPageBreakList(), nullptr);
    EXPECT_EQ(data.GetRowTitles(), nullptr);
    EXPECT_EQ(data.GetColumnTitles(), nullptr);
    EXPECT_EQ(data.GetPrintArea(), nullptr);
}

TEST(DPrintData, NumericSettersClampOrStoreUnchecked) {
    using Setter = long (DPrintData::*)(long);
    using Getter = long (DPrintData::*)() const;
    const struct {
        Setter set;
        Getter get;
        // Compression, copies and last page have a lower bound of 1, so -7 becomes 1. The first
        // page has a lower bound of 0, so -3 becomes 0. Orientation, centering, grids and headings
        // take any number, even -9.
        long given;
        // What the getter must return afterwards. The status is plain success in each row, so only
        // reading the value back shows that it was clamped.
        long stored;
    } cases[] = {
        {&DPrintData::SetCompression, &DPrintData::GetCompression, 0, 1},
        {&DPrintData::SetCompression, &DPrintData::GetCompression, -7, 1},
        {&DPrintData::SetCompression, &DPrintData::GetCompression, 75, 75},
        {&DPrintData::SetNumOfCopies, &DPrintData::GetNumOfCopies, 0, 1},
        {&DPrintData::SetNumOfCopies, &DPrintData::GetNumOfCopies, 3, 3},
        {&DPrintData::SetPageFrom, &DPrintData::GetPageFrom, -3, 0},
        {&DPrintData::SetPageFrom, &DPrintData::GetPageFrom, 0, 0},
        {&DPrintData::SetPageTo, &DPrintData::GetPageTo, 0, 1},
        {&DPrintData::SetPageTo, &DPrintData::GetPageTo, 12, 12},
        {&DPrintData::SetOrientation, &DPrintData::GetOrientation, 7, 7},
        {&DPrintData::SetCentering, &DPrintData::GetCentering, -9, -9},
        {&DPrintData::SetGrids, &DPrintData::GetGrids, 4, 4},
        {&DPrintData::SetHeadings, &DPrintData::GetHeadings, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Each row gets a new object, so a stored value cannot be left over from the row before.
        DPrintData data;
        EXPECT_EQ((data.*c.set)(c.given), 0x00220000L);
        EXPECT_EQ((data.*c.get)(), c.stored);
    }
}

TEST(DPrintData, ObjectSettersCopyIntoOneOwnedObjectAndIgnoreNull) {
    DPrintData data;
    // Null is accepted with plain success but creates nothing, which the null checks on all eight
    // getters below confirm.
    EXPECT_EQ(data.SetMargins(nullptr), 0x00220000L);
    EXPECT_EQ(data.SetHeader(nullptr), 0x00220000L);
    EXPECT_EQ(data.SetFooter(nullptr), 0x00220000L);
    EXPECT_EQ(data.SetRowPageBreakList(nullptr), 0x00220000L);
    EXPECT_EQ(data.SetColumnPageBreakList(nullptr), 0x00220000L);
    EXPECT_EQ(data.SetRowTitles(nullptr), 0x00220000L);
    EXPECT_EQ(data.SetColumnTitles(nullptr), 0x00220000L);
    EXPECT_EQ(data.SetPrintArea(nullptr), 0x00220000L);
    EXPECT_EQ(data.GetMargins(), nullptr);
    EXPECT_EQ(data.GetHeader(), nullptr);
    EXPECT_EQ(data.GetFooter(), nullptr);
    EXPECT_EQ(data.GetRowPageBreakList(), nullptr);
    EXPECT_EQ(data.GetColumnPageBreakList(), nullptr);
    EXPECT_EQ(data.GetRowTitles(), nullptr);
    EXPECT_EQ(data.GetColumnTitles(), nullptr);
    EXPECT_EQ(data.GetPrintArea(), nullptr);

    DMargins margins;
    const DTwip top(100);
    margins.SetTop(&top);
    data.SetMargins(&margins);
    // The first set creates the object. The second set below must copy into this same one, so a
    // pointer from GetMargins stays valid and shows the new value, 200 after 100.
    DMargins* held = data.GetMargins();
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &margins);
    EXPECT_EQ(held->GetTop()->GetTwips(), 100);
    const DTwip other(200);
    margins.SetTop(&other);
    data.SetMargins(&margins);
    EXPECT_EQ(data.GetMargins(), held);
    EXPECT_EQ(held->GetTop()->GetTwips(), 200);

    DPageBreakList breaks;
    breaks.SetPageBreak(4);
    data.SetColumnPageBreakList(&breaks);
    ASSERT_NE(data.GetColumnPageBreakList(), nullptr);
    // Emptying the caller's list after the call shows that the stored list has its own entries and
    // not just its own outer object.
    breaks.DeleteAllBreaks();
    EXPECT_EQ(data.GetColumnPageBreakList()->GetPageBreak(0), 4);

    const DCoord a = Coord(-1, 0, 0), b = Coord(-1, 3, 9);
    const DSSDimension area = Block(a, b);
    data.SetPrintArea(&area);
    ASSERT_NE(data.GetPrintArea(), nullptr);
    EXPECT_NE(data.GetPrintArea(), &area);
    // The corner is compared by value, since the block was copied and its address differs from
    // that of the original.
    EXPECT_TRUE(data.GetPrintArea()->GetEnd()->IsEqual(&b));
}

// A source page setup with every part the copy takes over, and print area and titles.
class FilledSource : public ::testing::Test {
protected:
    void SetUp() override {
        source.SetOrientation(DPrintData::LANDSCAPE);
        source.SetCentering(DPrintData::BOTH_CENTERING);
        source.SetGrids(DPrintData::NO_GRIDS);
        source.SetHeadings(DPrintData::ROW);
        source.SetCompression(80);
        source.SetNumOfCopies(2);
        source.SetPageFrom(1);
        source.SetPageTo(9);
        DMargins margins;
        const DTwip m(720);
        margins.SetTop(&m);
        // The setters copy, so the local objects in this function may end with it while the source
        // keeps its parts.
        source.SetMargins(&margins);
        DCaption header;
        header.SetLeftStyle(3);
        DToken page;
        page.SetType(KPL_PAGE_NUMBER);
        // The stream is reached through the caption and filled in place. Setting the header
        // afterwards carries the token along, which lets the tests check that a copy reaches down
        // to the streams.
        header.GetLeftPrintStream()->PushToken(&page);
        source.SetHeader(&header);
        // This also creates the paper size, 11907 x 16840, so the source has one without a call to
        // SetPaperSize.
        source.SetPaperType(DPrintData::PAPER_A4);
        DPageBreakList rows;
        rows.SetPageBreak(10);
        source.SetRowPageBreakList(&rows);
        const DCoord a = Coord(-1, 0, 0), b = Coord(-1, 0, 1);
        const DSSDimension block = Block(a, b);
        // One block serves the print area and both titles, as the tests only need these parts to
        // be present.
        source.SetPrintArea(&block);
        source.SetRowTitles(&block);
        source.SetColumnTitles(&block);
    }
    // Footer and column page breaks are left unset on purpose. The copy tests need parts that the
    // source lacks.
    DPrintData source;
};

TEST_F(FilledSource, CopyTakesSettingsAndSubObjectsButNotPrintAreaOrTitles) {
    DPrintData target;
    DCaption footer;
    footer.SetCenterStyle(8);
    // The target gets a footer of its own first, so the test can tell a part that was kept from
    // one that was never there.
    target.SetFooter(&footer);
    EXPECT_EQ(target.Copy(&source), 0x00220000L);

    EXPECT_EQ(target.GetOrientation(), DPrintData::LANDSCAPE);
    EXPECT_EQ(target.GetCentering(), DPrintData::BOTH_CENTERING);
    EXPECT_EQ(target.GetGrids(), DPrintData::NO_GRIDS);
    EXPECT_EQ(target.GetHeadings(), DPrintData::ROW);
    EXPECT_EQ(target.GetCompression(), 80);
    EXPECT_EQ(target.GetNumOfCopies(), 2);
    EXPECT_EQ(target.GetPageFrom(), 1);
    EXPECT_EQ(target.GetPageTo(), 9);
    EXPECT_EQ(target.GetPaperType(), DPrintData::PAPER_A4);
    ASSERT_NE(target.GetPaperSize(), nullptr);
    // Each part is compared by address as well as by content: equal content with the same address
    // would mean that two objects own one part.
    EXPECT_NE(target.GetPaperSize(), source.GetPaperSize());
    EXPECT_EQ(Width(target), 11907);

    ASSERT_NE(target.GetMargins(), nullptr);
    EXPECT_NE(target.GetMargins(), source.GetMargins());
    EXPECT_EQ(target.GetMargins()->GetTop()->GetTwips(), 720);
    ASSERT_NE(target.GetHeader(), nullptr);
    EXPECT_NE(target.GetHeader(), source.GetHeader());
    EXPECT_EQ(target.GetHeader()->GetLeftStyle(), 3);
    // The streams inside the caption must be separate too. A copy that shared them would pass the
    // check on the header pointer alone.
    EXPECT_NE(target.GetHeader()->GetLeftPrintStream(), source.GetHeader()->GetLeftPrintStream());
    EXPECT_EQ(target.GetHeader()->GetLeftPrintStream()->GetNumTokens(), 1);
    // The source has no footer: this one's stays as it was.
    ASSERT_NE(target.GetFooter(), nullptr);
    EXPECT_EQ(target.GetFooter()->GetCenterStyle(), 8);
    ASSERT_NE(target.GetRowPageBreakList(), nullptr);
    EXPECT_NE(target.GetRowPageBreakList(), source.GetRowPageBreakList());
    EXPECT_EQ(target.GetRowPageBreakList()->GetPageBreak(0), 10);
    // Neither side has column breaks, and the copy does not create an empty list for them.
    EXPECT_EQ(target.GetColumnPageBreakList(), nullptr);

    // Print area and titles are the parts that Copy leaves out. Copy construction and assignment
    // do take them, so the two ways of copying are not interchangeable.
    EXPECT_EQ(target.GetPrintArea(), nullptr);
    EXPECT_EQ(target.GetRowTitles(), nullptr);
    EXPECT_EQ(target.GetColumnTitles(), nullptr);
}

TEST_F(FilledSource, CopyTakesValuesUnclampedAndKeepsPartsTheSourceLacks) {
    DPrintData empty;
    DPrintData target;
    target.Copy(&source);
    // Remembered to show that the second copy, from an object without margins, neither deletes nor
    // replaces the existing ones.
    DMargins* margins = target.GetMargins();
    EXPECT_EQ(target.Copy(&empty), 0x00220000L);
    // The numbers are taken over directly and not through the setters, which would have raised an
    // undefined value to their lower bound. Copying from an empty object thus resets them to
    // undefined.
    EXPECT_EQ(target.GetCompression(), -1);
    EXPECT_EQ(target.GetNumOfCopies(), -1);
    EXPECT_EQ(target.GetPageFrom(), -1);
    EXPECT_EQ(target.GetPaperType(), -1);
    EXPECT_EQ(target.GetMargins(), margins);
    EXPECT_EQ(margins->GetTop()->GetTwips(), 720);
    // The type is undefined again, but the A4 size stays, because the empty source has no size to
    // copy.
    EXPECT_EQ(Width(target), 11907);
    EXPECT_EQ(target.Copy(nullptr), 0x00220000L);
    // Copying an object onto itself must neither empty the header stream nor append its tokens a
    // second time, so the count stays at 1.
    EXPECT_EQ(target.Copy(&target), 0x00220000L);
    EXPECT_EQ(target.GetHeader()->GetLeftPrintStream()->GetNumTokens(), 1);
}

TEST_F(FilledSource, CopyConstructionAndAssignmentAreFullAndIndependent) {
    // The original lives on the heap so that it can be destroyed before the copies are read. A
    // part they shared with it would then be gone.
    auto original = std::make_unique<DPrintData>(source);
    DPrintData assigned;
    // Gives the target a different type and size first, so the assignment has old content to
    // replace.
    assigned.SetPaperType(DPrintData::PAPER_A5);
    assigned = *original;
    DPrintData copy(*original);
    // The dump text stands in for a field by field comparison, as it covers the settings and all
    // parts. It has to be taken before the reset.
    const std::string expected = sstest::DumpOf(*original);
    original.reset();
    EXPECT_EQ(sstest::DumpOf(copy), expected);
    EXPECT_EQ(sstest::DumpOf(assigned), expected);
    ASSERT_NE(copy.GetPrintArea(), nullptr);
    // The two copies must not share parts with each other either, down to the streams in their
    // headers.
    EXPECT_NE(copy.GetPrintArea(), assigned.GetPrintArea());
    EXPECT_NE(copy.GetHeader()->GetLeftPrintStream(), assigned.GetHeader()->GetLeftPrintStream());
}

TEST(DPrintDataDump, NewObject) {
    DPrintData data;
    // The whole text is compared, so spacing and spelling count. The four settings with named
    // values print UNDEFINED, while the numbers print Undefined, and the two caption lines are
    // indented one space further.
    EXPECT_EQ(sstest::DumpOf(data),
              "\n"
              "<<********** PrintInfo Data **********>>\n"
              " PRINT INFO: Orientation : UNDEFINED\n"
              " Centering : UNDEFINED\n"
              " Grids : UNDEFINED\n"
              " Headings : UNDEFINED\n"
              " Compression : Undefined\n"
              " Number of Copies : Undefined\n"
              " Page From : Undefined\n"
              " Page To : Undefined\n"
              " ** Margins Object is Undefined\n"
              "  ** Header Object is Undefined\n"
              "  ** Footer Object is Undefined\n"
              "\n"
              " Paper Type : No Paper type Available\n"
              " ** PaperSize Object is Undefined\n"
              " ** RowPageBreaks Object is Undefined\n"
              " ** ColPageBreaks Object is Undefined\n"
              " ** Row Print Titles Object is Undefined\n"
              " ** Column Print Titles Object is Undefined\n"
              " ** Print Area Object is Undefined\n"
              "<<************************>>\n");
}

TEST(DPrintDataDump, EverythingSet) {
    DPrintData data;
    data.SetOrientation(DPrintData::PORTRAIT);
    data.SetCentering(DPrintData::TOP_TO_BOTTOM);
    data.SetGrids(DPrintData::VERTICAL);
    data.SetHeadings(DPrintData::COLUMN);
    data.SetCompression(90);
    data.SetNumOfCopies(2);
    data.SetPageFrom(1);
    data.SetPageTo(4);

    DMargins margins;
    // An inch is 1440 twips. Different values for the vertical and horizontal margins make a
    // mix-up between the two pairs visible in the dump.
    const DTwip inch(1440), half(720);
    margins.SetTop(&inch);
    margins.SetBottom(&inch);
    margins.SetLeft(&half);
    margins.SetRight(&half);
    data.SetMargins(&margins);

    DCaption header;
    const DTwip height(360);
    header.SetHeight(&height);
    header.SetLeftStyle(3);
    // Style 0 is a defined style and prints as 0. The center style is never set and prints
    // UNDEFINED.
    header.SetRightStyle(0);
    DToken page;
    page.SetType(KPL_PAGE_NUMBER);
    DToken pages;
    pages.SetType(KPL_NUM_PAGES);
    // The tokens must appear in the dump in the order they were pushed.
    header.GetLeftPrintStream()->PushToken(&page);
    header.GetLeftPrintStream()->PushToken(&pages);
    DStringToken title;
    // The type of this token is not set here. The dump still shows KPL_STRING, followed by the
    // text.
    title.SetString(DString("Budget"));
    header.GetCenterPrintStream()->PushToken(&title);
    data.SetHeader(&header);

    DCaption footer;
    // Header and footer fill different styles and streams, so swapping the two captions would
    // change the text.
    footer.SetCenterStyle(4);
    DToken date;
    date.SetType(KPL_DATE);
    footer.GetRightPrintStream()->PushToken(&date);
    data.SetFooter(&footer);

    data.SetPaperType(DPrintData::PAPER_A4);

    // The two lists differ in length and values, so the text also shows that each one lands under
    // its own heading.
    DPageBreakList rows, columns;
    rows.SetPageBreak(10);
    rows.SetPageBreak(20);
    columns.SetPageBreak(5);
    data.SetRowPageBreakList(&rows);
    data.SetColumnPageBreakList(&columns);

    // Only c9 has a sheet. Its corner prints a line for Sheet 0, while a1 and a2 with sheet -1
    // print just column and row.
    const DCoord a1 = Coord(-1, 0, 0), a2 = Coord(-1, 0, 1), c9 = Coord(0, 2, 8);
    const DSSDimension rowTitles = Block(a1, a2);
    DSSDimension columnTitles;
    // Only the start is set, so the lower corner of the column titles prints as undefined. The
    // other two blocks show both corners.
    columnTitles.SetStart(&a1);
    const DSSDimension area = Block(a1, c9);
    data.SetRowTitles(&rowTitles);
    data.SetColumnTitles(&columnTitles);
    data.SetPrintArea(&area);

    // The captions were copied in, so each has all three streams, empty where the copied
    // caption had none.
    EXPECT_EQ(sstest::DumpOf(data),
              "\n"
              "<<********** PrintInfo Data **********>>\n"
              " PRINT INFO: Orientation : PORTRAIT\n"
              " Centering : TOP_TO_BOTTOM\n"
              " Grids : VERTICAL\n"
              " Headings : COLUMN\n"
              " Compression : 90\n"
              " Number of Copies : 2\n"
              " Page From : 1\n"
              " Page To : 4\n"
              "\n"
              " <<** Margins Data : **>>\n"
              "  Top Margin : 1440 twips\n"
              "  Bottom Margin : 1440 twips\n"
              "  Left Margin : 720 twips\n"
              "  Right Margin : 720 twips\n"
              " <<**********************>>\n"
              "\n"
              "  HEADER DATA\n"
              "  <<** Caption Data : **>>\n"
              "   Height : 360 twips\n"
              "   Left Style ID : 3\n"
              "   Center Style ID : UNDEFINED\n"
              "   Right Style ID : 0\n"
              "   LeftStream Data\n"
              "   KPL_PAGE_NUMBER\n"
              "   KPL_NUM_PAGES\n"
              "   CenterStream Data\n"
              "   KPL_STRING : Budget\n"
              "   RightStream Data\n"
              "  <<**********************>>\n"
              "\n"
              "  FOOTER DATA\n"
              "  <<** Caption Data : **>>\n"
              "   Height : UNDEFINED\n"
              "   Left Style ID : UNDEFINED\n"
              "   Center Style ID : 4\n"
              "   Right Style ID : UNDEFINED\n"
              "   LeftStream Data\n"
              "   CenterStream Data\n"
              "   RightStream Data\n"
              "   KPL_DATE\n"
              "  <<**********************>>\n"
              "\n"
              " Paper Type : PAPER_A4\n"
              " Dimension Data :\n"
              "  Width : 11907 twips\n"
              "  Height : 16840 twips\n"
              " ** Row Page Breaks **\n"
              " Page Break AT : 10\n"
              " Page Break AT : 20\n"
              " <<**********************>>\n"
              " ** Column Page Breaks **\n"
              " Page Break AT : 5\n"
              " <<**********************>>\n"
              " ** Row Print Titles **\n"
              " DSSDimension Data :\n"
              "  Upper Left Front Corner :\n"
              "  DCoord Data:\n"
              "   Column: 0\n"
              "   Row: 0\n"
              "\n"
              "  Lower Right Back Corner :\n"
              "  DCoord Data:\n"
              "   Column: 0\n"
              "   Row: 1\n"
              "\n"
              " <<**********************>>\n"
              " ** Column Print Titles **\n"
              " DSSDimension Data :\n"
              "  Upper Left Front Corner :\n"
              "  DCoord Data:\n"
              "   Column: 0\n"
              "   Row: 0\n"
              "\n"
              "  Lower Right Back Corner :\n"
              "  **Undefined\n"
              " <<**********************>>\n"
              " ** Print Area **\n"
              " DSSDimension Data :\n"
              "  Upper Left Front Corner :\n"
              "  DCoord Data:\n"
              "   Column: 0\n"
              "   Row: 0\n"
              "\n"
              "  Lower Right Back Corner :\n"
              "  DCoord Data:\n"
              "   Sheet: 0\n"
              "   Column: 2\n"
              "   Row: 8\n"
              "\n"
              " <<**********************>>\n"
              "<<************************>>\n");
}

TEST(DPrintDataDump, IllegalSettingsAndUnnamedPaperTypes) {
    DPrintData data;
    // The setters store these values unchecked, and the dump is where they are reported. For grids
    // the value is -2, since -1 would count as undefined and print that instead.
    data.SetOrientation(7);
    data.SetCentering(4);
    data.SetGrids(-2);
    data.SetHeadings(9);
    // C7_6 is a real type with a size, but the dump has no name for it and prints the same line as
    // for a page without a type. That line alone therefore does not prove that the type is
    // undefined.
    data.SetPaperType(DPrintData::PAPER_C7_6);
    const std::string text = sstest::DumpOf(data);
    // Only single lines are searched here, not the whole text. The leading space and the newline
    // in the pattern keep a longer or differently indented line from matching.
    EXPECT_NE(text.find(" PRINT INFO: Orientation : !!!ERROR - orientation contains an illegal value!!!\n"),
              std::string::npos);
    EXPECT_NE(text.find(" Centering : !!!ERROR - centering contains an illegal value!!!\n"), std::string::npos);
    EXPECT_NE(text.find(" Grids : !!!ERROR - grids contains an illegal value!!!\n"), std::string::npos);
    EXPECT_NE(text.find(" Headings : !!!ERROR - headings contains an illegal value!!!\n"), std::string::npos);
    EXPECT_NE(text.find(" Paper Type : No Paper type Available\n"), std::string::npos);

    const struct {
        // The samples include both ends of the table, types 0 and 90, and two names with digits or
        // an underscore inside.
        long type;
        const char* line;
    } names[] = {{DPrintData::PAPER_A0, " Paper Type : PAPER_A0\n"},
                 {DPrintData::PAPER_10x14, " Paper Type : PAPER_10x14\n"},
                 {DPrintData::PAPER_C6_5, " Paper Type : PAPER_C6_5\n"},
                 {DPrintData::PAPER_PENV_10, " Paper Type : PAPER_PENV_10\n"}};
    for (const auto& n : names) {
        // The same object is used again. Each new type replaces the last one, and the illegal
        // settings above do not affect the paper line.
        data.SetPaperType(n.type);
        EXPECT_NE(sstest::DumpOf(data).find(n.line), std::string::npos) << n.type;
    }
}

}  // namespace
