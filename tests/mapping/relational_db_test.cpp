// Relations and the relational ID database: set-up, resolution through cousins, relatives
// and the default, remembered answers, cycles, and the dumps.
#include "mapping/DRelation.h"
#include "mapping/DRelationalDB.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SSStatus.h"
#include "TestUtil.h"

namespace {

// An empty list reaches SetCousins with a count of 0, which is valid whether or not data() is
// null. The relation holds its own copy, so the vector may end with this call.
DRelation MakeRelation(std::vector<long> cousins, long relative) {
    DRelation rel;
    rel.SetCousins(cousins.data(), static_cast<long>(cousins.size()));
    rel.SetRelative(relative);
    return rel;
}

// A relation without cousins gives a null array, which becomes an empty vector here so that tests
// can compare lists directly.
std::vector<long> CousinsOf(const DRelation& rel) {
    const long* ids = rel.GetCousins();
    return ids == nullptr ? std::vector<long>{} : std::vector<long>(ids, ids + rel.GetNumCousins());
}

// --- DRelation ---

TEST(Relation, StartsUnsupportedWithoutCousinsOrRelative) {
    // In all three kinds of ID, -1 stands for none.
    DRelation rel;
    EXPECT_EQ(rel.GetWriterRelation(), -1);
    EXPECT_EQ(rel.GetCousins(), nullptr);
    EXPECT_EQ(rel.GetNumCousins(), 0);
    EXPECT_EQ(rel.GetRelative(), -1);
}

TEST(Relation, SetCousinsCopiesRefusesAndClears) {
    DRelation rel;
    long ids[] = {4, 2, 9};
    EXPECT_EQ(rel.SetCousins(ids, 3), 0);
    ids[0] = 100;  // the relation keeps its own copy
    EXPECT_EQ(CousinsOf(rel), (std::vector<long>{4, 2, 9}));
    EXPECT_NE(rel.GetCousins(), ids);

    // A refused call leaves the old list in place. Null is an error only with a positive count;
    // with a count of 0, as further down, it clears the list.
    EXPECT_EQ(rel.SetCousins(ids, -1), SSR_VALUE_OUT_OF_RANGE_ERR);
    EXPECT_EQ(rel.SetCousins(nullptr, 2), SSR_NULL_ARG_ERR);
    EXPECT_EQ(CousinsOf(rel), (std::vector<long>{4, 2, 9}));

    // The argument is the relation's own array, so SetCousins must copy it before releasing the
    // old one.
    EXPECT_EQ(rel.SetCousins(rel.GetCousins(), rel.GetNumCousins()), 0);
    EXPECT_EQ(CousinsOf(rel), (std::vector<long>{4, 2, 9}));

    EXPECT_EQ(rel.SetCousins(nullptr, 0), 0);
    EXPECT_EQ(rel.GetCousins(), nullptr);
    EXPECT_EQ(rel.GetNumCousins(), 0);
}

TEST(Relation, RelativeBelowMinusOneIsStoredAsMinusOne) {
    DRelation rel;
    // Values below -1 are not an error: the call returns 0 and stores -1, so only one value for no
    // relative can ever be read back.
    EXPECT_EQ(rel.SetRelative(-5), 0);
    EXPECT_EQ(rel.GetRelative(), -1);
    EXPECT_EQ(rel.SetRelative(3), 0);
    EXPECT_EQ(rel.GetRelative(), 3);
}

TEST(Relation, CopyAndCloneAreDeep) {
    DRelation source = MakeRelation({1, 2}, 7);
    source.SetWriterRelation(5);

    // The target starts with other contents, which shows that Copy replaces them and that a
    // refused null source leaves them alone.
    DRelation target = MakeRelation({9}, 3);
    EXPECT_EQ(target.Copy(nullptr), SSR_NULL_ARG_ERR);
    EXPECT_EQ(CousinsOf(target), (std::vector<long>{9}));
    EXPECT_EQ(target.Copy(&source), 0);
    // Copying a relation onto itself must not free the cousins before they are read.
    EXPECT_EQ(target.Copy(&target), 0);
    std::unique_ptr<DRelation> clone(source.Clone());
    DRelation copied(source);

    const std::vector<const DRelation*> results = {&target, clone.get(), &copied};
    for (const DRelation* rel : results) {
        EXPECT_EQ(CousinsOf(*rel), (std::vector<long>{1, 2}));
        EXPECT_NE(rel->GetCousins(), source.GetCousins());
        EXPECT_EQ(rel->GetRelative(), 7);
        EXPECT_EQ(rel->GetWriterRelation(), 5);
    }
}

TEST(Relation, DumpPrefixesEveryCousinWithTheIndent) {
    DRelation rel = MakeRelation({3, 8}, 2);
    // The indent is repeated before each number as well as before each line, so with an indent of
    // 2 there are three blanks between the colon and the 3.
    EXPECT_EQ(sstest::DumpOf(rel, 2),
              "  List of Cousins (2) :   3,   8, \n"
              "  Relative : 2\n"
              "  Writer Relation : -1\n");
}

// --- DRelationalDB set-up ---

TEST(RelationalDB, RefusesDefinitionsBeforeTheTableExists) {
    // Until SetLastID has made the table the last ID is -1, so every ID is out of range. The
    // status differs by call: SetAllSupported reports a null argument, ClearSupported a range
    // error.
    DRelationalDB db;
    DRelation rel;
    EXPECT_EQ(db.GetDefault(), -1);
    EXPECT_EQ(db.GetLastID(), -1);
    EXPECT_EQ(db.DefineRelation(0, &rel), SSR_VALUE_OUT_OF_RANGE_ERR);
    EXPECT_EQ(db.GetRelatedID(0), -1);
    EXPECT_EQ(db.GetRelation(0), nullptr);
    EXPECT_EQ(db.WriterSupported(0), SSR_VALUE_OUT_OF_RANGE_ERR);
    EXPECT_EQ(db.SetAllSupported(), SSR_NULL_ARG_ERR);
    EXPECT_EQ(db.ClearSupported(), SSR_VALUE_OUT_OF_RANGE_ERR);
    // The default does not depend on the table, and it becomes the answer for any ID that cannot
    // be resolved.
    db.SetDefault(4);
    EXPECT_EQ(db.GetRelatedID(0), 4);
}

TEST(RelationalDB, TableIsMadeOnceAndNeverGrows) {
    DRelationalDB fresh;
    EXPECT_EQ(fresh.SetLastID(-1), SSR_VALUE_OUT_OF_RANGE_ERR);
    EXPECT_EQ(fresh.GetLastID(), -1);

    DRelationalDB db;
    DRelation rel;
    // The argument is the highest valid ID, not a count: 5 gives the six slots 0 to 5, so defining
    // 5 works and 6 is refused. A second call is refused and leaves the size as it was.
    EXPECT_EQ(db.SetLastID(5), 0);
    EXPECT_EQ(db.SetLastID(7), SSR_ALREADY_SET);
    EXPECT_EQ(db.GetLastID(), 5);
    EXPECT_EQ(db.DefineRelation(5, &rel), 0);
    EXPECT_EQ(db.DefineRelation(6, &rel), SSR_VALUE_OUT_OF_RANGE_ERR);
    EXPECT_EQ(db.DefineRelation(-1, &rel), SSR_VALUE_OUT_OF_RANGE_ERR);
    EXPECT_EQ(db.DefineRelation(2, nullptr), SSR_NULL_ARG_ERR);
    EXPECT_EQ(db.GetRelation(2), nullptr);
}

TEST(RelationalDB, DefineRelationStoresAFreshCloneEachTime) {
    DRelationalDB db;
    db.SetLastID(3);
    DRelation first = MakeRelation({1}, 2);
    EXPECT_EQ(db.DefineRelation(3, &first), 0);
    DRelation* stored = db.GetRelation(3);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &first);
    EXPECT_EQ(stored->GetRelative(), 2);

