// DSSList: results and cursor movement of every operation.
#include "foundation/DSSList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "SSStatus.h"

namespace {

// Collects the pointers of a list from first to last without its cursor.
std::vector<void*> Contents(DSSList& list) {
    std::vector<void*> out;
    // GetPos moves the cursor to the record it returns, so a non-empty list has its cursor on the
    // last record afterwards. Tests that care about the cursor check it before calling this.
    for (long i = 0; i < list.GetCount(); ++i) out.push_back(list.GetPos(i));
    return out;
}

// A list holding three distinct objects a, b, c in that order, cursor on c.
class ThreeItemList : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(list.Add(&a), 0);
        ASSERT_EQ(list.Add(&b), 0);
        ASSERT_EQ(list.Add(&c), 0);
    }
    // The list stores addresses, so the objects are told apart by identity and not by value. x
    // starts outside the list and serves as the absent pointer or the replacement.
    int a = 1, b = 2, c = 3, x = 9;
    DSSList list;
};

TEST(DSSListEmpty, ReportsNothingAndRefusesNavigation) {
    DSSList list;
    EXPECT_EQ(list.GetCount(), 0);
    // Without a cursor the index equals the record count, which is 0 here.
    EXPECT_EQ(list.GetIndex(), 0);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Previous(), nullptr);
    EXPECT_EQ(list.GetPos(0), nullptr);
    EXPECT_EQ(list.GotoPos(0), 0x80220611L);
    EXPECT_EQ(list.GotoFirst(), 0x80220611L);
    EXPECT_EQ(list.GotoLast(), 0x80220611L);
    int a = 0;
    EXPECT_EQ(list.Delete(&a), 0x80220611L);
    EXPECT_EQ(list.Replace(&a, &a), 0x80220611L);
    EXPECT_EQ(list.Find(&a), nullptr);
    // Clearing an empty list counts as success, unlike the navigation calls above.
    EXPECT_EQ(list.ClearList(), 0);
}

TEST(DSSListNull, NullPointersAreRefusedWithoutChange) {
    DSSList list;
    int a = 0;
    list.Add(&a);
    EXPECT_EQ(list.Add(nullptr), 0x80220401L);
    EXPECT_EQ(list.Delete(nullptr), 0x80220401L);
    EXPECT_EQ(list.Replace(nullptr, &a), 0x80220401L);
    EXPECT_EQ(list.Replace(&a, nullptr), 0x80220401L);
    EXPECT_EQ(list.CloneList(nullptr), 0x80220401L);
    // Find returns a record and not a status, so a null argument looks the same as a pointer that
    // is not in the list.
    EXPECT_EQ(list.Find(nullptr), nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetCurrent(), &a);
    EXPECT_TRUE(SSIsError(list.Add(nullptr)));
}

TEST_F(ThreeItemList, AddPutsTheCursorOnTheNewRecord) {
    EXPECT_EQ(list.GetCurrent(), &c);
    EXPECT_EQ(list.GetIndex(), 2);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetPos(1), &b);
    // GetPos is more than a lookup: it has moved the cursor from c to b.
    EXPECT_EQ(list.GetCurrent(), &b);
    EXPECT_EQ(list.GetIndex(), 1);
    EXPECT_EQ(list.Next(), &c);
    // Running off the end returns null but leaves the cursor on c, so GetCurrent still works and
    // Previous could go on from there.
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.GetCurrent(), &c);
    EXPECT_EQ(list.GetIndex(), 2);
}

TEST_F(ThreeItemList, PreviousMirrorsNext) {
    EXPECT_EQ(list.GetFirst(), &a);
    EXPECT_EQ(list.Previous(), nullptr);
    EXPECT_EQ(list.GetCurrent(), &a);
    EXPECT_EQ(list.GetLast(), &c);
    EXPECT_EQ(list.Previous(), &b);
    EXPECT_EQ(list.Previous(), &a);
    EXPECT_EQ(list.Previous(), nullptr);
    EXPECT_EQ(list.GetIndex(), 0);
}

TEST_F(ThreeItemList, PositionsOutsideTheListLeaveTheCursor) {
    // Starting in the middle means that a wrong move to either end would show.
    ASSERT_EQ(list.GotoPos(1), 0);
    // 3 equals the record count and is the first position past the end; the last valid one is 2.
    for (long i : {3L, -1L, 1000L, 0x7FFFFFFFL}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.GotoPos(i), 0x80220611L);
        EXPECT_EQ(list.GetPos(i), nullptr);
        EXPECT_EQ(list.GetCurrent(), &b);
    }
    EXPECT_EQ(list.GotoPos(2), 0);
    EXPECT_EQ(list.GetCurrent(), &c);
}

