/*
 * Keeps ranges in an untyped DSSList and owns them: AddRange stores a clone, and DeleteRanges
 * frees the clones. Lookups, copying and dumping walk with GetFirst and Next, which share one
 * cursor per list, so a loop over a list must not call another method that walks the same list.
 */
#include "model/DRangeList.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

DRangeList::DRangeList() = default;

DRangeList::DRangeList(const DRangeList& other) : DSSList()
{
    Copy(const_cast<DRangeList*>(&other));
}

DRangeList& DRangeList::operator=(const DRangeList& other)
{
    Copy(const_cast<DRangeList*>(&other));
    return *this;
}

DRangeList::~DRangeList()
{
    DeleteRanges();
}

long DRangeList::AddRange(DRange* r)
{
    if (r == nullptr)
        return SSR_NULL_ARG_ERR;
    // An id of -1 means unset and skips the duplicate test, so several ranges without an id can
    // coexist. A second range with id 7 is refused.
    if (r->GetID() != -1 && GetIndexByID(r->GetID()) != -1)
        return SSR_DUPLICATE_ID;
    DRange* copy = r->Clone();
    const long status = Add(copy);
    // A failed Add leaves the clone without an owner, so it has to be freed here.
    if (status != 0) {
        delete copy;
        return status;
    }
    return SS_OK;
}

DRange* DRangeList::GetRange(long i)
{
    return static_cast<DRange*>(GetPos(i));
}

// Returns the first range whose name compares equal, still owned by the list, or null when there
// is none.
DRange* DRangeList::GetRange(DString rangeName)
{
    for (void* p = GetFirst(); p != nullptr; p = Next()) {
        DRange* r = static_cast<DRange*>(p);
        if (r->GetName() == rangeName)
            return r;
    }
    return nullptr;
}

long DRangeList::GetIndexByID(long rangeId)
{
    long index = 0;
    for (void* p = GetFirst(); p != nullptr; p = Next(), ++index) {
        if (static_cast<DRange*>(p)->GetID() == rangeId)
            return index;
    }
    return -1;
}

long DRangeList::Copy(DRangeList* src)
{
    if (src == nullptr)
        return SSR_NULL_ARG_ERR;
    // Without this test DeleteRanges would empty the source before it could be read.
    if (src == this)
        return SS_OK;
    DeleteRanges();
    for (void* p = src->GetFirst(); p != nullptr; p = src->Next())
        AddRange(static_cast<DRange*>(p));
    return SS_OK;
}

DRangeList* DRangeList::Clone()
{
    DRangeList* copy = new DRangeList();
    copy->Copy(this);
    return copy;
}

void DRangeList::DumpData(std::ofstream& out, long depth, char* indent)
{
    out << "\n" << indent << "<<********** RangeList Data **********>>\n";
    ssmodel_detail::IndentScope deeper(indent, depth);
    for (void* p = GetFirst(); p != nullptr; p = Next())
        static_cast<DRange*>(p)->DumpData(out, deeper.Depth(), indent);
}

void DRangeList::DeleteRanges()
{
    // The entries still hold freed pointers until ClearList runs, so nothing may read a range
    // between the two steps.
    for (void* p = GetFirst(); p != nullptr; p = Next())
        delete static_cast<DRange*>(p);
    ClearList();
}
