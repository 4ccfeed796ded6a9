// The doubly linked pointer list with a cursor.
#include "foundation/DSSList.h"

#include <new>

#include "SSStatus.h"

namespace {
constexpr long kOk = 0;
}  // namespace

DSSList::DSSList() : first(nullptr), last(nullptr), current(nullptr), count(0), currentIndex(0) {}

// Frees the element records only; the objects their data pointers refer to are never deleted by
// the list.
DSSList::~DSSList() { ClearList(); }

// Returns an unlinked record, or null when memory runs out, since the nothrow form of new reports
// failure that way.
DSSList::element* DSSList::AllocateElement() {
    element* e = new (std::nothrow) element;
    if (e != nullptr) {
        e->data = nullptr;
        e->next = nullptr;
        e->prev = nullptr;
    }
    return e;
}

long DSSList::FreeElement(element* e) {
    if (e == nullptr) return SSR_NULL_ARG_ERR;
    delete e;
    return kOk;
}

// Appends at the end and moves the cursor to the new record. Duplicates are accepted; null is
// refused, because GetFirst and Next return null to mean that there is no record.
long DSSList::Add(void* p) {
    if (p == nullptr) return SSR_NULL_ARG_ERR;
    element* e = AllocateElement();
    // Without memory for a record the list stays as it was.
    if (e == nullptr) return SSR_BAD_POSITION;
    e->data = p;
    e->prev = last;
    if (last != nullptr) {
        last->next = e;
    } else {
        first = e;
    }
    last = e;
    current = e;
    // The old count is the new record's zero-based position: with three records present, the
    // fourth gets index 3 before count becomes 4.
    currentIndex = count;
    ++count;
    return kOk;
}

DSSList& DSSList::operator+(void* p) {
    Add(p);
    return *this;
}

// Removes the first record that holds p, so a later duplicate stays. With the cursor at index 3,
// removing position 1 leaves it on the same record, now at index 2.
long DSSList::Delete(void* p) {
    if (p == nullptr) return SSR_NULL_ARG_ERR;
    element* e = first;
    long position = 0;
    while (e != nullptr && e->data != p) {
        e = e->next;
        ++position;
    }
    if (e == nullptr) return SSR_BAD_POSITION;
    // A record before the cursor's moves the cursor's position down; a cursor on the
    // removed record moves to the following one, which takes its position.
    if (current != nullptr && e != current && position < currentIndex) --currentIndex;
    // The neighbours are relinked while first and last still name the old ends. Were first
    // advanced earlier, this test would pass for the head record and follow its null prev.
    if (e != first) e->prev->next = e->next;
    if (e != last) e->next->prev = e->prev;
    if (e == first) first = e->next;
    // Removing the last record while the cursor is on it leaves the cursor null, and GetIndex then
    // reports count.
    if (e == current) current = e->next;
    if (e == last) last = e->prev;
    FreeElement(e);
    --count;
    return kOk;
}

DSSList& DSSList::operator-(void* p) {
    Delete(p);
    return *this;
}

long DSSList::Replace(void* oldPtr, void* newPtr) {
    if (oldPtr == nullptr || newPtr == nullptr) return SSR_NULL_ARG_ERR;
    element* e = Find(oldPtr);
    if (e == nullptr) return SSR_BAD_POSITION;
    e->data = newPtr;
    return kOk;
}

DSSList::element* DSSList::Find(const void* p) {
    if (p == nullptr) return nullptr;
    for (element* e = first; e != nullptr; e = e->next) {
        if (e->data == p) return e;
    }
    return nullptr;
}

long DSSList::GetIndex() const { return current == nullptr ? count : currentIndex; }

long DSSList::GetCount() const { return count; }

long DSSList::ClearList() {
    element* e = first;
    while (e != nullptr) {
        // The link has to be read before the record that holds it is freed.
        element* next = e->next;
        FreeElement(e);
        e = next;
    }
    first = nullptr;
    last = nullptr;
    current = nullptr;
    count = 0;
    return kOk;
}

long DSSList::CloneList(DSSList* src) {
    if (src == nullptr) return SSR_NULL_ARG_ERR;
    if (src == this) {
        // Cloning a list into itself keeps its pointers; the cursor ends on the last record
        // as after any clone.
        GotoLast();
        return kOk;
    }
    ClearList();
    // Walks src with its own cursor, which therefore ends on its last record. Only pointers are
    // copied, so both lists refer to the same objects; if Add fails, those already added remain.
    for (void* p = src->GetFirst(); p != nullptr; p = src->Next()) {
        const long status = Add(p);
        if (status != kOk) return status;
    }
    return kOk;
}

long DSSList::GotoFirst() {
    current = first;
    currentIndex = 0;
    return first != nullptr ? kOk : SSR_BAD_POSITION;
}

long DSSList::GotoLast() {
    current = last;
    currentIndex = count - 1;
    return last != nullptr ? kOk : SSR_BAD_POSITION;
}

long DSSList::GotoPos(long i) {
    if (i < 0 || i >= count) return SSR_BAD_POSITION;
    // Start from whichever known record is nearest: the first, the last or the cursor's.
    element* e = first;
    long at = 0;
    if (count - 1 - i < i - at) {
        e = last;
        at = count - 1;
    }
    // The cursor is used only when strictly nearer. With 10 records and the cursor at 5, a request
    // for 6 first picks the last record, 3 steps away, then switches to the cursor, 1 step away.
    if (current != nullptr) {
        const long fromCursor = currentIndex > i ? currentIndex - i : i - currentIndex;
        const long fromStart = at > i ? at - i : i - at;
        if (fromCursor < fromStart) {
            e = current;
            at = currentIndex;
        }
    }
    for (; at < i; ++at) e = e->next;
    for (; at > i; --at) e = e->prev;
    current = e;
    currentIndex = i;
    return kOk;
}

void* DSSList::GetFirst() { return GotoFirst() == kOk ? current->data : nullptr; }

void* DSSList::GetLast() { return GotoLast() == kOk ? current->data : nullptr; }

void* DSSList::GetPos(long i) { return GotoPos(i) == kOk ? current->data : nullptr; }

void* DSSList::GetCurrent() { return current != nullptr ? current->data : nullptr; }

// Past the end this returns null and leaves the cursor on the last record, so GetCurrent still
// delivers that record's pointer.
void* DSSList::Next() {
    if (current == nullptr || current->next == nullptr) return nullptr;
    current = current->next;
    ++currentIndex;
    return current->data;
}

void* DSSList::Previous() {
    if (current == nullptr || current->prev == nullptr) return nullptr;
    current = current->prev;
    --currentIndex;
    return current->data;
}
