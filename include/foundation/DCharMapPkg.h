// DCharMapPkg: maps a text from a source string type to a destination string type.
// The one place where text changes character set: it calls the text converter of kpllocale.
#ifndef SSMODEL_FOUNDATION_DCHARMAPPKG_H
#define SSMODEL_FOUNDATION_DCHARMAPPKG_H

#include <iosfwd>
#include <string>

#include "SSExport.h"

// A source and a destination string type (TYPE_... values of DString.h) and the mapping
// between them; both types default to TYPE_WIN_ANSI.
class SSMODEL_API DCharMapPkg {
public:
    // A package mapping TYPE_WIN_ANSI to TYPE_WIN_ANSI.
    DCharMapPkg();
    // A package with the other package's two types.
    DCharMapPkg(const DCharMapPkg& other);
    // Does nothing: the package owns nothing.
    ~DCharMapPkg();
    // Copies both types; returns this package.
    DCharMapPkg& operator=(const DCharMapPkg& other);

    // Stores any value as the source type, unchecked; returns 0.
    long SetSrcType(long type);
    // Stores any value as the destination type, unchecked; returns 0.
    long SetDstType(long type);
    // The source type.
    long GetSrcType() const;
    // The destination type.
    long GetDstType() const;

    // Narrow to narrow, from the source type to the destination type. Returns 0; 0x80220401
    // for a null `in` or `out` (nothing touched); 0x8022060A when the converter fails, `out`
    // then empty.
    long MapCharString(std::string* in, std::string* out);
    // Narrow text of the source type to 16-bit Unicode, whatever the destination type;
    // statuses as above.
    long MapCharString(std::string* in, std::basic_string<unsigned short>* out);
    // 16-bit Unicode, whatever the source type, to narrow text of the destination type;
    // statuses as above.
    long MapCharString(std::basic_string<unsigned short>* in, std::string* out);

    // Writes the package's two types as a diagnostic dump (depth 0: top-level banners).
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    long srcType_;
    long dstType_;
};

#endif  // SSMODEL_FOUNDATION_DCHARMAPPKG_H
