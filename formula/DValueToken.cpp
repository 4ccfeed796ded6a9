/*
 * Holds a numeric operand as a double, with the token type telling whether it counts as an integer
 * or a float. Sums and negations are worked out on a clone, so no function token is needed.
 */
#include "formula/DValueToken.h"

#include <cmath>

#include "SSStatus.h"
#include "formula/TokenRewrite.h"

namespace {

// v truncated towards zero, read as the signed number in its low 16 bits.
short LowShort(double v)
{
    if (!std::isfinite(v))
        return 0;
    // The remainder keeps the sign of v, hence the shift into 0 to 65535 before the upper half is
    // mapped to negatives: 40000.7 gives 40000, then -25536.
    double low = std::fmod(std::trunc(v), 65536.0);
    if (low < 0.0)
        low += 65536.0;
    long bits = static_cast<long>(low);
    if (bits >= 32768)
        bits -= 65536;
    return static_cast<short>(bits);
}

}  // namespace

DValueToken::DValueToken() : value(0.0)
{
    SetType(KPL_INT);
}

DToken* DValueToken::AdjustThis(double delta) const
{
    DValueToken* adjusted = static_cast<DValueToken*>(Clone());
    adjusted->AdjustValue(delta);
    return adjusted;
}

DToken* DValueToken::Negate() const
{
    DValueToken* negated = static_cast<DValueToken*>(Clone());
    negated->NegateValue();
    return negated;
}

long DValueToken::Copy(const DToken* src)
{
    if (src == nullptr)
        return SS_OK;
    DToken::Copy(src);
    // A source of another class passes on its type but leaves the value unchanged.
    const DValueToken* number = dynamic_cast<const DValueToken*>(src);
    if (number != nullptr)
        value = number->value;
    return SS_OK;
}

DToken* DValueToken::Clone() const
{
    DValueToken* copy = new DValueToken();
    copy->SetType(GetType());
    copy->value = value;
    return copy;
}

void DValueToken::DumpData(std::ofstream& out, long depth, char* indent)
{
    DToken::DumpData(out, depth, indent);
    out << " : " << value;
}

long DValueToken::SetShortVal(short v)
{
    SetType(KPL_INT);
    value = v;
    return SS_OK;
}

long DValueToken::SetFloatVal(double v)
{
    SetType(KPL_FLOAT);
    value = v;
    return SS_OK;
}

short DValueToken::GetShortVal() const
{
    return LowShort(value);
}

double DValueToken::GetFloatVal() const
{
    return value;
}

long DValueToken::AdjustValue(double d)
{
    value += d;
    // An integer becomes a float when the sum leaves the short range (32767 + 1) or d is not a
    // whole short (5 + 0.5). A float never turns back.
    if (value > 32767.0 || value < -32768.0 || d != static_cast<double>(LowShort(d)))
        SetType(KPL_FLOAT);
    return SS_OK;
}

long DValueToken::NegateValue()
{
    value = -value;
    return SS_OK;
}
