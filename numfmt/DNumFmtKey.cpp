// The hash keys of a number-format record: its format string, as IsEqual compares it.
#include <typeinfo>

#include "format/EqualityKeys.h"
#include "numfmt/DNumFmt.h"

bool DNumFmt::GetEqualityKey(EqualityKey* key) const {
    if (typeid(*this) != typeid(DNumFmt)) return DFormat::GetEqualityKey(key);
    ssmodel_detail::EqualityKeyBuilder keys(typeid(DNumFmt));
    keys.AddString(numberFormat);
    return keys.Finish(key);
}
