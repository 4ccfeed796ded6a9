// The workbook's colour palette: reader colours with use counts, the writer palette, and the
// mapping of reader colours onto writer colours.
#include "format/DColorPalette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "format/ColorText.h"
#include "format/FormatValues.h"
#include "format/PaletteIndex.h"

using ssmodel_detail::EndLine;
using ssmodel_detail::ToPattern32;

namespace {

// The set high byte keeps this value apart from any 24-bit RGB, so it can mark a placeholder or a
// missing answer without clashing with a real colour.
const long kNone = 0xFFFFFFFFL;
const long kWhite = 0x00FFFFFFL;
const long kBlack = 0x00000000L;

// An RGB argument as the 32-bit pattern the entries hold (-1 and 0xFFFFFFFF are both "none").
long Pattern(long rgb) { return static_cast<long>(ToPattern32(static_cast<unsigned long>(rgb))); }

// The base list hands out untyped pointers. The cast is valid as long as nothing but ColorRep
// objects is put into the list.
ColorRep* AsEntry(void* p) { return static_cast<ColorRep*>(p); }

const char* StatusName(long status) {
    switch (status) {
        case ColorRep::ORIGINAL: return "ORIGINAL";
        case ColorRep::MAPPED: return "MAPPED";
        case ColorRep::NOT_MAPPED: return "NOT_MAPPED";
        default: return "***ERROR*** - the status is invalid";
    }
}

const char* IndexedStatusName(long indexedStatus) {
    switch (indexedStatus) {
        case ColorRep::INDEXED: return "INDEXED";
        case ColorRep::NON_INDEXED: return "NON_INDEXED";
        case ColorRep::INDEXED_DEFINED: return "INDEXED_DEFINED";
        default: return "***ERROR*** - the indexed status is invalid";
    }
}

}  // namespace

// m_index mirrors the base list: its entries vector holds the same pointers in the same order, and
// it finds positions by RGB value. Methods that look up or change entries rely on the two being in
// step.
DColorPalette::DColorPalette() : m_index(new ssmodel_detail::PaletteIndex) {}

// The base list starts empty and CopyFrom fills it with new ColorRep objects, so each palette owns
// and deletes its own entries.
DColorPalette::DColorPalette(const DColorPalette& other) : DSSList(), m_index(new ssmodel_detail::PaletteIndex) {
    CopyFrom(other);
}

DColorPalette& DColorPalette::operator=(const DColorPalette& other) {
    // Without this test, self-assignment would delete the entries before they could be copied.
    if (this != &other) {
        DeleteEntries();
        m_writerPalette.clear();
        CopyFrom(other);
    }
    return *this;
}

DColorPalette::~DColorPalette() { DeleteEntries(); }

// ---------------------------------------------------------------------------------------------
// Registering and releasing reader colours

long DColorPalette::AddColor(long rgb) {
    // A colour already present gets one more use instead of a second entry. If several entries
    // hold the same RGB, the one at the lowest position is counted.
    ColorRep* entry = FindColor(rgb);
    if (entry == nullptr) {
        entry = new ColorRep(Pattern(rgb), ColorRep::NON_INDEXED);
        AppendEntry(entry);
    }
    ++entry->count;
    return SS_OK;
}

// A position in the list is the reader index, so the list is first extended with placeholders up
// to the index. With 8 entries and an RGB entry at 5, index 5 moves that entry to position 8,
// leaves a placeholder at 5 and returns SSR_COLOR_DISPLACED. The limit check comes first because
// it bounds how far the list can grow.
long DColorPalette::AddColorByIndex(unsigned long index) {
    const unsigned long position = ToPattern32(index);
    if (position >= READER_INDEX_LIMIT) return SSR_VALUE_OUT_OF_RANGE;
    long status = SS_OK;
    EnsureEntryAt(position);
    ColorRep* entry = EntryAt(position);
    if (entry->indexedStatus == ColorRep::NON_INDEXED) {
        // The RGB entry makes room for the reader index and moves, unchanged, to the end:
        // its fields go to a new last entry and its position becomes a placeholder.
        ColorRep* moved = new ColorRep(*entry);
        // This must run before the entry is overwritten: SetEntryRGB reads the old RGB from the
        // entry to remove its position from the index. Resetting the entry first would leave the
        // old colour pointing at this position.
        SetEntryRGB(position, kNone);
        *entry = ColorRep::Placeholder();
        AppendEntry(moved);
        status = SSR_COLOR_DISPLACED;
    }
    ++entry->count;
    return status;
}

