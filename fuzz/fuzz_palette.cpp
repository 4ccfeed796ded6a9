// Sequences of palette and colour operations, checked against a model of the palette's
// entries (RGB value, use count, kind by position) and of the nearest-colour mapping. A
// second palette is used only through DColor objects: once they are gone, every use they
// registered must have been released.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "FuzzCheck.h"
#include "format/ColorRep.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"

namespace {

// Value of an entry that holds no colour, and the result the lookups must give when there is
// nothing to return. A caller's -1 becomes the same value through Pattern(), so it matches
// placeholders.
constexpr long kNone = 0xFFFFFFFFL;
// First position refused: the largest usable index is 32766. The same bound caps the writer
// palette's size.
constexpr unsigned long kLimit = 32767;

// Keeps the low 32 bits as a non-negative number, so that values compare equal however a caller
// widened them: -1 gives 0xFFFFFFFF and 0x100000005 gives 5.
long Pattern(long v) { return static_cast<long>(static_cast<unsigned long>(v) & 0xFFFFFFFFUL); }

// The model's counterpart of a ColorRep. The mapping status has no field here, so Compare() only
// checks that it is one of the three known values.
struct Entry {
    long rgb;
    long count;
    long kind;
};

// The palette's entries as the registering operations leave them.
class Model {
public:
    // Adds a use to the first entry with this value, whatever its kind, or appends a non-indexed
    // one. Adding -1 therefore counts on the first placeholder if there is one, and that entry
    // stays INDEXED.
    long AddColor(long rgb) {
        const long v = Pattern(rgb);
        Entry* e = Find(v);
        if (e == nullptr) {
            entries.push_back({v, 0, ColorRep::NON_INDEXED});
            // Fetched again after push_back, which may have moved the whole vector.
            e = &entries.back();
        }
        ++e->count;
        return 0x00220000;
    }
    // Registers a use of a position, growing the list up to it. Only the low 32 bits of the index
    // count, so 0x100000003 means position 3.
    long AddColorByIndex(unsigned long index) {
        const unsigned long pos = index & 0xFFFFFFFFUL;
        if (pos >= kLimit) return 0x0022060C;
        Ensure(pos);
        long status = 0x00220000;
        // A colour added by value may already sit at the wanted position. It moves to the end with
        // its count, and a placeholder takes its place: with A (count 2) at 0, adding index 0
        // leaves a placeholder with count 1 at 0 and A with count 2 at 1. The different success
        // code reports the move.
        if (entries[pos].kind == ColorRep::NON_INDEXED) {
            entries.push_back(entries[pos]);
            entries[pos] = Placeholder();
            status = 0x00220600;
        }
        ++entries[pos].count;
        return status;
    }
    // Releases one use by value; an unknown value is accepted and changes nothing.
    long DeleteColor(long rgb) {
        Entry* e = Find(Pattern(rgb));
        if (e == nullptr) return 0x00220000;
        --e->count;
        // An indexed entry that loses its last use goes back to a placeholder, colour included. It
        // is overwritten and not erased, because erasing would shift the reader indices of the
        // entries behind it. A non-indexed entry keeps its value at count 0.
        if (e->count == 0 && e->kind != ColorRep::NON_INDEXED) {
            *e = Placeholder();
            return 0x00220601;
        }
        return 0x00220000;
    }
    // Releases one use by position. Unlike DeleteColor() it keeps the colour and kind when the
    // count reaches 0, and an index out of range or an unused entry is silently accepted.
    long DeleteColorByIndex(unsigned long index) {
        const unsigned long pos = index & 0xFFFFFFFFUL;
        if (pos < kLimit && pos < entries.size() && entries[pos].count >= 1) --entries[pos].count;
        return 0x00220000;
    }
    // Defines the colour of a reader index. Another entry may already have the same value, so
    // values are not unique in the list and Find() settles on the lowest position.
    long SetColorAtIndex(unsigned long index, long rgb) {
        const unsigned long pos = index & 0xFFFFFFFFUL;
        const long v = Pattern(rgb);
        // Refused before Ensure(), so a bad call must not grow the palette. Values with bits above
        // the low 24 are refused, which includes the "none" value.
        if ((v & 0xFF000000L) != 0 || pos >= kLimit) return 0x0022060C;
        Ensure(pos);
        long status = 0x00220000;
        // A bare placeholder is defined without gaining a use. An entry already defined gains one,
        // and a non-indexed colour is first moved to the end. On an empty palette, setting index 2
        // leaves three entries, the last with count 0; setting it again makes that count 1.
        if (entries[pos].kind != ColorRep::INDEXED) status = AddColorByIndex(pos);
        entries[pos].rgb = v;
        entries[pos].kind = ColorRep::INDEXED_DEFINED;
        return status;
    }

