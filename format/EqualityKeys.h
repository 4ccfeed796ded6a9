// Building the hash keys by which a format list finds the records equal to a candidate.
#ifndef SSMODEL_FORMAT_EQUALITYKEYS_H
#define SSMODEL_FORMAT_EQUALITYKEYS_H

#include <cstdint>
#include <string>
#include <typeinfo>

#include "format/DFormat.h"

class DBorderLine;
class DColor;

namespace ssmodel_detail {

// Accumulates the fields of one record into its two keys. Fields that IsEqual compares both
// ways go into both keys; a colour goes into the exact key by its kind and value and into the
// loose key only by its presence, since an undefined candidate colour equals any stored RGB
// colour (such a candidate is not decisive).
class EqualityKeyBuilder {
public:
    // Starts the keys with the record's class, so records of different classes rarely meet.
    explicit EqualityKeyBuilder(const std::type_info& kind);

    // A field compared for equality in both directions.
    void Add(std::uint64_t value);
    // A string compared byte for byte.
    void AddString(const std::string& text);
    // A colour slot compared as the records' colours are (NULL only equals NULL).
    void AddColor(const DColor* color);
    // A border side: absent, and a NONE side without colour, give the same key (they differ
    // under IsEqual but share a bucket), so creating a side by asking for it keeps the key.
    void AddBorderSide(const DBorderLine* side);

    // Writes the keys; false when a field was in a state the keys cannot follow.
    bool Finish(DFormat::EqualityKey* key) const;

private:
    std::uint64_t m_exact;
    std::uint64_t m_loose;
    bool m_decisive;
    bool m_usable;
};

// A 64-bit mix of a value (the finaliser of splitmix64).
std::uint64_t MixKey(std::uint64_t value);

}  // namespace ssmodel_detail

#endif  // SSMODEL_FORMAT_EQUALITYKEYS_H