// Deleting an unknown colour succeeds without effect. An indexed entry whose count reaches 0
// becomes a placeholder, reported as SSR_COLOR_DELETED; a NON_INDEXED one keeps its place and its
// RGB.
long DColorPalette::DeleteColor(long rgb) {
    ColorRep* entry = FindColor(rgb);
    if (entry == nullptr) return SS_OK;
    --entry->count;
    if (entry->count == 0 &&
        (entry->indexedStatus == ColorRep::INDEXED || entry->indexedStatus == ColorRep::INDEXED_DEFINED)) {
        // Positions are reader indexes: the given-up entry stays in place as a placeholder.
        SetEntryRGB(static_cast<unsigned long>(FirstPosition(entry->rgb)), kNone);
        *entry = ColorRep::Placeholder();
        return SSR_COLOR_DELETED;
    }
    return SS_OK;
}

// The count stops at 0 here and the entry keeps its colour even then, unlike in DeleteColor. An
// index past the end is accepted and ignored.
long DColorPalette::DeleteColorByIndex(unsigned long index) {
    ColorRep* entry = EntryAt(ToPattern32(index));
    if (entry != nullptr && entry->count >= 1) --entry->count;
    return SS_OK;
}

long DColorPalette::SetColorAtIndex(unsigned long index, long rgb) {
    const unsigned long position = ToPattern32(index);
    const long value = Pattern(rgb);
    // A value with any bit above the low 24 is refused, which also excludes the "none" pattern.
    // Both checks come before the list is extended, so a refused call changes nothing.
    if ((value & 0xFF000000L) != 0 || position >= READER_INDEX_LIMIT) return SSR_VALUE_OUT_OF_RANGE;
    EnsureEntryAt(position);
    ColorRep* entry = EntryAt(position);
    long status = SS_OK;
    // An entry that is INDEXED takes the colour without a change of its count. Any other goes
    // through AddColorByIndex, which adds a use and first moves an RGB entry out of the way; its
    // status is what the caller gets back.
    if (entry->indexedStatus != ColorRep::INDEXED) {
        status = AddColorByIndex(position);
        entry = EntryAt(position);
    }
    // A cached mapping belongs to the colour the entry held before: a new colour is mapped anew.
    if (entry->status == ColorRep::MAPPED && entry->rgb != value) entry->status = ColorRep::NOT_MAPPED;
    SetEntryRGB(position, value);
    entry->indexedStatus = ColorRep::INDEXED_DEFINED;
    return status;
}

// ---------------------------------------------------------------------------------------------
// Writer colours of reader colours

long DColorPalette::GetColor(long rgb) {
    // An unregistered colour yields 0xFFFFFFFF and is not mapped. For a registered one the first
    // call may compute and store the mapping, so this getter can change the entry.
    ColorRep* entry = FindColor(rgb);
    if (entry == nullptr) return kNone;
    return MappedColorOf(entry);
}

long DColorPalette::GetColorByIndex(unsigned long index) {
    ColorRep* entry = EntryAt(ToPattern32(index));
    // Placeholders and RGB entries also occupy positions, but just those given a colour through
    // SetColorAtIndex answer by index.
    if (entry == nullptr || entry->indexedStatus != ColorRep::INDEXED_DEFINED) return kNone;
    // An entry that was never mapped answers with the reader colour itself.
    if (entry->status == ColorRep::ORIGINAL) return entry->rgb;
    return MappedColorOf(entry);
}

