// Helpers of the xls reader tests: token streams written out as comparable text, and the
// reading of a whole file or of bytes into a collecting sink.
#ifndef SSMOD_TESTS_XLSTESTSUPPORT_H
#define SSMOD_TESTS_XLSTESTSUPPORT_H

#include "ModuleTestSupport.h"

#include "formula/DFormulaStream.h"
#include "formula/DFunctionToken.h"
#include "formula/DLocationToken.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DValueToken.h"
#include "model/DLocationCoord.h"
#include "xls_reader/XlsReader.h"

#include <sstream>
#include <string>

namespace xlstest {

// The tokens of a formula in reverse Polish order: types, argument counts, reference ends with
// their sheets, offsets or positions and relative marks, values and strings.
inline std::string Tokens(DFormulaStream& formula) {
    // A formula that could not be read holds the invalid marker alone (a copy of an
    // invalidated stream is valid again and holds the marker).
    if (!formula.IsValidStream() || formula.GetNumTokens() != 1 || formula.GetLast()->GetType() == KPL_INVALID_FUNC)
        return "<invalid>";
    DFormulaStream copy(formula);
    std::ostringstream out;
    auto end = [&](DLocationCoord* c) {
        out << c->GetSheet() << ":" << (c->IsRowRelative() ? "r" : "R") << c->GetRow() << (c->IsColumnRelative() ? "c" : "C")
            << c->GetColumn();
    };
    for (DToken* t = copy.GetNextToken(); t != nullptr; t = copy.GetNextToken()) {
        out << t->GetType();
        if (t->IsLocationToken()) {
            auto* l = static_cast<DLocationToken*>(t);
            if (t->GetType() == KPL_NAMED_RANGE) {
                out << "#" << l->GetRangeIndex();
            } else {
                out << "[";
                if (l->GetStartCoord()) end(l->GetStartCoord());
                if (l->GetEndCoord()) {
                    out << "..";
                    end(l->GetEndCoord());
                }
                out << "]";
            }
        } else if (t->IsValueToken()) {
            auto* v = static_cast<DValueToken*>(t);
            out << "=" << (t->GetType() == KPL_INT ? static_cast<double>(v->GetShortVal()) : v->GetFloatVal());
        } else if (t->IsStringToken()) {
            out << "'" << ssmod::DStringToUtf8(static_cast<DStringToken*>(t)->GetString()) << "'";
        } else if (t->IsFunctionToken()) {
            out << "(" << static_cast<DFunctionToken*>(t)->GetNumArgs() << ")";
        }
        out << " ";
    }
    return out.str();
}

// Reads xls bytes into a new workbook and a collecting sink.
struct XlsRead {
    DWorkbook workbook;
    ssmodtest::CollectingSink sink;
    ssmod::ReadResult result;
    explicit XlsRead(const std::string& bytes, const std::string& name = "test.xls") {
        ssmod::ReadOptions options;
        options.name = name;
        result = ssmod::ReadXls(bytes, options, workbook, sink);
    }
};

}  // namespace xlstest

#endif  // SSMOD_TESTS_XLSTESTSUPPORT_H
