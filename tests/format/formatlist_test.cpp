// Format records and the deduplicating format list: IDs, indexes, the ID map and the dumps.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "TestUtil.h"
#include "format/DFormat.h"
#include "format/DFormatList.h"

namespace {

// A record with one value. A record whose value is 0 is a wildcard on the receiving side:
// it declares itself equal to every record, while no other record is equal to it.
class TestFormat : public DFormat {
public:
    // A record made without an argument has value 0 and is therefore a wildcard; tests that
    // compare must pass a value.
    explicit TestFormat(long value = 0) : m_value(value) {}

    using DFormat::GetIndex;
    using DFormat::SetIndex;

    // Only the receiver's 0 acts as a wildcard: 0 against 5 is true, 5 against 0 is false. Null
    // and records of other types fail the cast and are unequal even to a wildcard.
    bool IsEqual(const DFormat* other) override {
        const TestFormat* that = dynamic_cast<const TestFormat*>(other);
        if (that == nullptr) return false;
        return m_value == 0 || m_value == that->m_value;
    }
    void DumpData(std::ofstream& out, long depth, char* indent) override {
        out << indent << "<<** TEST DATA **>>\n";
        out << indent << " Value : " << m_value << "\n";
        // The indent is passed on unchanged, so the ID line starts one blank to the left of the
        // Value line.
        DumpFormatData(out, depth, indent);
    }
    // Starts from a blank record and lets Copy fill it, so a field added to Copy reaches clones
    // too. The caller owns the result.
    DFormat* Clone() const override {
        TestFormat* clone = new TestFormat();
        clone->Copy(this);
        return clone;
    }
    // The value is taken only from a TestFormat, but the source goes to the base in every case.
    // The base decides what null means and copies the IDs, the index and the parent list.
    long Copy(const DFormat* source) override {
        const TestFormat* that = dynamic_cast<const TestFormat*>(source);
        if (that != nullptr) m_value = that->m_value;
        return DFormat::Copy(source);
    }
    long Value() const { return m_value; }

private:
    long m_value;
};

// AddID sorts the IDs and drops duplicates, so their order in the argument does not matter. The
// record belongs to no list, and its IDs are mapped nowhere until it is added to one.
TestFormat WithIDs(long value, std::vector<long> ids) {
    TestFormat record(value);
    for (long id : ids) record.AddID(id);
    return record;
}

// Copies the IDs into a vector, which compares directly with a literal one.
std::vector<long> IDsOf(const DFormat* record) {
    return std::vector<long>(record->GetIDList().begin(), record->GetIDList().end());
}

// Yields null for a record of another type. The tests need it for Value and for GetIndex and
// SetIndex, which TestFormat makes public.
TestFormat* AsTest(DFormat* record) { return dynamic_cast<TestFormat*>(record); }

// ---------------------------------------------------------------------------------------------
// DFormat on its own

TEST(FormatRecord, NewRecordHasNoIDsNoIndexNoList) {
    TestFormat record(1);
    EXPECT_TRUE(record.GetIDList().empty());
    EXPECT_EQ(record.GetIndex(), -1);
    EXPECT_FALSE(record.HasID(0));
}

TEST(FormatRecord, IDListIsAscendingWithoutDuplicates) {
    TestFormat record = WithIDs(1, {9, 3, 7, 3});
    EXPECT_EQ(IDsOf(&record), (std::vector<long>{3, 7, 9}));
    EXPECT_EQ(record.DeleteID(7), SS_OK);
    // Deleting an ID that is not held still succeeds and changes nothing.
    EXPECT_EQ(record.DeleteID(100), SS_OK);
    EXPECT_EQ(IDsOf(&record), (std::vector<long>{3, 9}));
    EXPECT_EQ(record.DeleteAllID(), SS_OK);
    EXPECT_TRUE(record.GetIDList().empty());
}

TEST(FormatRecord, IDsAreThirtyTwoBitValues) {
    TestFormat record;
    // Where long has 64 bits this is 4294967295. Kept as a signed 32-bit value it becomes -1,
    // which is how it is found and listed.
    record.AddID(0xFFFFFFFFL);
    EXPECT_TRUE(record.HasID(-1));
    EXPECT_EQ(IDsOf(&record), (std::vector<long>{-1}));
}

TEST(FormatRecord, SetIndexStoresNegativeValuesAsMinusOne) {
    TestFormat record;
    // Each pair is the argument and the index read back; -5 becomes -1, the mark for no index.
    const long cases[][2] = {{4, 4}, {0, 0}, {-5, -1}, {-1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(record.SetIndex(c[0]), SS_OK);
        EXPECT_EQ(record.GetIndex(), c[1]) << "SetIndex(" << c[0] << ")";
    }
}

TEST(FormatRecord, CopyFromRecordWithoutIDsKeepsOwnIDs) {
    DFormatList list;
    TestFormat stored = WithIDs(1, {1});
    DFormat* canonical = list.AddFormat(&stored);
    TestFormat blank;
    // Brings the ID 1 along as well, which the next line removes. What remains is a record with
    // index 0 and a parent list but no IDs.
    blank.Copy(canonical);  // index and parent list of the stored record
    blank.DeleteAllID();
    TestFormat destination = WithIDs(2, {5, 6});
    EXPECT_EQ(destination.Copy(&blank), SS_OK);
    // Copy leaves the target's IDs alone when the source has none, yet still takes over the index.
    // Assignment differs here: it copies an empty list as well.
    EXPECT_EQ(IDsOf(&destination), (std::vector<long>{5, 6}));
    EXPECT_EQ(destination.GetIndex(), 0);
    // The copied parent list is live: an ID added now maps to index 0.
    destination.AddID(42);
    // The map holds an index and not a pointer. ID 42 was added to destination, whose value is 2,
    // but it resolves to the record stored at index 0.
    EXPECT_EQ(list.GetFormatByID(42), canonical);
}

TEST(FormatRecord, CopyReplacesIDsAndIgnoresNull) {
    TestFormat source = WithIDs(1, {1, 2});
    TestFormat destination = WithIDs(1, {8});
    // The base reports success for null and changes nothing, whereas DFont::Copy refuses null with
    // an error code.
    EXPECT_EQ(destination.Copy(nullptr), SS_OK);
    EXPECT_EQ(IDsOf(&destination), (std::vector<long>{8}));
    EXPECT_EQ(destination.Copy(&source), SS_OK);
    EXPECT_EQ(IDsOf(&destination), (std::vector<long>{1, 2}));
}

TEST(FormatRecord, CopyConstructionAndAssignmentCopyAllThreeFields) {
    DFormatList list;
    TestFormat candidate = WithIDs(1, {3});
    DFormat* stored = list.AddFormat(&candidate);

    // Copies just the DFormat part of the stored TestFormat; its value is dropped.
    DFormat copied(*stored);
    EXPECT_EQ(IDsOf(&copied), (std::vector<long>{3}));
    // Index 0 and the parent list came along: a new ID is mapped in the list.
    copied.AddID(11);
    EXPECT_EQ(list.GetIndexByID(11), 0);

    DFormat assigned;
    // Gives the target an ID to lose, so that the empty list after the assignment proves
    // something.
    assigned.AddID(99);
    DFormat empty;
    assigned = empty;  // assignment copies the ID list by value, even an empty one
    EXPECT_TRUE(assigned.GetIDList().empty());
}

TEST(FormatRecord, BaseRecordClonesAndNeverEquals) {
    DFormat base;
    base.AddID(4);
    DFormat* clone = base.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, &base);
    EXPECT_EQ(IDsOf(clone), (std::vector<long>{4}));
    EXPECT_FALSE(base.IsEqual(clone));
    // The base has no value to compare and answers false even for itself. Records that should be
    // merged need a class with its own IsEqual.
    EXPECT_FALSE(base.IsEqual(&base));
    // The caller owns the clone and deletes it through the base pointer.
    delete clone;
}

TEST(FormatRecord, DumpFormatDataListsIDsOrNone) {
    const struct {
        std::vector<long> ids;
        long depth;
        std::string expected;
    } cases[] = {
        {{2, 1}, 0, "List of IDs : 1, 2, \n"},
        {{}, 0, "List of IDs : None\n"},
        {{-4}, 2, "  List of IDs : -4, \n"},
    };
    for (const auto& c : cases) {
        TestFormat record = WithIDs(1, c.ids);
        // The lambda lets the capture helper call DumpFormatData directly, without the heading and
        // value line that DumpData writes.
        const std::string text = sstest::CaptureDump(
            [&](std::ofstream& out, long depth, char* indent) { record.DumpFormatData(out, depth, indent); },
            c.depth);
        EXPECT_EQ(text, c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Deduplication

class FormatListTest : public ::testing::Test {
protected:
    // The framework builds a new fixture for every test, so each one starts with an empty list.
    DFormatList list;
};

TEST_F(FormatListTest, FirstRecordIsClonedAtIndexZeroWithItsIDs) {
    TestFormat candidate = WithIDs(10, {3, 7});
    DFormat* stored = list.AddFormat(&candidate);
    ASSERT_NE(stored, nullptr);
    // The list keeps a clone, so the caller's record can go out of scope after the call.
    EXPECT_NE(stored, &candidate);
    EXPECT_EQ(AsTest(stored)->Value(), 10);
    EXPECT_EQ(AsTest(stored)->GetIndex(), 0);
    EXPECT_EQ(IDsOf(stored), (std::vector<long>{3, 7}));
    EXPECT_EQ(list.GetIndexByID(3), 0);
    EXPECT_EQ(list.GetIndexByID(7), 0);
    EXPECT_EQ(list.GetCount(), 1);
    // The candidate itself stays outside the list.
    EXPECT_EQ(candidate.GetIndex(), -1);
}

TEST_F(FormatListTest, EqualRecordMergesItsIDsOntoTheCanonicalRecord) {
    TestFormat first = WithIDs(10, {3, 7});
    DFormat* canonical = list.AddFormat(&first);
    TestFormat again = WithIDs(10, {9});
    // The equal record is not stored. Its ID 9 joins {3, 7} on the first record, whose pointer is
    // returned.
    EXPECT_EQ(list.AddFormat(&again), canonical);
    EXPECT_EQ(IDsOf(canonical), (std::vector<long>{3, 7, 9}));
    EXPECT_EQ(list.GetFormatByID(9), canonical);
    EXPECT_EQ(list.GetCount(), 1);

    TestFormat different = WithIDs(20, {4});
    DFormat* second = list.AddFormat(&different);
    EXPECT_NE(second, canonical);
    // New records are appended, so the second distinct value gets index 1.
    EXPECT_EQ(AsTest(second)->GetIndex(), 1);
    EXPECT_EQ(list.GetFormatByIndex(1), second);
    EXPECT_EQ(list.GetIndexByID(4), 1);
}

TEST_F(FormatListTest, LowestIndexEqualRecordIsCanonical) {
    TestFormat a = WithIDs(10, {1});
    TestFormat b = WithIDs(10, {2});
    // AddFormat would merge the second record into the first; the non-unique insert is the way to
    // get two equal records.
    DFormat* first = list.AddFormatNonUnique(&a);
    DFormat* second = list.AddFormatNonUnique(&b);
    ASSERT_NE(first, second);
    EXPECT_EQ(AsTest(second)->GetIndex(), 1);
    EXPECT_EQ(list.GetCount(), 2);

    TestFormat candidate = WithIDs(10, {5});
    EXPECT_EQ(list.AddFormat(&candidate), first);
    EXPECT_TRUE(first->HasID(5));
    // The search stops at index 0, so the equal record at index 1 neither receives ID 5 nor
    // changes its mapping.
    EXPECT_FALSE(second->HasID(5));
    EXPECT_EQ(list.GetIndexByID(5), 0);
}

TEST_F(FormatListTest, StoredRecordIsTheReceiverOfTheComparison) {
    // A stored wildcard answers "equal" to the candidate.
    TestFormat wildcard = WithIDs(0, {1});
    // A stored wildcard takes in every later TestFormat, so the order of adding decides how many
    // records a list ends up with.
    DFormat* stored = list.AddFormat(&wildcard);
    TestFormat five = WithIDs(5, {2});
    EXPECT_EQ(list.AddFormat(&five), stored);

    // The other way round the stored record decides, and 5 is not equal to a wildcard.
    DFormatList other;
    // A second list is needed, because in the first one the wildcard at index 0 would match again.
    DFormat* storedFive = other.AddFormat(&five);
    EXPECT_NE(other.AddFormat(&wildcard), storedFive);
    EXPECT_EQ(other.GetCount(), 2);
}

TEST_F(FormatListTest, CandidateWithoutIDsChangesNoMapEntry) {
    TestFormat withID = WithIDs(10, {1});
    list.AddFormat(&withID);
    TestFormat bare(20);
    DFormat* stored = list.AddFormat(&bare);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->GetIDList().empty());
    EXPECT_EQ(list.GetIndexByID(1), 0);
    TestFormat bareEqual(10);
    // Equal to the record at index 0, so that one is returned and nothing is appended. There are
    // no IDs to merge, and the map stays as it was.
    EXPECT_EQ(list.AddFormat(&bareEqual), list.GetFormatByIndex(0));
    EXPECT_EQ(list.GetIndexByID(1), 0);
}

TEST_F(FormatListTest, IDMapFollowsTheMostRecentRecordOnCollision) {
    TestFormat a = WithIDs(10, {3});
    TestFormat b = WithIDs(20, {3});
    DFormat* storedA = list.AddFormat(&a);
    DFormat* storedB = list.AddFormat(&b);
    // The map has one entry per ID and the last writer wins: ID 3 goes from index 0 to 1. The
    // records keep their own ID lists, so both still hold 3.
    EXPECT_EQ(list.GetIndexByID(3), 1);
    EXPECT_EQ(list.GetFormatByID(3), storedB);
    EXPECT_TRUE(storedA->HasID(3));
    EXPECT_TRUE(storedB->HasID(3));

    // Adding an equal of A again with ID 3 sends the ID back to A.
    TestFormat aAgain = WithIDs(10, {3});
    EXPECT_EQ(list.AddFormat(&aAgain), storedA);
    EXPECT_EQ(list.GetIndexByID(3), 0);

    // AddID on a record re-maps an ID it already holds.
    storedB->AddID(3);
    EXPECT_EQ(list.GetIndexByID(3), 1);
}

// HasID and the map can disagree after a deletion. HasID tells what a record holds now; the map
// tells where an ID was last sent.
TEST_F(FormatListTest, DeletingIDsLeavesTheMapAlone) {
    TestFormat candidate = WithIDs(10, {3, 4});
    DFormat* canonical = list.AddFormat(&candidate);
    EXPECT_EQ(canonical->DeleteID(3), SS_OK);
    EXPECT_FALSE(canonical->HasID(3));
    EXPECT_EQ(list.GetFormatByID(3), canonical);
    EXPECT_EQ(canonical->DeleteAllID(), SS_OK);
    EXPECT_EQ(list.GetIndexByID(4), 0);
}

TEST_F(FormatListTest, AddIDOnCanonicalRecordMapsIt) {
    TestFormat candidate = WithIDs(10, {1});
    DFormat* canonical = list.AddFormat(&candidate);
    // A stored record knows its list and its index, and through them AddID enters 50 in the map.
    EXPECT_EQ(canonical->AddID(50), SS_OK);
    EXPECT_EQ(list.GetFormatByID(50), canonical);
    // The caller's candidate belongs to no list: its IDs stay its own.
    candidate.AddID(60);
    EXPECT_EQ(list.GetIndexByID(60), -1);
}

TEST_F(FormatListTest, NonUniqueInsertAlwaysAppends) {
    TestFormat a = WithIDs(10, {1});
    list.AddFormat(&a);
    TestFormat equal = WithIDs(10, {2});
    DFormat* appended = list.AddFormatNonUnique(&equal);
    ASSERT_NE(appended, nullptr);
    // Appended at index 1 although an equal record exists at 0. Its ID maps to 1, and the first
    // record gets no share of it.
    EXPECT_EQ(AsTest(appended)->GetIndex(), 1);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetIndexByID(2), 1);
    EXPECT_EQ(IDsOf(appended), (std::vector<long>{2}));
}

TEST_F(FormatListTest, NullCandidatesAndUnknownLookupsYieldNothing) {
    // Null is answered with null and appends nothing, as the count of 0 confirms.
    EXPECT_EQ(list.AddFormat(nullptr), nullptr);
    EXPECT_EQ(list.AddFormatNonUnique(nullptr), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFormatByIndex(0), nullptr);
    EXPECT_EQ(list.GetIndexByID(3), -1);
    EXPECT_EQ(list.GetFormatByID(3), nullptr);
    EXPECT_EQ(list.GetIndex(nullptr), -1);

    TestFormat a = WithIDs(10, {1});
    list.AddFormat(&a);
    // The last index is 2 to the power of 32 where long has 64 bits. Cut to 32 bits it would
    // become 0 and wrongly find the first record, so the range check must see the full value.
    for (long index : {-1L, 1L, 0x100000000L}) {
        EXPECT_EQ(list.GetFormatByIndex(index), nullptr) << index;
    }
    EXPECT_NE(list.GetFormatByIndex(0), nullptr);
    EXPECT_EQ(list.GetIndexByID(2), -1);
}

TEST_F(FormatListTest, GetIndexFindsTheCanonicalRecordOfAnyRecord) {
    TestFormat a = WithIDs(10, {3});
    TestFormat b = WithIDs(20, {5, 7});
    list.AddFormat(&a);
    DFormat* storedB = list.AddFormat(&b);

    // The caller's own candidate, never stored, is found through its IDs.
    EXPECT_EQ(list.GetIndex(&b), 1);
    // The first ID that resolves wins: 4 is unknown, 5 resolves to 1.
    TestFormat probe = WithIDs(99, {4, 5});
    EXPECT_EQ(list.GetIndex(&probe), 1);
    // A stored record answers with its own index.
    EXPECT_EQ(list.GetIndex(storedB), 1);
    // A record without IDs that is not stored.
    TestFormat stranger(10);
    EXPECT_EQ(list.GetIndex(&stranger), -1);
    // A stored record that lost its IDs and its index is still found by identity.
    storedB->DeleteAllID();
    // With the IDs and the index gone, only the comparison of pointers is left to find the record.
    AsTest(storedB)->SetIndex(-1);
    EXPECT_EQ(list.GetIndex(storedB), 1);
}

TEST_F(FormatListTest, CopyIsDeepAndRepointsTheClones) {
    TestFormat a = WithIDs(10, {1});
    TestFormat b = WithIDs(20, {2});
    list.AddFormat(&a);
    list.AddFormat(&b);

    // The ID map is copied along with the clones, and the clones must name the new list as their
    // parent.
    DFormatList copy(list);
    ASSERT_EQ(copy.GetCount(), 2);
    for (long i = 0; i < 2; ++i) {
        EXPECT_NE(copy.GetFormatByIndex(i), list.GetFormatByIndex(i));
        EXPECT_EQ(AsTest(copy.GetFormatByIndex(i))->GetIndex(), i);
    }
    EXPECT_EQ(copy.GetIndexByID(2), 1);
    // IDs added to a copied record are mapped in the copy, not in the source.
    copy.GetFormatByIndex(0)->AddID(30);
    EXPECT_EQ(copy.GetIndexByID(30), 0);
    EXPECT_EQ(list.GetIndexByID(30), -1);

    DFormatList assigned;
    TestFormat c = WithIDs(30, {9});
    // Gives the target a record of its own, so the check for ID 9 shows that assignment drops the
    // old map as well as the old records.
    assigned.AddFormat(&c);
    assigned = list;
    EXPECT_EQ(assigned.GetCount(), 2);
    EXPECT_EQ(assigned.GetIndexByID(9), -1);
    EXPECT_EQ(AsTest(assigned.GetFormatByIndex(1))->Value(), 20);
    // The reference makes the next line a self-assignment, which must not free the records before
    // copying them.
    DFormatList& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.GetCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Dump

TEST_F(FormatListTest, DumpIndentsEachRecordOneBlankDeeper) {
    TestFormat a = WithIDs(10, {1, 2});
    TestFormat b(20);
    list.AddFormat(&a);
    list.AddFormat(&b);
    // The list prints its records at depth 1, which puts one blank before the heading and the ID
    // line and two before the value. An empty line ends each record.
    EXPECT_EQ(sstest::DumpOf(list),
              " Format Index : (0) \n"
              " <<** TEST DATA **>>\n"
              "  Value : 10\n"
              " List of IDs : 1, 2, \n"
              "\n"
              " Format Index : (1) \n"
              " <<** TEST DATA **>>\n"
              "  Value : 20\n"
              " List of IDs : None\n"
              "\n");
    // Depth 2 gives three blanks before the heading; 22 characters are exactly those blanks and
    // the heading text.
    EXPECT_EQ(sstest::DumpOf(list, 2).substr(0, 22), "   Format Index : (0) ");
}

// Not even a heading is written when there are no records.
TEST_F(FormatListTest, EmptyListDumpsNothing) { EXPECT_EQ(sstest::DumpOf(list), ""); }

}  // namespace
