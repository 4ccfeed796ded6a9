#include "xlsx_writer/XlsxNumberFormats.h"

#include "SSStatus.h"
#include "numfmt/DNumFmt.h"
#include "numfmt/DNumFmtMapper.h"
#include "xlsx_writer/XlsxExplain.h"

namespace ssxlsx {

namespace {

struct BuiltIn {
    long id;
    const char* format;
};

// The built-in number formats of xlsx (the locale-independent ones), one row per ID.
const BuiltIn kBuiltIns[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/?\?"},
    {14, "mm-dd-yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mmss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};

}  // namespace

const char* XlsxNumberFormats::BuiltInString(long id) {
    for (const BuiltIn& b : kBuiltIns) {
        if (b.id == id) return b.format;
    }
    return nullptr;
}

long XlsxNumberFormats::Declare(DNumFmtMapper* mapper) {
    if (mapper == nullptr) return SSR_NULL_ARG;
    for (const BuiltIn& b : kBuiltIns) mapper->AddWriterSupportedNumFmt(std::string(b.format), b.id);
    return SS_OK;
}

XlsxNumFmtChoice XlsxNumberFormats::Choose(DNumFmtMapper* mapper, const DNumFmt* format) {
    XlsxNumFmtChoice choice;
    if (mapper == nullptr || format == nullptr) return choice;
    const std::string& source = format->GetNumberFormatA();
    if (source.empty()) return choice;
    auto found = chosen_.find(source);
    if (found != chosen_.end()) return found->second;

    const DNumFmt& mapped = mapper->MapNumberFormat(*format);
    if (mapped.GetNumberFormatA() == source) {
        choice.id = mapper->MapNumberFormatID(*format);
        if (explain_ != nullptr) explain_->NumberFormatBuiltIn();
    } else if (source.size() <= kMaxCustomLength) {
        choice.builtIn = false;
        choice.custom = source;
        if (explain_ != nullptr) explain_->NumberFormatCustom();
    } else {
        choice.id = mapper->MapNumberFormatID(*format);
        if (explain_ != nullptr) explain_->NumberFormatReplaced(source, mapped.GetNumberFormatA());
    }
    chosen_.emplace(source, choice);
    return choice;
}

}  // namespace ssxlsx
