// The font format record: a typeface named through the workbook's font database.
#ifndef SSMODEL_FORMAT_DFONT_H
#define SSMODEL_FORMAT_DFONT_H

#include <fstream>

#include "SSExport.h"
#include "format/DFormat.h"
#include "foundation/DString.h"
#include "mapping/DFontRelation.h"
#include "mapping/DRelationalFontDB.h"

// A typeface as a format record: the ID of a font in the font database, -1 while unset (then
// read as the database's default font). Deduplicated in the style manager's font list.
class SSMODEL_API DFont : public DFormat {
public:
    // Font ID -1 (not set), empty format part.
    DFont();
    // A copy of the format part and the font ID.
    DFont(const DFont& other);
    // Makes this font a copy of other's format part and font ID.
    DFont& operator=(const DFont& other);
    ~DFont() override;

    // Sets the font ID to db's GetFontID of name (its default font for an unknown name).
    // Returns 0; refuses a null db with 0x00220401 (SSR_NULL_ARG) and changes nothing.
    long SetFont(const DString& name, DRelationalFontDB* db);
    // Sets the font ID to db's GetFontID of a Macintosh font ID (its default for an unknown one).
    // Returns 0; refuses a null db with 0x00220401 (SSR_NULL_ARG) and changes nothing.
    long SetFont(long macID, DRelationalFontDB* db);
    // Makes db's default font the font that db gives for name. Returns 0; 0x00220401 for a null db.
    static long SetDefaultFont(const DString& name, DRelationalFontDB* db);
    // Makes db's default font the font with that Macintosh ID. Returns 0; 0x00220401 for a null db.
    static long SetDefaultFont(long macID, DRelationalFontDB* db);

    // Returns the stored font ID, -1 while it is not set.
    long GetFontID() const;
    // Returns the name of the writer-supported font related to this one (db's GetRelatedName);
    // an unset ID first becomes db's default ID. An empty string for a null db.
    DString GetName(DRelationalFontDB* db);
    // Returns the Macintosh ID of the writer-supported font related to this one, 0 when db has
    // no relation for it; returns 0x00220401 (SSR_NULL_ARG) as the value for a null db.
    long GetMacID(DRelationalFontDB* db);
    // Returns db's relation for this font ID (not the related one); an unset ID first becomes
    // db's default ID. Null for a null db or when db has no relation; db keeps ownership.
    DFontRelation* GetFontRelation(DRelationalFontDB* db);

    // Returns true when other is a font with the same font ID; false for null or another kind.
    bool IsEqual(const DFormat* other) override;
    // Writes the banner, the font ID line, the ID list and the closing banner.
    void DumpData(std::ofstream& out, long depth, char* indent) override;
    // Returns a new font, owned by the caller, that is a copy of this one.
    DFont* Clone() const override;
    // Copies the font ID and the format part; returns 0x00220000.
    // Refuses a null source, or a record of another kind, with 0x00220401 and changes nothing.
    long Copy(const DFormat* source) override;

protected:
    // Hash keys that follow IsEqual, for the format list's index (DFormat::GetEqualityKey).
    bool GetEqualityKey(EqualityKey* key) const override;

private:
    long fontID_;
};

#endif  // SSMODEL_FORMAT_DFONT_H