    DRelation second = MakeRelation({}, 0);
    // Defining an ID again replaces its relation instead of merging the two, so the cousin 1 is
    // gone. The checks fetch the relation anew because the earlier pointer belongs to the replaced
    // definition.
    EXPECT_EQ(db.DefineRelation(3, &second), 0);
    ASSERT_NE(db.GetRelation(3), nullptr);
    EXPECT_NE(db.GetRelation(3), &second);
    EXPECT_EQ(db.GetRelation(3)->GetRelative(), 0);
    EXPECT_EQ(db.GetRelation(3)->GetNumCousins(), 0);
    // The caller's objects are untouched.
    EXPECT_EQ(CousinsOf(first), (std::vector<long>{1}));
}

TEST(RelationalDB, SupportedOperationsMarkOnlyDefinedIDs) {
    DRelationalDB db;
    db.SetLastID(3);
    DRelation rel;
    db.DefineRelation(1, &rel);
    db.DefineRelation(3, &rel);

    // The status tells the two failures apart: 2 lies in the table but has no relation, while 4
    // lies beyond it.
    EXPECT_EQ(db.WriterSupported(2), SSR_NULL_ARG_ERR);
    EXPECT_EQ(db.WriterSupported(4), SSR_VALUE_OUT_OF_RANGE_ERR);
    EXPECT_EQ(db.WriterSupported(1), 0);
    // An ID counts as supported when its writer relation is the ID itself.
    EXPECT_EQ(db.GetRelation(1)->GetWriterRelation(), 1);
    EXPECT_EQ(db.GetRelation(3)->GetWriterRelation(), -1);

    EXPECT_EQ(db.SetAllSupported(), 0);
    EXPECT_EQ(db.GetRelation(3)->GetWriterRelation(), 3);
    EXPECT_EQ(db.GetRelation(2), nullptr);

    EXPECT_EQ(db.ClearSupported(), 0);
    EXPECT_EQ(db.GetRelation(1)->GetWriterRelation(), -1);
    EXPECT_EQ(db.GetRelation(3)->GetWriterRelation(), -1);
}