    std::vector<Entry> entries;

private:
    static Entry Placeholder() { return {kNone, 0, ColorRep::INDEXED}; }
    // The pointer is good only until the list grows.
    Entry* Find(long v) {
        for (Entry& e : entries)
            if (e.rgb == v) return &e;
        return nullptr;
    }
    // Callers check pos against kLimit first; otherwise a huge index would fill memory with
    // placeholders.
    void Ensure(unsigned long pos) {
        while (entries.size() < pos + 1) entries.push_back(Placeholder());
    }
};

// The nearest writer colour, as the palette must choose it.
long MapRGB(const std::vector<unsigned long>& writer, long rgb) {
    // The list must not be empty: with no exact match the result is read from it by index. Callers
    // handle the empty writer palette themselves.
    const unsigned long v = static_cast<unsigned long>(Pattern(rgb));
    // Exact matches are taken over all 32 bits before any distance is measured, since the distance
    // ignores the top byte.
    for (unsigned long w : writer)
        if (w == v) return static_cast<long>(w);
    const long r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    // A distance of 99999 or more never replaces this start value, so entry 0 is the answer when
    // every entry is that far away. White against black is 3 * 255 * 255 = 195075.
    long best = 99999;
    size_t bestIndex = 0;
    for (size_t i = 0; i < writer.size(); ++i) {
        long dr = std::labs(r - static_cast<long>((writer[i] >> 16) & 0xFF));
        long dg = std::labs(g - static_cast<long>((writer[i] >> 8) & 0xFF));
        long db = std::labs(b - static_cast<long>(writer[i] & 0xFF));
        // A channel's difference is halved when another channel is zero in both colours, which
        // favours entries of the same pure hue. For 0x800000, black scores 64 * 64 = 4096 and
        // 0x404040 scores 3 * 64 * 64 = 12288, so black wins; unhalved, black would score 16384
        // and lose.
        if (dr != 0 && ((dg == 0 && g == 0) || (db == 0 && b == 0))) dr /= 2;
        if (dg != 0 && ((dr == 0 && r == 0) || (db == 0 && b == 0))) dg /= 2;
        if (db != 0 && ((dr == 0 && r == 0) || (dg == 0 && g == 0))) db /= 2;
        const long d = static_cast<long>(static_cast<double>(dr) * dr + static_cast<double>(dg) * dg +
                                         static_cast<double>(db) * db);
        // Strictly less, so the lowest index wins a tie.
        if (d < best) {
            best = d;
            bestIndex = i;
        }
        // The search ends at the first distance of 0 or 1, even if a later entry would score 0.
        // Dropping this would change which entry is expected.
        if (best < 2) break;
    }
    return static_cast<long>(writer[bestIndex]);
}

std::vector<unsigned long> Writer(const DColorPalette& p) {
    std::vector<unsigned long> w;
    for (unsigned long i = 0; i < p.GetWriterPaletteSize(); ++i) w.push_back(p.GetColorInWriterPalette(i));
    return w;
}

// Checks the entries in order, as positions are reader indices. The palette is not const because
// Next() takes no position: the palette itself keeps the place of the walk.
void Compare(DColorPalette& palette, const Model& model) {
    FUZZ_CHECK(palette.GetCount() == static_cast<long>(model.entries.size()));
    size_t i = 0;
    for (void* p = palette.GetFirst(); p != nullptr; p = palette.Next(), ++i) {
        const ColorRep* e = static_cast<const ColorRep*>(p);
        FUZZ_CHECK(e->rgb == model.entries[i].rgb && e->count == model.entries[i].count &&
                   e->indexedStatus == model.entries[i].kind);
        FUZZ_CHECK(e->status == ColorRep::ORIGINAL || e->status == ColorRep::MAPPED ||
                   e->status == ColorRep::NOT_MAPPED);
    }
}

long Rgb(FuzzedDataProvider& in) {
    // A few fixed values that repeat often, so that adds, deletes and lookups meet the same
    // entries.
    static const long kCommon[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0x123456, kNone};
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: case 1: return kCommon[in.ConsumeIntegralInRange<int>(0, 7)];
        // Full 64-bit values exercise the cut to 32 bits.
        case 2: return in.ConsumeIntegral<int64_t>();
        case 3: return -1;
        default: return in.ConsumeIntegralInRange<long>(0, 0xFFFFFF);
    }
}

