// DNumFmtMapper: the worked mappings with the weights of each phase, ties, IDs, copying.
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "numfmt/DNumFmtMapper.h"

namespace {

DNumFmt Format(const std::string& text) {
    DNumFmt format;
    format.SetNumberFormat(text);
    return format;
}

// Opens the phase weights for the tests.
class WeightProbe : public DNumFmtMapper {
public:
    long Zero(const std::string& source, const std::string& writer) {
        return CalculateZeroFazeWeight(Format(source), Format(writer));
    }
    long First(const std::string& source, const std::string& writer) {
        return CalculateFirstFazeWeight(Format(source), Format(writer));
    }
    long Second(const std::string& source, const std::string& writer) {
        return CalculateSecondFazeWeight(Format(source), Format(writer));
    }
};

// A mapper holding the given formats, each with its position in the list as its ID.
class MapperFixture : public ::testing::Test {
protected:
    // IDs run from 0 and nextId is never reset, so a second Add in one test would go on numbering
    // where the first stopped.
    void Add(const std::vector<std::string>& formats) {
        for (const std::string& text : formats) mapper.AddWriterSupportedNumFmt(text, nextId++);
    }
    // The string is copied out before the temporary source dies. That matters because an empty
    // mapper hands back a reference to its source.
    std::string Map(const std::string& source) { return mapper.MapNumberFormat(Format(source)).GetNumberFormatA(); }