// --- Resolution ---

// IDs 1 to 5: 2 and 3 fall back to 1, 4 and 5 to 2; default 0; only ID 1 supported.
class RelativeChain : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(db_.SetLastID(5), 0);
        db_.SetDefault(0);
        // Indexed by ID; entry 0 is only a filler, since the loop starts at 1. ID 0 therefore has
        // no relation and can appear only as the default answer.
        const long relatives[] = {-1, -1, 1, 1, 2, 2};
        for (long id = 1; id <= 5; ++id) {
            DRelation rel = MakeRelation({}, relatives[id]);
            ASSERT_EQ(db_.DefineRelation(id, &rel), 0);
        }
        db_.ClearSupported();
        ASSERT_EQ(db_.WriterSupported(1), 0);
    }
    // Usable for IDs 1 to 5 only, because GetRelation gives null for the undefined ID 0.
    long Writer(long id) { return db_.GetRelation(id)->GetWriterRelation(); }

    DRelationalDB db_;
};

TEST_F(RelativeChain, ResolvesThroughRelativesAndRemembersEveryStep) {
    // The path is 4 to 2 to 1, and 1 is supported. The answer is stored in both 4 and 2, while 3
    // and 5 lie off the path and stay at -1.
    EXPECT_EQ(db_.GetRelatedID(4), 1);
    EXPECT_EQ(Writer(4), 1);
    EXPECT_EQ(Writer(2), 1);
    EXPECT_EQ(Writer(3), -1);
    EXPECT_EQ(Writer(5), -1);
    EXPECT_EQ(db_.GetRelatedID(1), 1);
}

TEST_F(RelativeChain, RememberedAnswersStandEvenAfterTheWriterChangesItsMind) {
    EXPECT_EQ(db_.GetRelatedID(2), 1);
    // Without ClearSupported the remembered answer of 2 survives a change of 1.
    db_.GetRelation(1)->SetWriterRelation(-1);
    // ID 2 answers from its stored 1 without looking at ID 1 again. ID 3 has nothing stored, so it
    // follows its relative to 1, finds it unsupported and without a relative, and ends at the
    // default 0.
    EXPECT_EQ(db_.GetRelatedID(2), 1);
    EXPECT_EQ(db_.GetRelatedID(3), 0);
}

