// DRelationalFontDB: the font database, a relational ID database whose IDs are fonts, filled
// from the font resource file "KPL.kfd" in the working directory (or one built-in font).
#ifndef SSMODEL_MAPPING_DRELATIONALFONTDB_H
#define SSMODEL_MAPPING_DRELATIONALFONTDB_H

#include <istream>
#include <map>

#include "SSExport.h"
#include "foundation/DCharMapPkg.h"
#include "foundation/DString.h"
#include "mapping/DFontRelation.h"
#include "mapping/DRelationalDB.h"

// Readers turn names and Macintosh font numbers into font IDs; the writer declares the fonts
// it supports; GetRelatedID then picks a supported font of the same family, platform and
// character set. Every lookup that finds nothing answers font 0.
class SSMODEL_API DRelationalFontDB : public DRelationalDB {
public:
    // Default ID 0; reads "KPL.kfd" from the working directory, or, when it cannot be opened
    // or breaks the format, holds the built-in font "Courier" alone, supported.
    DRelationalFontDB();
    // Releases the name map, then the relational database part.
    ~DRelationalFontDB() override;
    // A deep copy: the copy owns its own table and name map.
    DRelationalFontDB(const DRelationalFontDB& other);
    // Deep assignment.
    DRelationalFontDB& operator=(const DRelationalFontDB& other);

    // The font that carries name (converted to TYPE_WIN_ANSI, matched exactly); the default
    // ID 0 when no font does. The caller's string is not changed.
    long GetFontID(const DString& name) const;
    // The lowest font ID with that Macintosh font number; the default ID 0 when none has it.
    long GetFontID(long macID) const;
    // The first name of font id; an empty string when id has no font.
    DString GetFontName(long id);
    // The relation of the font GetFontID(name) gives; null when the database has no fonts.
    DFontRelation* GetFontRelation(const DString& name) const;
    // The relation of font id, owned by the database; null when id has no font.
    DFontRelation* GetFontRelation(long id) const;

    // The supported font for id: its own answer when it has one, else the first supported
    // font of its family (any for DONTCARE) and character set on its platform, then among
    // the INDEPENDENT fonts; the answer is remembered. The default ID when none qualifies.
    long GetRelatedID(long id);
    // GetRelatedID of the font that carries name.
    long GetRelatedID(const DString& name);
    // The first name of the supported font for id; an empty string when there is none.
    DString GetRelatedName(long id);
    // The first name of the supported font for the font that carries name; empty as above.
    DString GetRelatedName(const DString& name);

    // Marks a font ID supported (as DRelationalDB::WriterSupported).
    using DRelationalDB::WriterSupported;
    // Marks the font that carries name supported; returns 0x00220000. Refuses a null
    // reference with 0x00220401, marking nothing.
    long WriterSupported(const DString& name);
    // Marks every font of platform p supported; returns 0x00220000. Refuses p outside 0 to 3
    // with 0x0022061A.
    long PlatformSupported(long p);
    // Forgets every supported font, then supports the MACINTOSH and INDEPENDENT fonts;
    // returns 0x00220000.
    long MacFontsSupported();
    // Forgets every supported font, then supports the WINDOWS and INDEPENDENT fonts;
    // returns 0x00220000.
    long WinFontsSupported();

private:
    struct kplFont;

    static short GetWord(std::istream& in);
    static long GetLong(std::istream& in);
    static void GetString(std::istream& in, unsigned char* const buf, long n);
    long ReadInFontResource();
    long EnterFontData(kplFont* records, long count);
    long RecognizeFontNames(DString* names, unsigned char* const data, long count);
    void BuildBuiltInFont();

    std::map<DString, long> nameMap_;
    // Brings names into TYPE_WIN_ANSI before lookup; its source type follows each name.
    mutable DCharMapPkg namePkg_;
};

#endif  // SSMODEL_MAPPING_DRELATIONALFONTDB_H
