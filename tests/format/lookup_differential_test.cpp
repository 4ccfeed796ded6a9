// The indexed format list and palette against the plain algorithms they replace: randomized
// operation sequences (records with every colour kind, IDs reused and colliding, palettes
// with displacement and release) must give the same results, indexes, IDs and dumps.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"
#include "format/DFormatList.h"
#include "format/DTextAttr.h"
#include "foundation/DTwip.h"
#include "numfmt/DNumFmt.h"
#include "reference/ReferenceFormatList.h"
#include "reference/ReferencePalette.h"

namespace {

// Runs random operations in step on a fast structure and on its plain reference, and compares the
// answers after almost every step. The format list tests offer the same random record to both
// lists; the palette tests send the same colours and positions to both palettes. Values come
// mostly from small ranges, so that repeats and collisions are frequent. The seeds are fixed, so a
// failing step comes back on the next run, but adding or removing one draw shifts the sequence
// after it. Contents and dumps are compared too, since equal answers could still leave different
// states behind.
typedef std::mt19937 Rng;

// Reduces a draw to 0..count-1 by remainder, so count must be above zero: 0 would be a division by
// zero. Code that picks from a list has to make sure first that the list holds something.
long Pick(Rng& rng, long count) { return static_cast<long>(rng() % static_cast<unsigned long>(count)); }
// A percent of 25 holds for the draws 0 to 24 out of 0 to 99. One draw is consumed whatever the
// answer.
bool Chance(Rng& rng, long percent) { return Pick(rng, 100) < percent; }

// A record without hash key that declares itself equal to every record of any kind (value 0)
// or to records of its own kind with its value: stored, it must be visited by every lookup.
class OpenRecord : public DFormat {
public:
    explicit OpenRecord(long value = 0) : value_(value) {}
    // The relation is not symmetric: a record of value 0 accepts one of value 2, but the one of
    // value 2 refuses it because 0 != 2. The two lists therefore agree only if they put the
    // question to the same side.
    bool IsEqual(const DFormat* other) override {
        if (value_ == 0) return other != nullptr;
        const OpenRecord* that = dynamic_cast<const OpenRecord*>(other);
        return that != nullptr && that->value_ == value_;
    }
    // The value is printed so that the final dump comparison can tell open records with different
    // values apart.
    void DumpData(std::ofstream& out, long depth, char* indent) override {
        out << indent << "Open " << value_ << "\n";
        DumpFormatData(out, depth, indent);
    }
    // The clone starts with value 0, which would equal everything; Copy then brings over the real
    // value together with the base data.
    DFormat* Clone() const override {
        OpenRecord* clone = new OpenRecord;
        clone->Copy(this);
        return clone;
    }
    // A source of another kind leaves value_ as it was, while the base part is still copied and
    // its result returned.
    long Copy(const DFormat* source) override {
        const OpenRecord* that = dynamic_cast<const OpenRecord*>(source);
        if (that != nullptr) value_ = that->value_;
        return DFormat::Copy(source);
    }

private:
    long value_;
};

// A cell attribute subclass that ignores the background colour: its key cannot be the
// base class's, so it must be compared the plain way, as candidate and as stored record.
class ColorBlindCellAttr : public DCellAttr {
public:
    // Lock and wrap are ignored as well: alignment alone decides, so a plain DCellAttr with the
    // same alignment counts as equal. Null or a record of another kind fails the cast and is
    // unequal.
    bool IsEqual(const DFormat* other) override {
        const DCellAttr* that = dynamic_cast<const DCellAttr*>(other);
        return that != nullptr && that->GetAlignment() == GetAlignment();
    }
    // The clone has to be of this class. A list that keeps clones would otherwise store a record
    // that compares in the base class's way.
    DCellAttr* Clone() const override {
        ColorBlindCellAttr* clone = new ColorBlindCellAttr;
        clone->Copy(this);
        return clone;
    }
};

// A colour of every kind: none at all, undefined, RGB (0xFFFFFFFF among them) or indexed.
void FillColor(Rng& rng, DColor& color) {
    // Five values are few enough that independently built records often carry the same colour.
    static const unsigned long kRGB[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x123456};
    switch (Pick(rng, 3)) {
        case 0: break;  // undefined
        case 1: color.SetRGB(kRGB[Pick(rng, 5)]); break;
        default: color.SetIndex(static_cast<unsigned long>(Pick(rng, 4))); break;
    }
}

// Together with FillColor this gives four equally likely cases of 25% each: no call of set at all,
// then undefined, RGB and indexed from the remaining 75%. The colour is a local, so the pointer
// handed to set is valid only during the call.
template <class SetColor>
void MaybeColor(Rng& rng, SetColor set) {
    if (Chance(rng, 25)) return;  // no colour object
    DColor color;
    FillColor(rng, color);
    set(&color);
}

// Builds a record of a random kind with few possible values per property, so that equal records
// recur within a sequence. The caller owns the result, and the lists are handed a bare pointer to
// it.
std::unique_ptr<DFormat> RandomRecord(Rng& rng, bool withOpenRecords) {
    std::unique_ptr<DFormat> record;
    // With five kinds the final else branch is never reached, so the sequences without open
    // records contain none at all.
    const long kind = Pick(rng, withOpenRecords ? 6 : 5);
    if (kind == 0) {
        DCellAttr* attr = new DCellAttr;
        attr->SetAlignment(Pick(rng, 3));
        attr->SetLock(Pick(rng, 2));
        if (Chance(rng, 30)) attr->SetWrap();
        MaybeColor(rng, [attr](const DColor* c) { attr->SetBGColor(c); });
        record.reset(attr);
    } else if (kind == 1) {
        DTextAttr* attr = new DTextAttr;
        if (Chance(rng, 50)) attr->SetBold();
        const DTwip size(Chance(rng, 50) ? 200 : 240);
        attr->SetSize(&size);
        attr->SetUnderline(Pick(rng, 2));
        // Gives -1, 0 or 1, so a negative font number is among the values compared.
        attr->SetFont(Pick(rng, 3) - 1);
        MaybeColor(rng, [attr](const DColor* c) { attr->SetColor(c); });
        record.reset(attr);
    } else if (kind == 2) {
        DBorder* border = new DBorder;
        // Pointers to the four side getters let one loop treat the sides alike. Calling a getter
        // is what creates its side, so a skipped call leaves the side absent, which is a different
        // state from a side created and left untouched.
        DBorderLine* (DBorder::*sides[])() = {&DBorder::GetLeftBorder, &DBorder::GetRightBorder,
                                               &DBorder::GetTopBorder, &DBorder::GetBottomBorder};
        for (auto side : sides) {
            const long shape = Pick(rng, 4);
            if (shape == 0) continue;  // never created
            DBorderLine* line = (border->*side)();
            if (shape == 1) continue;  // created NONE without colour
            // Reached for shapes 2 and 3, about half of the sides. The style drawn may be 0, 1 or
            // 2, with or without a colour.
            line->SetBorder(Pick(rng, 3));
            MaybeColor(rng, [line](const DColor* c) { line->SetColor(c); });
        }
        record.reset(border);
    } else if (kind == 3) {
        static const char* kFormats[] = {"0", "0.00", "General", "#,##0"};
        DNumFmt* format = new DNumFmt;
        format->SetNumberFormat(kFormats[Pick(rng, 4)]);
        record.reset(format);
    } else if (kind == 4) {
        ColorBlindCellAttr* attr = new ColorBlindCellAttr;
        attr->SetAlignment(Pick(rng, 3));
        MaybeColor(rng, [attr](const DColor* c) { attr->SetBGColor(c); });
        record.reset(attr);
    } else {
        // One open record in ten gets value 0 and equals everything; the others get 1, 2 or 3 and
        // equal their own value.
        record.reset(new OpenRecord(Chance(rng, 10) ? 0 : 1 + Pick(rng, 3)));
    }
    // IDs from a small range, so that they are reused and collide across records.
    for (long n = Pick(rng, 3); n > 0; --n) record->AddID(Pick(rng, 40));
    return record;
}

// Copies the IDs into a vector, which gtest can compare and print. The order of the IDs counts in
// the comparison.
std::vector<long> IDsOf(const DFormat* record) {
    return std::vector<long>(record->GetIDList().begin(), record->GetIDList().end());
}

// The count is asserted first because the loop reads both lists by index up to the plain one's
// count; with unequal counts it could run past the end of the fast list.
void ExpectSameLists(DFormatList& fast, reference::FormatList& plain) {
    ASSERT_EQ(fast.GetCount(), plain.Count());
    for (long i = 0; i < plain.Count(); ++i) EXPECT_EQ(IDsOf(fast.GetFormatByIndex(i)), IDsOf(plain.At(i))) << i;
    // The generator hands out IDs 0 to 39, so -1 and 40 check the answer for IDs just outside that
    // range.
    for (long id = -1; id <= 40; ++id) EXPECT_EQ(fast.GetIndexByID(id), plain.GetIndexByID(id)) << id;
    EXPECT_EQ(sstest::DumpOf(fast), sstest::DumpOf(plain));
}

// Performs 1500 steps on both lists. The fast list answers with a record and the plain one with a
// position, so results are matched by looking up the plain position in the fast list and comparing
// pointers.
void RunFormatListSequence(unsigned seed, bool withOpenRecords) {
    Rng rng(seed);
    DFormatList fast;
    reference::FormatList plain;
    for (int step = 0; step < 1500; ++step) {
        // The width of each band below is its share in percent: 55 for adding, 8 for adding
        // without the uniqueness check, 9 for offering a stored record, 10 for a new ID, 2 for a
        // border side, 2 for a deleted ID and 14 for lookups.
        const long op = Pick(rng, 100);
        if (op < 55) {
            std::unique_ptr<DFormat> candidate = RandomRecord(rng, withOpenRecords);
            // Both lists see the same object, the fast one first, so adding must not alter the
            // candidate. It is destroyed at the end of the branch, so a list that kept this
            // pointer would be left with a dangling one.
            DFormat* stored = fast.AddFormat(candidate.get());
            const long position = plain.AddFormat(candidate.get());
            ASSERT_EQ(stored, fast.GetFormatByIndex(position)) << "step " << step;
        } else if (op < 63) {
            std::unique_ptr<DFormat> candidate = RandomRecord(rng, withOpenRecords);
            DFormat* stored = fast.AddFormatNonUnique(candidate.get());
            ASSERT_EQ(stored, fast.GetFormatByIndex(plain.AddFormatNonUnique(candidate.get())));
        } else if (plain.Count() == 0) {
            // The operations below pick a stored record, and Pick with a count of 0 would divide
            // by zero. Lookups are skipped too while the list is empty.
            continue;
        } else if (op < 72) {
            // A stored record offered again as a candidate.
            const long at = Pick(rng, plain.Count());
            // Each list gets its own stored record, not a shared one. The test does not demand
            // position at in return, only that both lists name the same position.
            DFormat* stored = fast.AddFormat(fast.GetFormatByIndex(at));
            ASSERT_EQ(stored, fast.GetFormatByIndex(plain.AddFormat(plain.At(at)))) << "step " << step;
        } else if (op < 82) {
            const long at = Pick(rng, plain.Count());
            const long id = Pick(rng, 40);
            // The ID goes straight to the record, past the fast list, while the plain list is told
            // through its own method. Lookups by ID must still see the change.
            fast.GetFormatByIndex(at)->AddID(id);
            plain.AddIDAt(at, id);
        } else if (op < 84) {
            // Asking a side of a stored border creates it, as writers do.
            const long at = Pick(rng, plain.Count());
            // Both casts give null for other kinds of record, and the step then changes nothing.
            DBorder* mine = dynamic_cast<DBorder*>(fast.GetFormatByIndex(at));
            DBorder* theirs = dynamic_cast<DBorder*>(plain.At(at));
            if (mine != nullptr && theirs != nullptr) {
                mine->GetTopBorder();
                theirs->GetTopBorder();
            }
        } else if (op < 86) {
            const long at = Pick(rng, plain.Count());
            const long id = Pick(rng, 40);
            // The ID is drawn without regard to what the record holds, so deleting an absent ID is
            // exercised as well.
            fast.GetFormatByIndex(at)->DeleteID(id);
            plain.At(at)->DeleteID(id);
        } else {
            std::unique_ptr<DFormat> candidate = RandomRecord(rng, withOpenRecords);
            // A lookup stores nothing, so it can check the index between changes without
            // disturbing either list.
            ASSERT_EQ(fast.GetIndex(candidate.get()), plain.IndexThroughIDs(candidate.get()));
        }
    }
    ExpectSameLists(fast, plain);
}

TEST(FormatListDifferential, RecordsOfEveryColourKindDeduplicateAsThePlainScan) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        // Adds the seed to the failure message, which is enough to replay the sequence.
        SCOPED_TRACE(seed);
        RunFormatListSequence(seed, false);
    }
}