long DColorPalette::GetIndexInWriterPalette(long rgb) {
    ColorRep* entry = FindColor(rgb);
    if (entry == nullptr) return -1;
    // The stored index counts only together with MAPPED. Methods that change writer colours reset
    // the status and leave writerIndex alone, so testing the index by itself could return an
    // outdated one.
    if (entry->status == ColorRep::MAPPED && entry->writerIndex != -1) return entry->writerIndex;
    return CacheWriterIndex(entry, GetColor(rgb));
}

long DColorPalette::GetIndexInWriterPaletteByReaderIndex(unsigned long index) {
    const unsigned long position = ToPattern32(index);
    ColorRep* entry = EntryAt(position);
    if (entry == nullptr) return -1;
    if (entry->status == ColorRep::MAPPED && entry->writerIndex != -1) return entry->writerIndex;
    // An entry that is still ORIGINAL yields its unmapped reader colour here, so the search then
    // needs an exact match in the writer palette.
    return CacheWriterIndex(entry, GetColorByIndex(position));
}

// ---------------------------------------------------------------------------------------------
// The writer palette

long DColorPalette::SetWriterPaletteSize(unsigned long size) {
    // The size can be set once: a successful call leaves the palette non-empty, and later calls
    // are refused until assignment from another palette replaces it.
    if (!m_writerPalette.empty()) return SSR_ALREADY_DEFINED;
    const unsigned long n = ToPattern32(size);
    // The lower bound keeps writer[1] and writer[n - 2] inside the vector in the steps below.
    if (n < 2 || n > MAX_WRITER_PALETTE_SIZE) return SSR_VALUE_OUT_OF_RANGE;
    // Slots that no reader colour fills stay white. With 3 entries and a size of 8, slots 3 to 7
    // keep this value.
    m_writerPalette.assign(n, static_cast<unsigned long>(kWhite));
    std::vector<unsigned long>& writer = m_writerPalette;

    m_index->WriterChanged();
    SyncIndexes();
    const unsigned long c = static_cast<unsigned long>(m_index->entries.size());
    if (c <= n) {
        // Room for every reader colour, in position order (placeholders give 0xFFFFFFFF).
        unsigned long k = 0;
        for (ColorRep* entry : m_index->entries) writer[k++] = static_cast<unsigned long>(entry->rgb);
    } else {
        // The most used colours first; the first in position order wins among equal counts.
        // Counts do not change while choosing, so the choices are the candidates in a stable
        // order of decreasing count.
        std::vector<ColorRep*> candidates;
        for (ColorRep* entry : m_index->entries) {
            if (entry->status == ColorRep::ORIGINAL && entry->count >= 0) candidates.push_back(entry);
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const ColorRep* a, const ColorRep* b) { return a->count > b->count; });
        // A repeated value uses no slot. Candidates red (count 5), red (4) and blue (3) fill two
        // slots, red and blue.
        std::set<unsigned long> chosen;
        unsigned long k = 0;
        for (size_t i = 0; i < candidates.size() && k < n; ++i) {
            candidates[i]->status = ColorRep::NOT_MAPPED;
            const unsigned long rgb = static_cast<unsigned long>(candidates[i]->rgb);
            // A value already chosen is not added twice.
            if (chosen.insert(rgb).second) writer[k++] = rgb;
        }
    }

    // Every reader colour must be mapped anew.
    for (ColorRep* entry : m_index->entries) entry->status = ColorRep::NOT_MAPPED;

    // White goes to writer index 0 and black to writer index 1.
    const unsigned long white = static_cast<unsigned long>(kWhite);
    const unsigned long black = static_cast<unsigned long>(kBlack);
    bool whiteSeen = false;
    bool blackSeen = false;
    // Swapping keeps the displaced colour in the palette. The black test is a separate if because
    // the white swap may just have brought a black into writer[i].
    for (unsigned long i = 0; i < n; ++i) {
        if (writer[i] == white) {
            if (i != 0) std::swap(writer[0], writer[i]);
            whiteSeen = true;
        }
        if (writer[i] == black) {
            if (i != 1) std::swap(writer[1], writer[i]);
            blackSeen = true;
        }
    }
    // Moving a black from position 0 to 1 can bring a white to position 0 unnoticed.
    if (writer[0] == white) whiteSeen = true;
    // For example, black, white, red, blue becomes white, black, red, blue at i = 0, and the loop
    // then never meets the white. Without these two checks the next step would overwrite blue in
    // the last slot.
    if (writer[1] == black) blackSeen = true;
    // Missing values overwrite slots at the end, which hold the least used colours when the
    // palette was filled by count. With red, blue, green, grey, red moves to slot 3 and blue to
    // slot 2, giving white, black, blue, red; green and grey are dropped.
    if (!whiteSeen) {
        writer[n - 1] = writer[0];
        writer[0] = white;
    }
    if (!blackSeen) {
        writer[n - 2] = writer[1];
        writer[1] = black;
    }
    return SS_OK;
}