    DNumFmtMapper mapper;
    long nextId = 0;
};

// The order counts: an entry's position becomes its ID, so "0.00%" has ID 6 in the test below.
const std::vector<std::string> kPlainList = {"General", "0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%"};

// Phase 0 leaves "0%" and "0.00%" level at 3000. Phase 1 then weighs them 2200 and 2800, which
// settles it for two places.
TEST_F(MapperFixture, PercentWithOnePlaceGoesToTwoPlaces) {
    Add(kPlainList);
    EXPECT_EQ(Map("0.0%"), "0.00%");
    EXPECT_EQ(mapper.MapNumberFormatID(Format("0.0%")), 6);
}

TEST(MapperWeightTest, PercentWithOnePlace) {
    WeightProbe probe;
    EXPECT_EQ(probe.Zero("0.0%", "0%"), 3000);
    EXPECT_EQ(probe.Zero("0.0%", "0.00%"), 3000);
    // Phase 0 looks at neither the places nor the grouping here: all four plain numbers weigh the
    // same 1700, well below the percent formats.
    for (const char* writer : {"0", "0.00", "#,##0", "#,##0.00"}) EXPECT_EQ(probe.Zero("0.0%", writer), 1700) << writer;
    EXPECT_EQ(probe.Zero("0.0%", "General"), 400);
    EXPECT_EQ(probe.First("0.0%", "0.00%"), 2800);
    EXPECT_EQ(probe.First("0.0%", "0%"), 2200);
}

// The four plain number formats tie at 2000 in phase 0. In phase 1 "#,##0.00" has 1750 against
// 1200 for both "0" and "0.00", so the format that looks closest does not win.
TEST_F(MapperFixture, ThreePlacesGoToTheLongerGroupedFormat) {
    Add(kPlainList);
    EXPECT_EQ(Map("0.000"), "#,##0.00");
}

TEST(MapperWeightTest, ThreePlaces) {
    WeightProbe probe;
    for (const char* writer : {"0", "0.00", "#,##0", "#,##0.00"}) EXPECT_EQ(probe.Zero("0.000", writer), 2000) << writer;
    EXPECT_EQ(probe.First("0.000", "#,##0.00"), 1750);
    EXPECT_EQ(probe.First("0.000", "0"), 1200);
    // Two places come no nearer to three than none do: "0.00" and "0" weigh alike.
    EXPECT_EQ(probe.First("0.000", "0.00"), 1200);
    EXPECT_EQ(probe.First("0.000", "#,##0"), 1150);
}

TEST(MapperWeightTest, GeneralAgainstFormatsWithoutGeneral) {
    WeightProbe probe;
    EXPECT_EQ(probe.Zero("General", "General"), 2000);
    // A number and a time format are equally far from General, at 700 each against 2000 for
    // General itself.
    EXPECT_EQ(probe.Zero("General", "0.00"), 700);
    EXPECT_EQ(probe.Zero("General", "h:MM"), 700);
}

TEST_F(MapperFixture, GeneralWinsInPhaseZero) {
    // General stands third, so it has to win by weight and not by being added first.
    Add({"0", "0.00", "General", "h:MM"});
    EXPECT_EQ(Map("General"), "General");
}

// Both writers continue "h:MM" with something the source lacks. Phase 0 does not see this and
// gives 3000 twice; phase 1 parts them by 50, 900 against 850.
TEST(MapperWeightTest, TimeWithFewerWriterTokensLeftOver) {
    WeightProbe probe;
    EXPECT_EQ(probe.Zero("hh:MM", "h:MM AM/PM"), 3000);
    EXPECT_EQ(probe.Zero("hh:MM", "h:MM:ss"), 3000);
    EXPECT_EQ(probe.First("hh:MM", "h:MM:ss"), 900);
    EXPECT_EQ(probe.First("hh:MM", "h:MM AM/PM"), 850);
}

TEST_F(MapperFixture, TimeGoesToSecondsRatherThanAmPm) {
    // The loser is added first, so a result taken from the order of adding would fail the test.
    Add({"h:MM AM/PM", "h:MM:ss"});
    EXPECT_EQ(Map("hh:MM"), "h:MM:ss");
}

// Weights can fall below zero, so a search for the heaviest candidate cannot take 0 as its
// starting value: both writers here would lose to it.
TEST(MapperWeightTest, YearAloneTiesThroughEveryPhase) {
    WeightProbe probe;
    for (const char* writer : {"m/d/yy", "d-mmm-yy"}) {
        EXPECT_EQ(probe.Zero("yyyy", writer), 2000) << writer;
        EXPECT_EQ(probe.First("yyyy", writer), -500) << writer;
        EXPECT_EQ(probe.Second("yyyy", writer), -550) << writer;
    }
}

TEST_F(MapperFixture, TieThatSurvivesEveryPhaseGoesToTheFirstAdded) {
    Add({"m/d/yy", "d-mmm-yy"});
    EXPECT_EQ(Map("yyyy"), "m/d/yy");
    // The same two formats in reverse order give the other answer, which shows that the order of
    // adding decides and not the text.
    DNumFmtMapper reversed;
    reversed.AddWriterSupportedNumFmt("d-mmm-yy", 1);
    reversed.AddWriterSupportedNumFmt("m/d/yy", 2);
    EXPECT_EQ(reversed.MapNumberFormat(Format("yyyy")).GetNumberFormatA(), "d-mmm-yy");
}

TEST(MapperWeightTest, SectionBreaksOnEitherSide) {
    WeightProbe probe;
    // A section break that only one side has costs the same whichever side it is on. The sums
    // further down come to 450 and 550.
    EXPECT_EQ(probe.First("0;-0", "0"), 550);
    EXPECT_EQ(probe.First("0", "0;-0"), 550);
    // one more section left in the writer costs a writer left-over per first-phase token
    EXPECT_EQ(probe.First("0", "0;-0;0"), 1050 - 200 - 200 - 4 * 50);
    // a source section against a writer's other token: the writer's rest is skipped
    // (the source's second number then meets the writer's end, and its end is left over)
    EXPECT_EQ(probe.First("0;0", "0%"), 1050 - 50 - 50 - 200 - 200);
}

// A later phase weighs only the leaders of the earlier one: "0" loses phase 0 to the two
// copies of "%0" and stays out, although its phase-1 weight would beat theirs.
TEST_F(MapperFixture, LaterPhasesOnlySeparateTheEarlierLeaders) {
    WeightProbe probe;
    EXPECT_EQ(probe.Zero("0%", "%0"), 3000);
    EXPECT_EQ(probe.Zero("0%", "0"), 1700);
    EXPECT_EQ(probe.First("0%", "%0"), 600);
    EXPECT_EQ(probe.First("0%", "0"), 650);
    // "%0" is added twice so that phase 0 ends in a tie and cannot settle the answer alone. Equal
    // strings stay level to the end, so the first, with ID 0, is returned.
    Add({"%0", "%0", "0"});
    EXPECT_EQ(Map("0%"), "%0");
    EXPECT_EQ(mapper.MapNumberFormatID(Format("0%")), 0);
}

// Literal text only counts in phase 2, which then beats the order of adding.
TEST_F(MapperFixture, LiteralsDecideInPhaseTwo) {
    // The matching format is added second: if phase 2 did not separate the two, "lb" would be
    // returned.
    Add({"0.00\"lb\"", "0.00\"kg\""});
    EXPECT_EQ(Map("0.00\"kg\""), "0.00\"kg\"");
    WeightProbe probe;
    // Only the tie matters here, so the two weights are compared with each other and not with a
    // number.
    EXPECT_EQ(probe.First("0.00\"kg\"", "0.00\"lb\""), probe.First("0.00\"kg\"", "0.00\"kg\""));
    EXPECT_EQ(probe.Second("0.00\"kg\"", "0.00\"kg\""), 3050);
    EXPECT_EQ(probe.Second("0.00\"kg\"", "0.00\"lb\""), 2200);
}

TEST(MapperTest, EmptyMapperReturnsTheSourceItself) {
    DNumFmtMapper mapper;
    // The source needs a name here: its address is compared, and the returned reference is only
    // good while the source lives.
    DNumFmt source = Format("0.00");
    EXPECT_EQ(&mapper.MapNumberFormat(source), &source);
    // With no writer format and no ID on the source there is nothing to report, and the result is
    // 0.
    EXPECT_EQ(mapper.MapNumberFormatID(source), 0);
    source.AddID(12);
    source.AddID(5);
    EXPECT_EQ(mapper.MapNumberFormatID(source), 5);
}

// No mapping is refused for a poor fit: a number, General, an empty string and a date all land on
// the only format, a time.
TEST(MapperTest, SingleFormatIsAlwaysTheAnswer) {
    DNumFmtMapper mapper;
    mapper.AddWriterSupportedNumFmt("h:MM", 44);
    for (const char* source : {"0.00", "General", "", "[Red]\"x\"", "yyyy"}) {
        EXPECT_EQ(mapper.MapNumberFormat(Format(source)).GetNumberFormatA(), "h:MM") << source;
        EXPECT_EQ(mapper.MapNumberFormatID(Format(source)), 44) << source;
    }
}

TEST(MapperTest, IdenticalWriterFormatsGoToTheFirstAdded) {
    DNumFmtMapper mapper;
    // The higher ID goes in first. Between records the order of adding decides, not the ID; the
    // lowest ID only counts within one record.
    mapper.AddWriterSupportedNumFmt("0.00", 9);
    mapper.AddWriterSupportedNumFmt("0.00", 3);
    EXPECT_EQ(mapper.MapNumberFormatID(Format("0.00")), 9);
    EXPECT_EQ(mapper.MapNumberFormatID(Format("0.0")), 9);
}

TEST(MapperTest, AddingARecordKeepsItsIDsAndTheLowestIsReported) {
    DNumFmtMapper mapper;
    DNumFmt record = Format("0%");
    record.AddID(30);
    record.AddID(21);
    EXPECT_EQ(mapper.AddWriterSupportedNumFmt(record), SS_OK);
    EXPECT_EQ(mapper.AddWriterSupportedNumFmt("0", 1), SS_OK);
    record.AddID(2);  // the mapper holds a copy
    EXPECT_EQ(mapper.MapNumberFormatID(Format("0.0%")), 21);
    // A record added without any ID is still mapped to, but reports 0, just as an empty mapper
    // does for a source without IDs.
    DNumFmtMapper bare;
    bare.AddWriterSupportedNumFmt(Format("0"));
    EXPECT_EQ(bare.MapNumberFormatID(Format("0")), 0);
}

TEST(MapperTest, ResultStaysValidWhileMoreFormatsAreAdded) {
    DNumFmtMapper mapper;
    mapper.AddWriterSupportedNumFmt("0.00", 1);
    // This reference is held across the 198 additions below, so the mapper's storage must not move
    // its records as it grows.
    const DNumFmt& mapped = mapper.MapNumberFormat(Format("0"));
    for (long id = 2; id < 200; ++id) mapper.AddWriterSupportedNumFmt("0.0" + std::to_string(id), id);
    EXPECT_EQ(mapped.GetNumberFormatA(), "0.00");
    EXPECT_EQ(&mapper.MapNumberFormat(Format("0.00")), &mapped);
}

TEST(MapperTest, CopiesMapAlikeAndAssignmentReplacesTheList) {
    DNumFmtMapper original;
    original.AddWriterSupportedNumFmt("0", 1);
    original.AddWriterSupportedNumFmt("0.00%", 2);
    DNumFmtMapper copy(original);
    EXPECT_EQ(copy.MapNumberFormatID(Format("0%")), 2);
    // The same mapping gives different addresses, since each mapper owns its records.
    EXPECT_NE(&copy.MapNumberFormat(Format("0%")), &original.MapNumberFormat(Format("0%")));

    DNumFmtMapper longer;
    longer.AddWriterSupportedNumFmt("h:MM", 10);
    longer.AddWriterSupportedNumFmt("0", 11);
    longer.AddWriterSupportedNumFmt("yyyy", 12);
    longer = original;  // the surplus goes
    // ID 12 belonged to the exact "yyyy" of the old list. Getting 1 shows that this entry is gone
    // and not merely outweighed.
    EXPECT_EQ(longer.MapNumberFormatID(Format("yyyy")), 1);
    EXPECT_EQ(longer.MapNumberFormat(Format("0%")).GetNumberFormatA(), "0.00%");

    DNumFmtMapper shorter;
    shorter.AddWriterSupportedNumFmt("General", 20);
    shorter = original;  // the surplus of the source is appended
    EXPECT_EQ(shorter.MapNumberFormatID(Format("0%")), 2);
    EXPECT_EQ(shorter.MapNumberFormatID(Format("0")), 1);
}

TEST(WeightFormatPairTest, HeavierPairOrdersFirst) {
    // The pairs hold list iterators, so real elements are needed to point at; their contents play
    // no part.
    std::list<DNumFmt> formats(2);
    WeightFormatPair light(100, formats.begin());
    WeightFormatPair heavy(900, std::next(formats.begin()));
    // The comparison is turned round on purpose: an ascending sort then puts the heaviest pair in
    // front.
    EXPECT_TRUE(heavy < light);
    EXPECT_FALSE(light < heavy);
    // A pair must not order before itself, as the standard sorts require a strict ordering.
    EXPECT_FALSE(light < light);
    WeightFormatPair copy;
    copy = heavy;
    EXPECT_EQ(copy.weight, 900);
    EXPECT_TRUE(copy.format == heavy.format);
}

}  // namespace
