#ifndef SSMODEL_FORMULA_DARRAYTOKEN_H
#define SSMODEL_FORMULA_DARRAYTOKEN_H

#include <fstream>
#include <memory>
#include <vector>

#include "SSExport.h"
#include "formula/DToken.h"

// An array constant of a formula (type KPL_ARRAY): its element tokens in reading
// order, owned; a slot may be empty. The row and column shape is not kept.
class SSMODEL_API DArrayToken : public DToken {
public:
    // Type KPL_ARRAY, no elements.
    DArrayToken();
    // Copies the type and clones every element.
    DArrayToken(const DArrayToken& other);
    // Copies the type and clones every element; self-assignment changes nothing.
    DArrayToken& operator=(const DArrayToken& other);
    // Deletes the elements.
    ~DArrayToken() override;

    using DToken::Copy;
    // A new array token with clones of the elements; the caller owns it.
    DToken* Clone() const override;

    // Stores a clone of t at i (0-based), deleting what was there and growing the slots
    // with empty ones as needed; 0x00220401 for null t, 0x00220602 for i < 0, else 0.
    long AddElement(DToken* t, long i);
    // Deletes element i and leaves its slot empty; 0x00220602 for i outside the slots,
    // else 0.
    long DeleteElement(long i);
    // Element i (owned by the array), or null for an empty slot or i outside the slots.
    DToken* GetElement(long i);
    // The number of slots, empty ones included.
    long GetNumElements() const;
    // Copies the type and replaces the elements by clones of src's; 0x00220401 for null
    // src, else 0.
    long Copy(const DArrayToken* src);

private:
    std::vector<std::unique_ptr<DToken>> elements;
};

#endif