unsigned long DColorPalette::GetWriterPaletteSize() const { return static_cast<unsigned long>(m_writerPalette.size()); }

// Before SetWriterPaletteSize the palette is empty, so every index is out of range. Writing the
// value a slot already holds keeps the cached mappings.
long DColorPalette::SetColorInWriterPalette(unsigned long index, long rgb) {
    const unsigned long position = ToPattern32(index);
    if (position >= m_writerPalette.size()) return SSR_INDEX_OUT_OF_RANGE;
    const unsigned long value = ToPattern32(static_cast<unsigned long>(rgb));
    if (m_writerPalette[position] != value) {
        m_writerPalette[position] = value;
        m_index->WriterChanged();
        SyncIndexes();
        // Cached mappings were chosen from the old writer colours.
        for (ColorRep* entry : m_index->entries) {
            // Entries that are ORIGINAL stay so, because GetColorByIndex treats that state
            // differently from NOT_MAPPED.
            if (entry->status == ColorRep::MAPPED) entry->status = ColorRep::NOT_MAPPED;
        }
    }
    return SS_OK;
}

unsigned long DColorPalette::GetColorInWriterPalette(unsigned long index) const {
    const unsigned long position = ToPattern32(index);
    if (position >= m_writerPalette.size()) return static_cast<unsigned long>(kNone);
    return m_writerPalette[position];
}

// ---------------------------------------------------------------------------------------------
// Dumps

void DColorPalette::DumpData(std::ofstream& out, long depth, char* indent) {
    out << "\n" << indent << "<<********** Palette Color **********>>\n";
    long position = 0;
    // Placeholders are printed too, so the printed position equals the reader index. The walk
    // moves the list's own cursor.
    for (void* p = GetFirst(); p != nullptr; p = Next(), ++position) {
        ssmodel_detail::IndentScope deeper(indent, depth);
        const ColorRep* entry = AsEntry(p);
        out << "PALETTE COLOR " << position << " : ";
        EndLine(out);
        out << "RGB ";
        PrintColorValue(out, entry->rgb);
        out << "Status : " << StatusName(entry->status);
        EndLine(out);
        out << "Indexed Status : " << IndexedStatusName(entry->indexedStatus);
        EndLine(out);
        out << "Index : " << entry->writerIndex;
        EndLine(out);
        out << "Count : " << entry->count;
        EndLine(out);
        out << "Mapped RGB ";
        PrintColorValue(out, entry->mappedRGB);
        out << "<<**********************>>\n";
        EndLine(out);
    }
}

void DColorPalette::DumpWriterPalette(std::ofstream& out, long /*depth*/, char* /*indent*/) {
    for (size_t i = 0; i < m_writerPalette.size(); ++i) {
        out << "Writer Palette Color " << i << " : ";
        EndLine(out);
        out << "RGB ";
        PrintColorValue(out, static_cast<long>(m_writerPalette[i]));
    }
}

void DColorPalette::PrintColorValue(std::ofstream& out, long rgb) {
    ssmodel_detail::WriteColorValue(out, static_cast<unsigned long>(rgb));
    EndLine(out);
}

// ---------------------------------------------------------------------------------------------
// Entries