// When a record equals everything, the first match depends on the order of comparison. A stored
// open record of value 0 at index 3, for instance, may have to win over an exact twin of the
// candidate at index 7, however quickly a key leads to the twin.
TEST(FormatListDifferential, RecordsWithoutKeyAreComparedInIndexOrder) {
    for (unsigned seed = 11; seed <= 14; ++seed) {
        SCOPED_TRACE(seed);
        RunFormatListSequence(seed, true);
    }
}

TEST(FormatListDifferential, CopiedListKeepsFindingItsRecords) {
    Rng rng(7);
    DFormatList fast;
    reference::FormatList plain;
    for (int i = 0; i < 300; ++i) {
        std::unique_ptr<DFormat> candidate = RandomRecord(rng, false);
        fast.AddFormat(candidate.get());
        plain.AddFormat(candidate.get());
    }
    // The plain list is not copied and simply carries on, since the copy must behave as the
    // original would have. The original stays alive, so an index still pointing at its records
    // shows up below as a pointer mismatch.
    DFormatList copy(fast);
    for (int i = 0; i < 300; ++i) {
        std::unique_ptr<DFormat> candidate = RandomRecord(rng, false);
        DFormat* stored = copy.AddFormat(candidate.get());
        ASSERT_EQ(stored, copy.GetFormatByIndex(plain.AddFormat(candidate.get())));
    }
    ExpectSameLists(copy, plain);
}