// A reader index, mostly small: an index near the limit makes the palette long and slow.
unsigned long Index(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 511)) {
        // Gives 32765 to 32767: the last two accepted positions and the first refused one.
        case 0: return kLimit - in.ConsumeIntegralInRange<unsigned long>(0, 2);
        case 1: return 0xFFFFFFFFUL;
        // Bit 31 stays set after the cut to 32 bits, so the position is always beyond the limit.
        case 2: return in.ConsumeIntegral<uint64_t>() | 0x80000000UL;
        default: return in.ConsumeIntegralInRange<unsigned long>(0, 24);
    }
}

// Lookups on the palette, checked against the model and the mapping rule.
void Lookup(FuzzedDataProvider& in, DColorPalette& palette, const Model& model) {
    const std::vector<unsigned long> writer = Writer(palette);
    if (in.ConsumeBool()) {
        const long rgb = Rgb(in);
        const long v = Pattern(rgb);
        const Entry* e = nullptr;
        for (const Entry& m : model.entries)
            if (m.rgb == v) {
                e = &m;
                break;
            }
        const long got = palette.GetColor(rgb);
        const long index = palette.GetIndexInWriterPalette(rgb);
        if (e == nullptr) {
            // An unknown colour is not mapped to a near one, even when a writer palette exists.
            FUZZ_CHECK(got == kNone && index == -1);
        } else if (writer.empty()) {
            // Without a writer palette the colour comes back as it is, but has no index.
            FUZZ_CHECK(got == v && index == -1);
        } else {
            FUZZ_CHECK(got == MapRGB(writer, v));
            // The writer palette can hold the same value twice; the lowest index is expected.
            long first = -1;
            for (size_t i = 0; i < writer.size() && first < 0; ++i)
                if (writer[i] == static_cast<unsigned long>(got)) first = static_cast<long>(i);
            // The all-ones "none" value has no writer index, even where placeholders put it.
            FUZZ_CHECK(index == (got == kNone ? -1 : first));
        }
    } else {
        const unsigned long index = Index(in);
        const unsigned long pos = index & 0xFFFFFFFFUL;
        const ColorRep* rep = pos < kLimit && pos < model.entries.size()
                                  ? static_cast<const ColorRep*>(palette.GetPos(static_cast<long>(pos)))
                                  : nullptr;
        // Taken before the lookups, so the checks below go by the state the lookups started from.
        const long status = rep != nullptr ? rep->status : -1;
        const long got = palette.GetColorByIndex(index);
        const long widx = palette.GetIndexInWriterPaletteByReaderIndex(index);
        // Only a defined index has a colour. A placeholder or a colour added by value gives
        // "none", though its writer index may still be set; a position outside the list must give
        // -1.
        if (rep == nullptr || model.entries[pos].kind != ColorRep::INDEXED_DEFINED) {
            FUZZ_CHECK(got == kNone);
            FUZZ_CHECK(widx == -1 || rep != nullptr);
        } else if (status == ColorRep::ORIGINAL || writer.empty()) {
            // An entry still marked ORIGINAL must return its own colour, even where a writer
            // palette exists.
            FUZZ_CHECK(got == model.entries[pos].rgb);
        } else {
            FUZZ_CHECK(got == MapRGB(writer, model.entries[pos].rgb));
        }
        if (widx != -1) FUZZ_CHECK(widx >= 0 && static_cast<size_t>(widx) < writer.size());
    }
}

// Holds only straight after the size is set, before SetColorInWriterPalette() can store other
// values.
void CheckNewWriterPalette(const DColorPalette& palette, const Model& model) {
    const std::vector<unsigned long> writer = Writer(palette);
    const size_t n = writer.size();
    FUZZ_CHECK(n >= 2);
    // White at 0 and black at 1; a palette of two may lose one of them to the other's move.
    if (n >= 3) FUZZ_CHECK(writer[0] == 0xFFFFFF && writer[1] == 0);
    std::set<unsigned long> known = {0xFFFFFF, 0};
    // Unused entries and placeholders count too, so "none" is an allowed value if the palette has
    // placeholders.
    for (const Entry& e : model.entries) known.insert(static_cast<unsigned long>(e.rgb));
    for (unsigned long w : writer) FUZZ_CHECK(known.count(w) == 1);
}