ColorRep* DColorPalette::FindColor(long rgb) {
    const long position = FirstPosition(rgb);
    return position < 0 ? nullptr : m_index->entries[static_cast<size_t>(position)];
}

// The argument is reduced to its 32-bit pattern because the index is keyed by that form; -1 and
// 0xFFFFFFFF thus find the same entries.
long DColorPalette::FirstPosition(long rgb) {
    SyncIndexes();
    return m_index->FirstPosition(static_cast<unsigned long>(Pattern(rgb)));
}

// Null means the index is beyond the limit or the current end. Callers that have just run
// EnsureEntryAt on a checked index can use the result directly.
ColorRep* DColorPalette::EntryAt(unsigned long index) {
    SyncIndexes();
    if (index >= READER_INDEX_LIMIT || index >= m_index->entries.size()) return nullptr;
    return m_index->entries[index];
}

// Callers check the index against READER_INDEX_LIMIT first. On an empty list, index 3 creates four
// placeholders, at positions 0 to 3.
void DColorPalette::EnsureEntryAt(unsigned long index) {
    SyncIndexes();
    while (m_index->entries.size() < index + 1) AppendEntry(new ColorRep(ColorRep::Placeholder()));
}

void DColorPalette::AppendEntry(ColorRep* entry) {
    // The sync must come before Add. Afterwards the counts would differ, the rebuild would already
    // pick up the new entry, and push_back would then record it twice. The list takes ownership of
    // the entry.
    SyncIndexes();
    Add(entry);
    m_index->entries.push_back(entry);
    m_index->AddPosition(static_cast<unsigned long>(entry->rgb), static_cast<unsigned long>(m_index->entries.size() - 1));
}

// Changes to the RGB of a listed entry go through here so that the index follows. The position
// must exist and the index must be in step, since neither is checked; rgb must already be a 32-bit
// pattern.
void DColorPalette::SetEntryRGB(unsigned long position, long rgb) {
    ColorRep* entry = m_index->entries[position];
    const unsigned long from = static_cast<unsigned long>(entry->rgb);
    const unsigned long to = static_cast<unsigned long>(rgb);
    if (from == to) return;
    m_index->RemovePosition(from, position);
    m_index->AddPosition(to, position);
    entry->rgb = rgb;
}

void DColorPalette::SyncIndexes() {
    // Equal counts are taken to mean that list and index agree. Code that changes an entry without
    // changing the count must therefore update the index itself, as SetEntryRGB does.
    if (m_index->entries.size() == static_cast<size_t>(GetCount())) return;
    // The list was changed through its base class: index what it holds now.
    m_index->ClearEntries();
    // The rebuild walks with the list's own cursor, so a caller in the middle of a walk would lose
    // its place if it were not put back.
    const long cursor = GetIndex();
    for (void* p = GetFirst(); p != nullptr; p = Next()) {
        m_index->entries.push_back(AsEntry(p));
        m_index->AddPosition(static_cast<unsigned long>(AsEntry(p)->rgb), static_cast<unsigned long>(m_index->entries.size() - 1));
    }
    if (cursor < GetCount()) GotoPos(cursor);
}

long DColorPalette::FirstWriterPosition(unsigned long rgb) const {
    return m_index->FirstWriterPosition(m_writerPalette, rgb);
}

