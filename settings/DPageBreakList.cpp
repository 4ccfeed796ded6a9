// The manual page breaks of one direction of a page setup.
#include "settings/DPageBreakList.h"

#include <new>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

DPageBreakList::DPageBreakList() = default;

DPageBreakList::~DPageBreakList() { DeleteAllBreaks(); }

DPageBreakList::DPageBreakList(const DPageBreakList& other) : DSSList() { CopyBreaksOf(other); }

DPageBreakList& DPageBreakList::operator=(const DPageBreakList& other) {
    if (this != &other) {
        DeleteAllBreaks();
        CopyBreaksOf(other);
    }
    return *this;
}

void DPageBreakList::CopyBreaksOf(const DPageBreakList& other) {
    // Walking a list moves its cursor; a copy made from a const list walks it all the same,
    // as Copy does, so the source ends with its cursor on its last break.
    DPageBreakList& source = const_cast<DPageBreakList&>(other);
    for (void* p = source.GetFirst(); p != nullptr; p = source.Next()) {
        SetPageBreak(*static_cast<long*>(p));
    }
}

long DPageBreakList::SetPageBreak(long position) {
    long* value = new (std::nothrow) long(position < 0 ? 0 : position);
    if (value == nullptr) return SS_OK;
    if (Add(value) != 0) delete value;
    return SS_OK;
}

long DPageBreakList::GetPageBreak(long index) {
    const long* value = static_cast<const long*>(GetPos(index));
    return value != nullptr ? *value : -1;
}

long DPageBreakList::AdjustPageBreak(long index, long delta) {
    long* value = static_cast<long*>(GetPos(index));
    if (value == nullptr) return SSR_BAD_POSITION;
    // Work in 64 bits so that a large delta cannot overflow; positions stay 32-bit values.
    long long moved = static_cast<long long>(*value) + static_cast<long long>(delta);
    if (moved < 0) moved = 0;
    if (moved > 0x7FFFFFFFLL) moved = 0x7FFFFFFFLL;
    *value = static_cast<long>(moved);
    return SS_OK;
}

long DPageBreakList::DeletePageBreak(long index) {
    long* value = static_cast<long*>(GetPos(index));
    if (value != nullptr) {
        Delete(value);
        delete value;
    }
    return SS_OK;
}

long DPageBreakList::DeleteAllBreaks() {
    for (void* p = GetLast(); p != nullptr; p = GetLast()) {
        Delete(p);
        delete static_cast<long*>(p);
    }
    return SS_OK;
}

long DPageBreakList::Copy(DPageBreakList* other) {
    if (other == nullptr || other == this) return SS_OK;
    DeleteAllBreaks();
    CopyBreaksOf(*other);
    return SS_OK;
}

void DPageBreakList::DumpData(std::ofstream& out, long /*depth*/, char* indent) {
    for (void* p = GetFirst(); p != nullptr; p = Next()) {
        out << indent << "Page Break AT : " << *static_cast<long*>(p);
        ssmodel_detail::EndLine(out);
    }
}