// Colours registered with the colour-only palette.
void ColourOp(FuzzedDataProvider& in, std::vector<std::unique_ptr<DColor>>& colours, DColorPalette& owned) {
    // A reference to the slot, so resetting it below empties the slot in the vector.
    auto& c = colours[in.ConsumeIntegralInRange<size_t>(0, colours.size() - 1)];
    if (!c) c.reset(new DColor);
    // With a null palette the same calls run on a colour without registering anything in the owned
    // palette by that argument.
    DColorPalette* pal = in.ConsumeBool() ? &owned : nullptr;
    switch (in.ConsumeIntegralInRange<int>(0, 11)) {
        case 0: {
            const unsigned long rgb = static_cast<unsigned long>(Rgb(in));
            c->SetRGB(rgb, pal);
            FUZZ_CHECK(c->GetStoredRGB() == (rgb & 0xFFFFFFFFUL) || c->GetStoredRGB() == rgb);
            break;
        }
        // Components are 16 bits wide, so values above 255 are passed as well.
        case 1: c->SetRGB(in.ConsumeIntegral<uint16_t>(), in.ConsumeIntegral<uint16_t>(), in.ConsumeIntegral<uint16_t>(), pal); break;
        case 2: c->SetRed(in.ConsumeIntegral<uint16_t>(), pal); break;
        case 3: c->SetGreen(in.ConsumeIntegral<uint16_t>(), pal); break;
        case 4: c->SetBlue(in.ConsumeIntegral<uint16_t>(), pal); break;
        case 5: {
            const unsigned long index = Index(in);
            const unsigned long before = c->GetStoredIndex();
            const long status = c->SetIndex(index, pal);
            // A refused index must leave the stored one as it was.
            if (index == 0xFFFFFFFFUL) FUZZ_CHECK(status == 0x0022060C && c->GetStoredIndex() == before);
            break;
        }
        case 6: {
            auto& src = colours[in.ConsumeIntegralInRange<size_t>(0, colours.size() - 1)];
            // Source and target can be the same slot, so copying onto itself is covered here and
            // in the assignment below.
            if (src) c->Copy(src.get());
            FUZZ_CHECK(c->Copy(nullptr) == 0x00220401);
            break;
        }
        case 7: {
            auto& src = colours[in.ConsumeIntegralInRange<size_t>(0, colours.size() - 1)];
            if (src) *c = *src;
            break;
        }
        case 8: {
            auto& dst = colours[in.ConsumeIntegralInRange<size_t>(0, colours.size() - 1)];
            // The copy is built before the slot's old colour is destroyed.
            if (&dst != &c) dst.reset(new DColor(*c));
            break;
        }
        case 9:
            c->GetRGB(pal);
            c->GetRed(pal);
            c->GetIndex(pal);
            FUZZ_CHECK(c->GetIndex(nullptr) == -1);
            break;
        case 10: {
            fuzz::Indent indent;
            c->DumpData(fuzz::NullDump(), 1, indent.get());
            break;
        }
        case 11: c.reset(); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    DColorPalette palette;
    Model model;
    // Declared before the colours so that it outlives them.
    DColorPalette owned;
    {
        // The inner block destroys all remaining colours before the owned palette's counts are
        // checked.
        std::vector<std::unique_ptr<DColor>> colours(4);
        while (in.remaining_bytes() > 0) {
            // Operations without a status of their own leave both values at 0, so the shared check
            // below passes.
            long status = 0;
            long expect = 0;
            switch (in.ConsumeIntegralInRange<int>(0, 13)) {
                case 0: case 1: {
                    const long rgb = Rgb(in);
                    status = palette.AddColor(rgb);
                    expect = model.AddColor(rgb);
                    break;
                }
                case 2: case 3: {
                    const unsigned long index = Index(in);
                    status = palette.AddColorByIndex(index);
                    expect = model.AddColorByIndex(index);
                    break;
                }
                case 4: {
                    const long rgb = Rgb(in);
                    status = palette.DeleteColor(rgb);
                    expect = model.DeleteColor(rgb);
                    break;
                }
                case 5: {
                    const unsigned long index = Index(in);
                    status = palette.DeleteColorByIndex(index);
                    expect = model.DeleteColorByIndex(index);
                    break;
                }
                case 6: case 7: {
                    const unsigned long index = Index(in);
                    const long rgb = in.ConsumeBool() ? Rgb(in) : in.ConsumeIntegralInRange<long>(0, 0xFFFFFF);
                    status = palette.SetColorAtIndex(index, rgb);
                    expect = model.SetColorAtIndex(index, rgb);
                    break;
                }
                case 8: {
                    // Read before the call, which may change it: the size can be set only once,
                    // and a second attempt gets its own code even when the new size is also out of
                    // range.
                    const bool had = palette.GetWriterPaletteSize() != 0;
                    unsigned long n;
                    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
                        case 0: n = in.ConsumeIntegralInRange<unsigned long>(0, 1); break;
                        case 1: n = in.ConsumeIntegralInRange<unsigned long>(32765, 32767); break;
                        case 2: n = in.ConsumeIntegral<uint64_t>(); break;
                        default: n = in.ConsumeIntegralInRange<unsigned long>(2, 40); break;
                    }
                    status = palette.SetWriterPaletteSize(n);
                    const unsigned long pos = n & 0xFFFFFFFFUL;
                    // Accepted sizes are 2 to 32766, judged on the low 32 bits.
                    expect = had ? 0x00220603 : (pos < 2 || pos >= kLimit) ? 0x0022060C : 0x00220000;
                    if (!had && expect == 0x00220000) {
                        FUZZ_CHECK(palette.GetWriterPaletteSize() == pos);
                        CheckNewWriterPalette(palette, model);
                    }
                    break;
                }
                case 9: {
                    const unsigned long index = in.ConsumeBool() ? Index(in) : in.ConsumeIntegralInRange<unsigned long>(0, 45);
                    const long rgb = Rgb(in);
                    const unsigned long n = palette.GetWriterPaletteSize();
                    status = palette.SetColorInWriterPalette(index, rgb);
                    const unsigned long pos = index & 0xFFFFFFFFUL;
                    // Before a size is set n is 0, so every index is refused. Inside the range any
                    // 32-bit value is stored, with no limit to 24 bits.
                    expect = pos >= n ? 0x00220602 : 0x00220000;
                    if (pos < n) FUZZ_CHECK(palette.GetColorInWriterPalette(index) == static_cast<unsigned long>(Pattern(rgb)));
                    else FUZZ_CHECK(palette.GetColorInWriterPalette(index) == 0xFFFFFFFFUL);
                    break;
                }
                case 10: case 11:
                    // Lookups leave the model alone, so the comparison after the switch also shows
                    // that they did not alter values, counts or kinds.
                    Lookup(in, palette, model);
                    break;
                case 12: {
                    // The dumps flush every line: only small palettes are dumped, to stay fast.
                    fuzz::Indent indent;
                    if (model.entries.size() < 512) palette.DumpData(fuzz::NullDump(), 0, indent.get());
                    if (palette.GetWriterPaletteSize() < 512) palette.DumpWriterPalette(fuzz::NullDump(), 0, indent.get());
                    DColorPalette copy(palette);
                    Compare(copy, model);
                    FUZZ_CHECK(Writer(copy) == Writer(palette));
                    DColorPalette assigned;
                    // The target starts with a colour of its own, so an assignment that appended
                    // instead of replacing would fail the comparison.
                    assigned.AddColor(0x123456);
                    assigned = palette;
                    Compare(assigned, model);
                    break;
                }
                case 13:
                    ColourOp(in, colours, owned);
                    break;
            }
            FUZZ_CHECK(status == expect);
            // A palette grown to a reader index near the limit is compared once at the end.
            if (model.entries.size() < 512) Compare(palette, model);
        }
    }
    // Covers palettes of 512 entries or more, which the loop did not compare.
    Compare(palette, model);
    // Every colour is gone: the uses they registered are all released.
    for (void* p = owned.GetFirst(); p != nullptr; p = owned.Next()) {
        // Entries may remain in the list; only their counts must be back to 0. A DColor that
        // changed its colour without releasing the old use would show here.
        FUZZ_CHECK(static_cast<const ColorRep*>(p)->count == 0);
    }
    return 0;
}