TEST_F(ThreeItemList, FindReplaceAndCountLeaveTheCursor) {
    list.GotoPos(0);
    DSSList::element* e = list.Find(&b);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->data, &b);
    EXPECT_EQ(e->prev->data, &a);
    EXPECT_EQ(e->next->data, &c);
    EXPECT_EQ(list.Find(&x), nullptr);
    EXPECT_EQ(list.Replace(&b, &x), 0);
    // The first Replace took b out of the list, so the same call now finds nothing.
    EXPECT_EQ(list.Replace(&b, &x), 0x80220611L);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetCurrent(), &a);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(Contents(list), (std::vector<void*>{&a, &x, &c}));
}

// Deleting each record with the cursor on each record: the cursor follows the rules.
TEST(DSSListDelete, CursorMovesOnlyWhenItsRecordGoes) {
    int items[3] = {0, 1, 2};
    struct Case {
        int removed;
        int cursorBefore;
        void* cursorAfter;  // null when no cursor remains
        long indexAfter;
    };
    // When the cursor's record goes, the cursor passes to the following record, which takes over
    // the same index: removing 1 of 0, 1, 2 leaves it on item 2 at index 1. Removing the last
    // record leaves no cursor, and the index is then the new count, 2. When an earlier record
    // goes, the cursor keeps its record and the index drops, here from 2 to 1.
    const Case cases[] = {
        {0, 0, &items[1], 0}, {1, 1, &items[2], 1}, {2, 2, nullptr, 2},
        {0, 2, &items[2], 1}, {2, 0, &items[0], 0}, {1, 0, &items[0], 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "removed " << c.removed << " cursor " << c.cursorBefore);
        DSSList list;
        for (int& i : items) list.Add(&i);
        ASSERT_EQ(list.GotoPos(c.cursorBefore), 0);
        EXPECT_EQ(list.Delete(&items[c.removed]), 0);
        EXPECT_EQ(list.GetCount(), 2);
        // The cursor checks come before the walks below, which move it.
        EXPECT_EQ(list.GetCurrent(), c.cursorAfter);
        EXPECT_EQ(list.GetIndex(), c.indexAfter);
        // The links stay consistent both ways.
        std::vector<void*> forward;
        for (void* p = list.GetFirst(); p != nullptr; p = list.Next()) forward.push_back(p);
        std::vector<void*> backward;
        // Inserting at the front turns the backward walk into forward order, so the two vectors
        // match only if the next and prev links describe the same sequence.
        for (void* p = list.GetLast(); p != nullptr; p = list.Previous()) backward.insert(backward.begin(), p);
        EXPECT_EQ(forward, backward);
        EXPECT_EQ(forward.size(), 2u);
    }
}