// ---------------------------------------------------------------------------------------------
// The palette

long RandomRGB(Rng& rng) {
    // The two greys differ by one in each channel. 0x01000000 lies just above the largest 24-bit
    // colour. 0xFFFFFFFF and -1 are the same number where long has 32 bits and different ones
    // where it has 64.
    static const long kValues[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0x808080,
                                   0x7F7F7F, static_cast<long>(0xFFFFFFFFL), -1, 0x01000000};
    return kValues[Pick(rng, 11)];
}

unsigned long RandomIndex(Rng& rng) {
    // About three draws in a hundred are far too large to be a position; the rest stay within 0 to
    // 23, so that the same positions are hit again and again.
    if (Chance(rng, 3)) return Chance(rng, 50) ? 40000UL : 0xFFFFFFFFUL;
    return static_cast<unsigned long>(Pick(rng, 24));
}

void ExpectSamePalettes(DColorPalette& fast, reference::ColorPalette& plain) {
    EXPECT_EQ(sstest::DumpOf(fast), sstest::DumpOf(plain));
    // The writer palette has a dump of its own, so it is captured separately from the reader
    // entries.
    EXPECT_EQ(sstest::CaptureDump([&](std::ofstream& out, long d, char* i) { fast.DumpWriterPalette(out, d, i); }),
              sstest::CaptureDump([&](std::ofstream& out, long d, char* i) { plain.DumpWriterPalette(out, d, i); }));
}