TEST_F(RelativeChain, ClearSupportedForgetsEverything) {
    EXPECT_EQ(db_.GetRelatedID(5), 1);
    // The support marks and the remembered answers share one field, so clearing removes both, and
    // the writer has to name its supported IDs again.
    EXPECT_EQ(db_.ClearSupported(), 0);
    for (long id = 1; id <= 5; ++id) EXPECT_EQ(Writer(id), -1) << id;
    EXPECT_EQ(db_.WriterSupported(3), 0);
    EXPECT_EQ(db_.GetRelatedID(5), 0);  // 5 -> 2 -> 1, and 1 is no longer supported
    EXPECT_EQ(db_.GetRelatedID(3), 3);
}

TEST_F(RelativeChain, IDsWithoutAnswerGiveTheDefaultAndChangeNothing) {
    // These cover an ID below the table, an undefined one inside it, the first one past its end
    // and one far beyond.
    for (long id : {-3L, 0L, 6L, 1000L}) EXPECT_EQ(db_.GetRelatedID(id), 0) << id;
    for (long id = 2; id <= 5; ++id) EXPECT_EQ(Writer(id), -1) << id;
}

TEST(RelationalDBResolution, UnresolvableIDStoresADefaultOfZeroButNotMinusOne) {
    for (long defaultID : {0L, -1L}) {
        DRelationalDB db;
        db.SetLastID(3);
        db.SetDefault(defaultID);
        for (long id = 1; id <= 3; ++id) {
            // Each ID falls back to the one below, so 3 goes to 2, 1 and then 0, which has no
            // relation.
            DRelation rel = MakeRelation({}, id - 1);
            db.DefineRelation(id, &rel);
        }
        EXPECT_EQ(db.GetRelatedID(3), defaultID);
        // A default of 0 is stored like any resolved answer. A default of -1 leaves the field
        // looking unresolved, so nothing marks the ID as already tried.
        EXPECT_EQ(db.GetRelation(3)->GetWriterRelation(), defaultID);
    }
}

TEST(RelationalDBResolution, FirstDirectlySupportedCousinWins) {
    DRelationalDB db;
    db.SetLastID(5);
    db.SetDefault(0);
    DRelation plain;
    for (long id : {0L, 2L, 3L, 4L}) db.DefineRelation(id, &plain);
    // 7 lies beyond the table, 1 has no relation, 2 is unsupported, 3 and 4 are supported.
    DRelation rel = MakeRelation({7, 1, 2, 3, 4}, 4);
    db.DefineRelation(5, &rel);
    db.WriterSupported(3);
    db.WriterSupported(4);

    // Cousins are tried in list order, and those that cannot serve are passed over without an
    // error. ID 4 is supported too, and is also the relative, but 3 comes earlier in the list.
    EXPECT_EQ(db.GetRelatedID(5), 3);
    EXPECT_EQ(db.GetRelation(5)->GetWriterRelation(), 3);
}

TEST(RelationalDBResolution, AResolvedIDCountsAsSupportedCousinLaterOnlyWhenItMapsToItself) {
    DRelationalDB db;
    db.SetLastID(2);
    db.SetDefault(-1);
    DRelation plain;
    db.DefineRelation(0, &plain);
    DRelation cousinOfZero = MakeRelation({0}, -1);
    db.DefineRelation(1, &cousinOfZero);
    DRelation cousinOfOne = MakeRelation({1}, -1);
    db.DefineRelation(2, &cousinOfOne);
    db.WriterSupported(0);

    // This call must come first, because it stores 0 as the answer of ID 1, the state the next
    // check depends on.
    EXPECT_EQ(db.GetRelatedID(1), 0);
    EXPECT_EQ(db.GetRelatedID(2), -1);  // 1 is resolved, but to 0, not to itself
}

