// Document properties (title, subject, author, keywords, description, last author), which
// liborcus's importers do not deliver, read from the file's own property part.
#ifndef SSMOD_ORCUS_READER_DOCPROPERTIES_H
#define SSMOD_ORCUS_READER_DOCPROPERTIES_H

#include <string>

class DWorkbook;

namespace ssmod {

// Where a format keeps its properties.
enum class PropertySource {
    XLSX_CORE,  // docProps/core.xml in the zip container
    ODS_META,   // meta.xml in the zip container
    XML_INLINE  // the DocumentProperties element of SpreadsheetML
};

// Fills the workbook's DDocInfo from the property part of `data`, a whole file already
// checked as a sound container. Properties the file does not carry stay unset; the
// document info is created only when at least one is found. A damaged or missing part
// is no error (false is returned, nothing is changed); never throws.
bool ReadDocProperties(const std::string& data, PropertySource source, DWorkbook& workbook);

}  // namespace ssmod

#endif  // SSMOD_ORCUS_READER_DOCPROPERTIES_H
