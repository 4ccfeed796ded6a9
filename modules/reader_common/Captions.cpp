// Header and footer codes to caption token streams.
#include "reader_common/Captions.h"

#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DTokenStream.h"
#include "formula/TextUtf8.h"
#include "settings/DCaption.h"

#include <string>

namespace ssmod {

void AppendCaptionText(DTokenStream& part, std::string_view utf8) {
    if (utf8.empty()) return;
    DStringToken t;
    t.SetString(Utf8ToDString(utf8));
    part.PushToken(&t);
}

void AppendCaptionField(DTokenStream& part, long type) {
    DToken t;
    t.SetType(type);
    part.PushToken(&t);
}

void FillSpreadsheetCaption(std::string_view text, std::string_view sheet, DCaption& caption) {
    DTokenStream* part = caption.GetCenterPrintStream();
    std::string run;
    auto flush = [&] {
        AppendCaptionText(*part, run);
        run.clear();
    };
    auto field = [&](long type) {
        flush();
        AppendCaptionField(*part, type);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch != '&' || i + 1 >= text.size()) {
            run.push_back(ch);
            continue;
        }
        char code = text[++i];
        switch (code) {
            case '&': run.push_back('&'); break;
            case 'L': flush(); part = caption.GetLeftPrintStream(); break;
            case 'C': flush(); part = caption.GetCenterPrintStream(); break;
            case 'R': flush(); part = caption.GetRightPrintStream(); break;
            case 'P': field(KPL_PAGE_NUMBER); break;
            case 'N': field(KPL_NUM_PAGES); break;
            case 'D': field(KPL_DATE); break;
            case 'T': field(KPL_TIME); break;
            case 'F': field(KPL_FILE_NAME); break;
            case 'A': run.append(sheet.data(), sheet.size()); break;
            case '"':
                // A font name: "&\"Arial,Bold\"".
                while (i + 1 < text.size() && text[i + 1] != '"') ++i;
                if (i + 1 < text.size()) ++i;
                break;
            default:
                if (static_cast<unsigned char>(code) >= 0x80) {
                    // No code: the ampersand and the character after it are text.
                    run.push_back('&');
                    run.push_back(code);
                    break;
                }
                // A font size (&12) or a style switch (&B, &I, &U ...).
                while (code >= '0' && code <= '9' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') ++i;
                break;
        }
        if (run.size() > 4096) run.resize(4096);
    }
    flush();
}

}  // namespace ssmod
