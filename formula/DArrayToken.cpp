/*
 * Implements a token that owns a growable row of element tokens, some of which may be null.
 * Elements are cloned on the way in and when the whole token is copied, while GetElement lends a
 * pointer that the array still owns. The copy constructor, assignment and Clone all go through
 * Copy.
 */
#include "formula/DArrayToken.h"

#include "SSStatus.h"

DArrayToken::DArrayToken()
{
    SetType(KPL_ARRAY);
}

DArrayToken::DArrayToken(const DArrayToken& other) : DToken(other)
{
    Copy(&other);
}

DArrayToken& DArrayToken::operator=(const DArrayToken& other)
{
    if (this != &other)
        Copy(&other);
    return *this;
}

DArrayToken::~DArrayToken() = default;

DToken* DArrayToken::Clone() const
{
    DArrayToken* copy = new DArrayToken();
    copy->Copy(this);
    return copy;
}

long DArrayToken::AddElement(DToken* t, long i)
{
    if (t == nullptr)
        return SSR_NULL_ARG;
    if (i < 0)
        return SSR_INDEX_OUT_OF_RANGE;
    // Cloning before the resize and reset lets t be the element now at i. With 2 elements, i = 4
    // gives 5 slots, with 2 and 3 null.
    DToken* copy = t->Clone();
    if (i >= GetNumElements())
        elements.resize(static_cast<size_t>(i) + 1);
    elements[i].reset(copy);
    return 0;
}

long DArrayToken::DeleteElement(long i)
{
    if (i < 0 || i >= GetNumElements())
        return SSR_INDEX_OUT_OF_RANGE;
    // The slot stays, empty, so later elements keep their indexes.
    elements[i].reset();
    return 0;
}

DToken* DArrayToken::GetElement(long i)
{
    if (i < 0 || i >= GetNumElements())
        return nullptr;
    return elements[i].get();
}

long DArrayToken::GetNumElements() const
{
    return static_cast<long>(elements.size());
}

long DArrayToken::Copy(const DArrayToken* src)
{
    if (src == nullptr)
        return SSR_NULL_ARG;
    if (src == this)
        return 0;
    // The copies are complete before the old elements go, so src may be nested inside this array.
    std::vector<std::unique_ptr<DToken>> copies;
    copies.reserve(src->elements.size());
    for (const std::unique_ptr<DToken>& e : src->elements)
        copies.emplace_back(e ? e->Clone() : nullptr);
    SetType(src->GetType());
    elements = std::move(copies);
    return 0;
}