long DColorPalette::MapRGB(long rgb) const {
    const unsigned long value = ToPattern32(static_cast<unsigned long>(rgb));
    const size_t n = m_writerPalette.size();
    if (n == 0) return static_cast<long>(value);
    // An exact match needs no distance search.
    if (FirstWriterPosition(value) >= 0) return static_cast<long>(value);
    const long r = static_cast<long>(Red(rgb));
    const long g = static_cast<long>(Green(rgb));
    const long b = static_cast<long>(Blue(rgb));
    // A candidate at distance 99999 or more is not taken. If all are that far away, bestIndex
    // stays 0 and the colour in slot 0 is the answer.
    long best = 99999;
    size_t bestIndex = 0;
    for (size_t i = 0; i < n; ++i) {
        const long candidate = static_cast<long>(m_writerPalette[i]);
        // For 0x800000 against 0x400000, dr is 64 and halves to 32 because green is 0 in both,
        // giving 1024. Against 0x802020 nothing is halved and the distance is 2048, so the darker
        // pure red wins, although its unhalved distance would be 4096.
        long dr = std::labs(r - static_cast<long>(Red(candidate)));
        long dg = std::labs(g - static_cast<long>(Green(candidate)));
        long db = std::labs(b - static_cast<long>(Blue(candidate)));
        // A component that is zero and matched exactly makes the other differences count less.
        if (dr != 0 && ((dg == 0 && g == 0) || (db == 0 && b == 0))) dr /= 2;
        if (dg != 0 && ((dr == 0 && r == 0) || (db == 0 && b == 0))) dg /= 2;
        if (db != 0 && ((dr == 0 && r == 0) || (dg == 0 && g == 0))) db /= 2;
        const long distance = static_cast<long>(std::pow(static_cast<double>(dr), 2.0) +
                                                std::pow(static_cast<double>(dg), 2.0) +
                                                std::pow(static_cast<double>(db), 2.0));
        // The strict comparison lets the lowest writer index win a tie.
        if (distance < best) {
            best = distance;
            bestIndex = i;
        }
        // A distance of 0 is possible without an exact match: 0x010000 against black has dr = 1,
        // which halves to 0.
        if (best < 2) break;
    }
    return static_cast<long>(m_writerPalette[bestIndex]);
}

// The mapping is computed on first use and kept until a writer colour changes. Without a writer
// palette nothing is stored, so the entry can still be mapped once there is one.
long DColorPalette::MappedColorOf(ColorRep* entry) {
    if (entry->status == ColorRep::MAPPED) return entry->mappedRGB;
    // Without a writer palette there is nothing to map onto: the reader colour stands.
    if (m_writerPalette.empty()) return entry->rgb;
    entry->mappedRGB = MapRGB(entry->rgb);
    // An index stored for an earlier mapping must not survive, or the index getters would return
    // it as soon as the status is MAPPED again.
    entry->writerIndex = -1;
    entry->status = ColorRep::MAPPED;
    return entry->mappedRGB;
}

long DColorPalette::CacheWriterIndex(ColorRep* entry, long w) {
    // No palette or no colour gives -1 and leaves the entry untouched.
    if (m_writerPalette.empty() || w == kNone) return -1;
    const long found = FirstWriterPosition(static_cast<unsigned long>(w));
    entry->writerIndex = found;
    return found;
}

unsigned long DColorPalette::Red(long rgb) const { return (static_cast<unsigned long>(rgb) >> 16) & 0xFF; }
unsigned long DColorPalette::Green(long rgb) const { return (static_cast<unsigned long>(rgb) >> 8) & 0xFF; }
unsigned long DColorPalette::Blue(long rgb) const { return static_cast<unsigned long>(rgb) & 0xFF; }

void DColorPalette::DeleteEntries() {
    for (void* p = GetFirst(); p != nullptr; p = Next()) delete AsEntry(p);
    // The list and the index hold the same pointers, so both are emptied once the entries are
    // gone. The writer palette is not touched here.
    ClearList();
    m_index->ClearEntries();
}

// Entries are appended, so this palette must be empty beforehand.
void DColorPalette::CopyFrom(const DColorPalette& other) {
    // Walking the source moves its cursor; put it back where it stood.
    DColorPalette& source = const_cast<DColorPalette&>(other);
    const long cursor = source.GetIndex();
    for (void* p = source.GetFirst(); p != nullptr; p = source.Next()) AppendEntry(new ColorRep(*AsEntry(p)));
    if (cursor < source.GetCount()) source.GotoPos(cursor);
    // The copied entries bring their cached mappings along; these stay valid because the writer
    // colours they were chosen from are copied as well.
    m_writerPalette = other.m_writerPalette;
    m_index->WriterChanged();
}
