// Internal helpers of the format records: keeping values in the model's 32-bit range.
#ifndef SSMODEL_FORMAT_FORMATVALUES_H
#define SSMODEL_FORMAT_FORMATVALUES_H

#include <cstdint>

namespace ssmodel_detail {

// A 32-bit signed model value (an ID or an index) held in a long: the low 32 bits, sign-extended.
inline long ToSigned32(long value) { return static_cast<long>(static_cast<std::int32_t>(value)); }

// A 32-bit pattern (an RGB value, a reader index, a size) held in a long: the low 32 bits,
// never sign-extended, so the all-ones marker reads 0xFFFFFFFF.
inline unsigned long ToPattern32(unsigned long value) { return value & 0xFFFFFFFFUL; }

}  // namespace ssmodel_detail

#endif  // SSMODEL_FORMAT_FORMATVALUES_H