TEST(DSSListDelete, LastRecordLeavesAnEmptyList) {
    DSSList list;
    int a = 0;
    list.Add(&a);
    EXPECT_EQ(list.Delete(&a), 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    // Adding again shows that the deletion reset both ends of the list and left no link to the
    // freed record.
    list.Add(&a);
    EXPECT_EQ(list.GetFirst(), &a);
    EXPECT_EQ(list.GetLast(), &a);
}

TEST(DSSListDuplicates, ActOnTheFirstOccurrence) {
    DSSList list;
    int a = 0, b = 1, c = 2;
    // Operator + appends and can be chained, so the list holds a, b, a.
    list + &a + &b + &a;
    EXPECT_EQ(list.GetCount(), 3);
    // A null prev proves that the first of the two records for a was found.
    EXPECT_EQ(list.Find(&a)->prev, nullptr);
    EXPECT_EQ(list.Find(&a)->next->data, &b);
    EXPECT_EQ(list.Replace(&a, &c), 0);
    EXPECT_EQ(Contents(list), (std::vector<void*>{&c, &b, &a}));
    // Operator - deletes and chains in the same way; c, b, a becomes c.
    list - &b - &a;
    EXPECT_EQ(Contents(list), (std::vector<void*>{&c}));

    DSSList twice;
    twice.Add(&a);
    twice.Add(&a);
    EXPECT_EQ(twice.Delete(&a), 0);
    EXPECT_EQ(twice.GetCount(), 1);
    EXPECT_EQ(twice.GetFirst(), &a);
}

// The objects are members of the fixture and not heap memory, so the list must not free them. b is
// added again to show that the list can be used after clearing.
TEST_F(ThreeItemList, ClearListFreesRecordsOnly) {
    EXPECT_EQ(list.ClearList(), 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(list.GetIndex(), 0);
    EXPECT_EQ(list.Add(&b), 0);
    EXPECT_EQ(list.GetFirst(), &b);
    EXPECT_EQ(list.GetLast(), &b);
}

TEST_F(ThreeItemList, CloneListSharesTheObjects) {
    DSSList clone;
    int y = 7;
    // This earlier content must be gone after cloning, since CloneList replaces the records and
    // does not append to them.
    clone.Add(&y);
    list.GotoFirst();
    EXPECT_EQ(clone.CloneList(&list), 0);
    EXPECT_EQ(Contents(clone), (std::vector<void*>{&a, &b, &c}));
    clone.GotoLast();
    EXPECT_EQ(clone.GetIndex(), 2);
    // Checked before Contents(list) below, which would put the cursor on c by itself.
    EXPECT_EQ(list.GetCurrent(), &c);  // the source was walked with its own cursor
    EXPECT_EQ(list.GetIndex(), 2);
    // The clone has records of its own: changing it leaves the source intact.
    clone.Delete(&b);
    EXPECT_EQ(Contents(list), (std::vector<void*>{&a, &b, &c}));
}

TEST(DSSListClone, CloneKeepsHeapObjectsAlive) {
    std::vector<std::unique_ptr<int>> owned;
    DSSList source;
    for (int i = 0; i < 3; ++i) {
        owned.push_back(std::make_unique<int>(i));
        source.Add(owned.back().get());
    }
    {
        // The inner scope destroys the clone while source still points at the same integers; owned
        // alone frees them.
        auto clone = std::make_unique<DSSList>();
        clone->CloneList(&source);
        EXPECT_EQ(clone->GetCount(), 3);
    }  // destroying the clone must not delete the objects (the sanitizers would report it)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(*static_cast<int*>(source.GetPos(i)), i);
}

// With source and target the same, clearing the target before reading the source would lose the
// records.
TEST_F(ThreeItemList, CloneIntoItselfKeepsThePointers) {
    list.GotoFirst();
    EXPECT_EQ(list.CloneList(&list), 0);
    EXPECT_EQ(Contents(list), (std::vector<void*>{&a, &b, &c}));
}

// A typed list in the way the library's lists are built: it owns its objects.
class OwningList : public DSSList {
public:
    ~OwningList() override {
        // Each round asks for the first record again, because Delete has freed the one just
        // visited. The record goes before its object, so the list does not keep a pointer to freed
        // memory. The objects must come from new int and be in the list once: a duplicate would be
        // deleted twice.
        for (void* p = GetFirst(); p != nullptr; p = GetFirst()) {
            Delete(p);
            delete static_cast<int*>(p);
        }
    }
};

TEST(DSSListDerived, ADerivedListDeletedThroughTheBaseFreesEverything) {
    // Held by a base pointer on purpose: the derived destructor runs on reset only because the
    // base destructor is virtual.
    std::unique_ptr<DSSList> list = std::make_unique<OwningList>();
    for (int i = 0; i < 4; ++i) list->Add(new int(i));
    EXPECT_EQ(list->GetCount(), 4);
    list.reset();  // leaks or double deletes show under the sanitizers
}

// The list against a vector with a cursor index, under random operations on a small pool
// of objects (so duplicates and absent pointers occur): every result, the cursor and the
// contents agree after each step.
TEST(DSSListModel, RandomOperationsMatchAVectorWithACursor) {
    int pool[5] = {0, 1, 2, 3, 4};
    // The fixed seed gives the same sequence on each run, so a failing step can be reproduced from
    // its number.
    std::mt19937 random(12345);
    DSSList list;
    std::vector<void*> model;
    long cursor = -1;  // -1: no cursor
    // Returns the first match or -1, in line with the list, whose operations act on the first
    // occurrence of a duplicate.
    auto find = [&](void* p) {
        const auto it = std::find(model.begin(), model.end(), p);
        return it == model.end() ? -1L : static_cast<long>(it - model.begin());
    };
    for (int step = 0; step < 4000; ++step) {
        void* p = &pool[random() % 5];
        void* q = &pool[random() % 5];
        const long size = static_cast<long>(model.size());
        // Two of the eleven values add a record and one deletes, so the list tends to grow between
        // clearings.
        const int op = static_cast<int>(random() % 11);
        SCOPED_TRACE(testing::Message() << "step " << step << " op " << op);
        switch (op) {
            case 0:
            case 1:
                ASSERT_EQ(list.Add(p), 0);
                model.push_back(p);
                cursor = static_cast<long>(model.size()) - 1;
                break;
            case 2: {
                const long at = find(p);
                ASSERT_EQ(list.Delete(p), at < 0 ? 0x80220611L : 0L);
                if (at >= 0) {
                    model.erase(model.begin() + at);
                    // The size is already the reduced one. With 3 records and the cursor on index
                    // 2, deleting index 2 leaves size 2, equal to the index, so no cursor remains.
                    // Had a middle record gone, the unchanged index would now name its successor.
                    // A cursor behind the deleted record moves down by one.
                    if (cursor == at && at == static_cast<long>(model.size())) cursor = -1;
                    else if (cursor > at) --cursor;
                }
                break;
            }
            case 3: {
                const long at = find(p);
                ASSERT_EQ(list.Replace(p, q), at < 0 ? 0x80220611L : 0L);
                if (at >= 0) model[at] = q;
                break;
            }
            case 4: {
                // Gives -1 to 6, so positions before the start and past the end are tried as well.
                const long i = static_cast<long>(random() % 8) - 1;
                const bool inside = i >= 0 && i < size;
                ASSERT_EQ(list.GetPos(i), inside ? model[i] : nullptr);
                if (inside) cursor = i;
                break;
            }
            case 5:
                ASSERT_EQ(list.GetFirst(), size > 0 ? model.front() : nullptr);
                cursor = size > 0 ? 0 : -1;
                break;
            case 6:
                ASSERT_EQ(list.GetLast(), size > 0 ? model.back() : nullptr);
                cursor = size > 0 ? size - 1 : -1;
                break;
            case 7:
                // Also false when there is no cursor: Next then returns null and does not start
                // from the first record.
                if (cursor >= 0 && cursor + 1 < size) {
                    ASSERT_EQ(list.Next(), model[++cursor]);
                } else {
                    ASSERT_EQ(list.Next(), nullptr);
                }
                break;
            case 8:
                if (cursor > 0) {
                    ASSERT_EQ(list.Previous(), model[--cursor]);
                } else {
                    ASSERT_EQ(list.Previous(), nullptr);
                }
                break;
            case 9: {
                const DSSList::element* e = list.Find(p);
                const long at = find(p);
                ASSERT_EQ(e == nullptr, at < 0);
                if (e != nullptr) {
                    // The record has no predecessor exactly when the model finds the pointer at
                    // index 0, which again ties Find to the first occurrence.
                    ASSERT_EQ(e->prev == nullptr, at == 0);
                }
                break;
            }
            case 10:
                // Clears in about one of 20 such steps, roughly one of 220 overall, so that the
                // list has time to grow in between.
                if (random() % 20 == 0) {
                    ASSERT_EQ(list.ClearList(), 0);
                    model.clear();
                    cursor = -1;
                }
                break;
        }
        ASSERT_EQ(list.GetCount(), static_cast<long>(model.size()));
        // A missing cursor is reported as the record count, one past the last valid index.
        ASSERT_EQ(list.GetIndex(), cursor < 0 ? static_cast<long>(model.size()) : cursor);
        ASSERT_EQ(list.GetCurrent(), cursor < 0 ? nullptr : model[cursor]);
        // The records, followed from the first without moving the cursor, hold the model.
        if (!model.empty()) {
            // The first record's pointer cannot occur earlier in the list, so Find returns the
            // head even when there are duplicates.
            const DSSList::element* e = list.Find(model.front());
            ASSERT_EQ(e->prev, nullptr);
            for (size_t i = 0; i < model.size(); ++i, e = e->next) {
                ASSERT_NE(e, nullptr);
                ASSERT_EQ(e->data, model[i]);
                if (e->next != nullptr) {
                    ASSERT_EQ(e->next->prev, e);
                }
            }
            // After as many steps as the model has entries the chain must end, so no extra record
            // hangs behind the last one.
            ASSERT_EQ(e, nullptr);
        }
    }
    // Finally the contents in both directions.
    std::vector<void*> forward, backward;
    // These walks move the cursor, so they come after the loop, where the model's cursor is no
    // longer compared.
    for (void* e = list.GetFirst(); e != nullptr; e = list.Next()) forward.push_back(e);
    for (void* e = list.GetLast(); e != nullptr; e = list.Previous()) backward.insert(backward.begin(), e);
    EXPECT_EQ(forward, model);
    EXPECT_EQ(backward, model);
}

}  // namespace