TEST(PaletteDifferential, RegistrationsReleasesAndLookupsMatchThePlainWalk) {
    Rng rng(2024);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // A writer palette can be declared once per palette, so each round needs fresh ones to
        // reach that moment again. The generator is shared and runs on, which gives every round a
        // different sequence.
        DColorPalette fast;
        reference::ColorPalette plain;
        for (int step = 0; step < 1500; ++step) {
            const long op = Pick(rng, 100);
            const long rgb = RandomRGB(rng);
            const unsigned long index = RandomIndex(rng);
            long a = 0;
            long b = 0;
            if (op < 20) {
                a = fast.AddColor(rgb), b = plain.AddColor(rgb);
            } else if (op < 35) {
                a = fast.AddColorByIndex(index), b = plain.AddColorByIndex(index);
            } else if (op < 47) {
                a = fast.DeleteColor(rgb), b = plain.DeleteColor(rgb);
            } else if (op < 53) {
                a = fast.DeleteColorByIndex(index), b = plain.DeleteColorByIndex(index);
            } else if (op < 63) {
                a = fast.SetColorAtIndex(index, rgb), b = plain.SetColorAtIndex(index, rgb);
            } else if (op < 71) {
                a = fast.GetColor(rgb), b = plain.GetColor(rgb);
            } else if (op < 78) {
                a = fast.GetColorByIndex(index), b = plain.GetColorByIndex(index);
            } else if (op < 85) {
                a = fast.GetIndexInWriterPalette(rgb), b = plain.GetIndexInWriterPalette(rgb);
            } else if (op < 91) {
                a = fast.GetIndexInWriterPaletteByReaderIndex(index);
                b = plain.GetIndexInWriterPaletteByReaderIndex(index);
            } else if (op < 93) {
                // Sizes run from 1 to 14. Size 1 is refused, and after the first accepted size the
                // later calls check the refusal of a second declaration.
                const unsigned long size = static_cast<unsigned long>(1 + Pick(rng, 14));
                a = fast.SetWriterPaletteSize(size), b = plain.SetWriterPaletteSize(size);
            } else if (op < 97) {
                // Positions reach 15, beyond the largest possible size of 14, so some of these
                // writes must be refused.
                const unsigned long at = static_cast<unsigned long>(Pick(rng, 16));
                a = fast.SetColorInWriterPalette(at, rgb), b = plain.SetColorInWriterPalette(at, rgb);
            } else {
                const unsigned long at = static_cast<unsigned long>(Pick(rng, 16));
                a = static_cast<long>(fast.GetColorInWriterPalette(at));
                b = static_cast<long>(plain.GetColorInWriterPalette(at));
            }
            // Stops at the first difference, because the steps after it would only report its
            // consequences.
            ASSERT_EQ(a, b) << "step " << step << " op " << op;
            // Dumping is costly beside a single step, so full states are compared at steps 0, 250
            // and so on up to 1250, and once more after the loop.
            if (step % 250 == 0) ExpectSamePalettes(fast, plain);
        }
        ExpectSamePalettes(fast, plain);
    }
}

