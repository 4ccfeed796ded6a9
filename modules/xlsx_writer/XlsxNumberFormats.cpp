#include "xlsx_writer/XlsxNumberFormats.h"

#include "SSStatus.h"
#include "common/BuiltInNumberFormats.h"
#include "numfmt/DNumFmt.h"
#include "numfmt/DNumFmtMapper.h"
#include "xlsx_writer/XlsxExplain.h"

namespace ssxlsx {


const char* XlsxNumberFormats::BuiltInString(long id) { return ssmod::BuiltInFormatCode(id); }

long XlsxNumberFormats::Declare(DNumFmtMapper* mapper) {
    if (mapper == nullptr) return SSR_NULL_ARG;
    std::size_t count = 0;
    const ssmod::BuiltInFormatRow* rows = ssmod::BuiltInFormatRows(&count);
    for (std::size_t i = 0; i < count; ++i) mapper->AddWriterSupportedNumFmt(std::string(rows[i].code), rows[i].id);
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
