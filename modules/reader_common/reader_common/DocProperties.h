// Document properties (title, subject, author, keywords, description, last author) read from
// a package's property part into the workbook's DDocInfo.
#ifndef SSMOD_READER_COMMON_DOCPROPERTIES_H
#define SSMOD_READER_COMMON_DOCPROPERTIES_H

namespace sspkg {
class ByteSource;
}
class DWorkbook;

namespace ssmod {

// The property parts the readers know.
enum class PropertyPart {
    OOXML_CORE,  // the core-properties part of an Open Packaging package (xlsx, xlsb)
    ODF_META     // meta.xml of an OpenDocument package
};

// Fills the workbook's document info from `part`. Properties the part does not carry stay
// unset. Returns false, and changes nothing, when the part holds none of them or is not
// well-formed XML; a damaged property part is no reason to refuse a file.
bool ReadDocProperties(sspkg::ByteSource& part, PropertyPart kind, DWorkbook& workbook);

}  // namespace ssmod

#endif  // SSMOD_READER_COMMON_DOCPROPERTIES_H
