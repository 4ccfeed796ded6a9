// The relation of one ID to its cousins and its relative.
#include "mapping/DRelation.h"

#include <algorithm>
#include <new>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

// Keeps the links of one ID in two plain values and a heap array of cousin IDs that the object
// owns. Copy construction, assignment, Copy and Clone all pass the array through SetCousins, so no
// two relations share one. SetCousins also keeps the count in step with the array, which the loop
// in DumpData relies on.
DRelation::DRelation() = default;

DRelation::~DRelation() = default;

DRelation::DRelation(const DRelation& other)
    : writerRelation_(other.writerRelation_), relative_(other.relative_) {
    SetCousins(other.cousins_.get(), other.numCousins_);
}

DRelation& DRelation::operator=(const DRelation& other) {
    if (this != &other) Copy(&other);
    return *this;
}

long DRelation::SetWriterRelation(long id) {
    writerRelation_ = id;
    return 0;
}

long DRelation::GetWriterRelation() const { return writerRelation_; }

// A count of 0 clears the list, and only then may ids be null.
long DRelation::SetCousins(const long* ids, long count) {
    if (count < 0) return SSR_VALUE_OUT_OF_RANGE_ERR;
    if (ids == nullptr && count > 0) return SSR_NULL_ARG_ERR;
    if (count == 0) {
        cousins_.reset();
        numCousins_ = 0;
        return 0;
    }
    // The relation's own array: copying it onto itself changes nothing (and a longer count
    // would read past its end).
    if (ids == cousins_.get()) return 0;
    // Allocation failure comes back as a code with the old list untouched. Because the copy is
    // finished before the old array goes, ids may also point inside the current array.
    std::unique_ptr<long[]> copy(new (std::nothrow) long[static_cast<size_t>(count)]);
    if (!copy) return SSR_VALUE_OUT_OF_RANGE_ERR;
    std::copy(ids, ids + count, copy.get());
    cousins_ = std::move(copy);
    numCousins_ = count;
    return 0;
}

long* DRelation::GetCousins() const { return cousins_.get(); }

long DRelation::GetNumCousins() const { return numCousins_; }

long DRelation::SetRelative(long id) {
    // Everything below -1 is stored as -1: -5 becomes -1, while -1 and 0 stay as they are.
    relative_ = id < -1 ? -1 : id;
    return 0;
}

long DRelation::GetRelative() const { return relative_; }

long DRelation::Copy(const DRelation* other) {
    if (other == nullptr) return SSR_NULL_ARG_ERR;
    if (other == this) return 0;
    writerRelation_ = other->writerRelation_;
    relative_ = other->relative_;
    // SetCousins decides the result, so a failed allocation is reported to the caller of Copy.
    return SetCousins(other->cousins_.get(), other->numCousins_);
}

// Gives null if the object cannot be allocated; the caller owns the result.
DRelation* DRelation::Clone() const { return new (std::nothrow) DRelation(*this); }

void DRelation::DumpData(std::ofstream& out, long /*depth*/, char* indent) {
    out << indent << "List of Cousins (" << numCousins_ << ") : ";
    // The indent is repeated before every ID, and a comma also follows the last one.
    for (long i = 0; i < numCousins_; ++i) out << indent << cousins_[i] << ", ";
    ssmodel_detail::EndLine(out);
    out << indent << "Relative : " << relative_;
    ssmodel_detail::EndLine(out);
    out << indent << "Writer Relation : " << writerRelation_;
    ssmodel_detail::EndLine(out);
}
