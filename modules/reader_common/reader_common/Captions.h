// Page headers and footers from the codes of the formats: the three parts of a caption as
// token streams of text and field tokens (page number, page count, date, time, file name).
#ifndef SSMOD_READER_COMMON_CAPTIONS_H
#define SSMOD_READER_COMMON_CAPTIONS_H

#include <string_view>

class DCaption;
class DTokenStream;

namespace ssmod {

// Appends UTF-8 text (as one string token; nothing for empty text) to a caption part.
void AppendCaptionText(DTokenStream& part, std::string_view utf8);
// Appends a field token (KPL_PAGE_NUMBER, KPL_NUM_PAGES, KPL_DATE, KPL_TIME, KPL_FILE_NAME).
void AppendCaptionField(DTokenStream& part, long type);
// Fills `caption` from header or footer text in the spreadsheet codes: &L, &C and &R start
// the parts, &P, &N, &D, &T and &F are fields, &A is `sheet`'s name, && an ampersand; codes
// of fonts, sizes and styles are dropped. Text before any part code is the centre part.
void FillSpreadsheetCaption(std::string_view utf8, std::string_view sheet, DCaption& caption);

}  // namespace ssmod

#endif  // SSMOD_READER_COMMON_CAPTIONS_H
