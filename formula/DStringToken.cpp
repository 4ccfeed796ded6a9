/*
 * Holds a text operand of a formula; adding a nonzero number leaves the text alone and builds a
 * function token around a clone.
 */
#include "formula/DStringToken.h"

#include "SSStatus.h"
#include "formula/TokenRewrite.h"

DStringToken::DStringToken()
{
    SetType(KPL_STRING);
}

DToken* DStringToken::AdjustThis(double delta) const
{
    return ssmodel_detail::AddConstant(*this, delta);
}

DToken* DStringToken::Clone() const
{
    // A new token has no parent, so the clone starts outside the original's tree.
    DStringToken* copy = new DStringToken();
    copy->SetType(GetType());
    copy->text = text;
    return copy;
}

void DStringToken::DumpData(std::ofstream& out, long depth, char* indent)
{
    // The dump shows the text in Windows ANSI; the conversion stays in the token.
    text.SetType(static_cast<long>(TYPE_WIN_ANSI));
    DToken::DumpData(out, depth, indent);
    out << " : " << text;
}

long DStringToken::SetString(DString s)
{
    text = s;
    return SS_OK;
}

DString DStringToken::GetString()
{
    return text;
}
