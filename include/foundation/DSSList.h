// DSSList: the library's general-purpose container, a doubly linked list of untyped pointers
// with a built-in cursor; the base of every typed list.
#ifndef SSMODEL_FOUNDATION_DSSLIST_H
#define SSMODEL_FOUNDATION_DSSLIST_H

#include "SSExport.h"

// A doubly linked list of non-null pointers with a cursor that the navigation operations move.
// The list owns its link records but never the objects it points to: lists derived from it
// own and delete their objects. Statuses: 0 success, 0x80220401 null argument, 0x80220611 a
// position or element that does not exist. Not copyable (use CloneList to share pointers).
class SSMODEL_API DSSList {
public:
    // One link record: the stored pointer (never null) and its neighbours. Records are
    // allocated and freed by the list alone; callers only read them (see Find).
    struct element {
        void* data;     // the stored pointer
        element* next;  // the following record, null at the end
        element* prev;  // the preceding record, null at the start
    };

    // An empty list with no cursor.
    DSSList();
    // Frees every link record; the stored objects are left alone.
    virtual ~DSSList();

    DSSList(const DSSList&) = delete;
    DSSList& operator=(const DSSList&) = delete;

    // Appends p after the last record and puts the cursor on it; 0, or 0x80220401 for null p
    // (0x80220611 and no change when no memory for a record can be had).
    long Add(void* p);
    // Add(p) with the status dropped; returns this list.
    DSSList& operator+(void* p);
    // Removes the first record holding p; a cursor on it moves to the following record.
    // 0, 0x80220401 for null p, 0x80220611 when p is not stored.
    long Delete(void* p);
    // Delete(p) with the status dropped; returns this list.
    DSSList& operator-(void* p);
    // Makes the first record holding oldPtr hold newPtr; the cursor stays.
    // 0, 0x80220401 when either pointer is null, 0x80220611 when oldPtr is not stored.
    long Replace(void* oldPtr, void* newPtr);
    // The first record whose data is p (pointer identity), or null; the cursor stays.
    element* Find(const void* p);

    // The 0-based position of the cursor; the record count when there is no cursor.
    long GetIndex() const;
    // The number of records.
    long GetCount() const;
    // Frees every record (not the objects); first, last and cursor become null. Returns 0.
    long ClearList();
    // Replaces this list's contents with src's pointers in order (the objects are shared).
    // Walks src with its own cursor, which ends on src's last record. 0x80220401 for null src.
    long CloneList(DSSList* src);

    // Puts the cursor on the first record; 0x80220611 (cursor null) when the list is empty.
    long GotoFirst();
    // Puts the cursor on the last record; 0x80220611 (cursor null) when the list is empty.
    long GotoLast();
    // Puts the cursor on record i (0-based); 0x80220611 and no move when i is outside the list.
    // Walks from the nearest of the first record, the last record and the cursor, so reading
    // the positions in order costs one step each.
    long GotoPos(long i);

    // GotoFirst(), then the first pointer; null when the list is empty.
    void* GetFirst();
    // GotoLast(), then the last pointer; null when the list is empty.
    void* GetLast();
    // GotoPos(i), then the pointer at i; null when i is outside the list.
    void* GetPos(long i);
    // The pointer at the cursor; null when there is no cursor.
    void* GetCurrent();
    // Moves the cursor to the following record and returns its pointer; null (cursor kept)
    // at the last record or with no cursor.
    void* Next();
    // Moves the cursor to the preceding record and returns its pointer; null (cursor kept)
    // at the first record or with no cursor.
    void* Previous();

private:
    element* AllocateElement();
    long FreeElement(element* e);

    element* first;
    element* last;
    element* current;
    long count;
    // The position of the cursor's record; meaningful while current is not null.
    long currentIndex;
};

#endif  // SSMODEL_FOUNDATION_DSSLIST_H