// Many distinct colours and positions, so that the index's tables grow, collide and give up
// entries in every order.
TEST(PaletteDifferential, ManyColoursRegisteredDefinedAndGivenUp) {
    Rng rng(77);
    DColorPalette fast;
    reference::ColorPalette plain;
    std::vector<long> colors;
    // The mask keeps the colours within 24 bits, so none is refused for its value.
    for (int i = 0; i < 3000; ++i) colors.push_back(static_cast<long>(rng() & 0xFFFFFF));
    for (int step = 0; step < 20000; ++step) {
        const long rgb = colors[static_cast<size_t>(Pick(rng, 3000))];
        // Positions up to 2499 create long runs of placeholders and displace many RGB entries. No
        // writer palette is declared here, so GetColor tests finding an entry and not the
        // nearest-colour mapping.
        const unsigned long index = static_cast<unsigned long>(Pick(rng, 2500));
        const long op = Pick(rng, 10);
        long a = 0;
        long b = 0;
        if (op < 4) {
            a = fast.AddColor(rgb), b = plain.AddColor(rgb);
        } else if (op < 6) {
            a = fast.DeleteColor(rgb), b = plain.DeleteColor(rgb);
        } else if (op < 7) {
            a = fast.AddColorByIndex(index), b = plain.AddColorByIndex(index);
        } else if (op < 8) {
            a = fast.SetColorAtIndex(index, rgb), b = plain.SetColorAtIndex(index, rgb);
        } else {
            a = fast.GetColor(rgb), b = plain.GetColor(rgb);
        }
        ASSERT_EQ(a, b) << "step " << step << " op " << op;
    }
    ExpectSamePalettes(fast, plain);
}

TEST(PaletteDifferential, EntryAddedThroughTheListBaseIsFound) {
    DColorPalette palette;
    palette.AddColorByIndex(1);
    // The palette holds positions 0 and 1 by now, so this entry lands at 2. It arrives through Add
    // and not AddColor, and the next AddColor must still find it instead of appending a second
    // one.
    palette.Add(new ColorRep(0x123456, ColorRep::NON_INDEXED));
    EXPECT_EQ(palette.AddColor(0x123456), SS_OK);
    EXPECT_EQ(palette.GetCount(), 3);
    EXPECT_EQ(static_cast<ColorRep*>(palette.GetPos(2))->count, 1);
    // Its position is a reader index like any other.
    EXPECT_EQ(palette.AddColorByIndex(2), SSR_COLOR_DISPLACED);
    // Reader index 2 claimed the position, so the RGB entry moved to the end of the list, at 3.
    EXPECT_EQ(static_cast<ColorRep*>(palette.GetPos(3))->rgb, 0x123456);
}

}  // namespace