TEST(RelationalDBResolution, MutualRelativesEndAtTheDefault) {
    for (long defaultID : {-1L, 0L}) {
        DRelationalDB db;
        db.SetLastID(2);
        db.SetDefault(defaultID);
        DRelation toTwo = MakeRelation({}, 2);
        DRelation toOne = MakeRelation({}, 1);
        db.DefineRelation(1, &toTwo);
        db.DefineRelation(2, &toOne);
        // 1 leads to 2 and 2 back to 1, so without a guard against revisiting an ID the search
        // would never end.
        EXPECT_EQ(db.GetRelatedID(1), defaultID);
        EXPECT_EQ(db.GetRelatedID(2), defaultID);
        // The guard is cleared after every call: an ID supported later resolves normally.
        db.ClearSupported();
        // The clearing above has to come first: with a default of 0 the earlier calls stored 0 in
        // the relations, and ID 1 would go on giving that answer.
        db.WriterSupported(2);
        EXPECT_EQ(db.GetRelatedID(1), 2);
    }
}

TEST(RelationalDBResolution, SelfRelativeEndsAtTheDefault) {
    DRelationalDB db;
    db.SetLastID(0);
    db.SetDefault(-1);
    // ID 0 is both its own cousin and its own relative. Neither helps, as it is not supported.
    DRelation self = MakeRelation({0}, 0);
    db.DefineRelation(0, &self);
    EXPECT_EQ(db.GetRelatedID(0), -1);
}

TEST(RelationalDB, CopyOwnsItsOwnRelations) {
    DRelationalDB db;
    db.SetLastID(2);
    db.SetDefault(1);
    DRelation rel = MakeRelation({2}, 1);
    db.DefineRelation(0, &rel);
    DRelationalDB copy(db);
    ASSERT_NE(copy.GetRelation(0), nullptr);
    EXPECT_NE(copy.GetRelation(0), db.GetRelation(0));
    EXPECT_EQ(copy.GetDefault(), 1);
    EXPECT_EQ(copy.GetLastID(), 2);
    // Changing the copy's relation shows that the two databases share no relation object, so each
    // can be destroyed on its own.
    copy.GetRelation(0)->SetRelative(2);
    EXPECT_EQ(db.GetRelation(0)->GetRelative(), 1);

    DRelationalDB assigned;
    assigned = db;
    const DRelationalDB& same = assigned;
    // Self-assignment through a reference. The equal dumps below show that it did not release the
    // relations it was about to copy.
    assigned = same;
    EXPECT_EQ(sstest::DumpOf(assigned), sstest::DumpOf(db));
}

// --- Dump ---

TEST(RelationalDBDump, TopLevelBannersAndNestedRelations) {
    DRelationalDB db;
    // Makes two slots, of which only 0 gets a relation. The dump counts slots, so it reports 2 and
    // prints NULL for the undefined one.
    db.SetLastID(1);
    db.SetDefault(0);
    DRelation rel = MakeRelation({1}, -1);
    db.DefineRelation(0, &rel);
    db.SetAllSupported();
    EXPECT_EQ(sstest::DumpOf(db),
              "*** DRelationalDB Data ***\n"
              " Default ID : 0\n"
              " Number of relations : 2\n"
              " The Relations : \n"
              "  Relation 0: \n"
              "   List of Cousins (1) :    1, \n"
              "   Relative : -1\n"
              "   Writer Relation : 0\n"
              "  Relation 1: \n"
              "   NULL\n"
              "*************\n\n");
}

TEST(RelationalDBDump, NestedHeadingWithoutClosingAndUndefinedDefault) {
    DRelationalDB db;
    // With a nonzero indent the starred banner and closing line give way to a plain heading. A
    // default of -1 prints as UNDEFINED, and a database without a table reports 0 relations.
    EXPECT_EQ(sstest::DumpOf(db, 1),
              " DRelationalDB Data:\n"
              "  Default ID : UNDEFINED\n"
              "  Number of relations : 0\n"
              "  The Relations : \n");
}

}  // namespace
