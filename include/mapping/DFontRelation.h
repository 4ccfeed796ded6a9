// DFontRelation: the relation of one font in the font database, with the font's names (the
// first is its display name), platform, character set, family and Macintosh font number.
#ifndef SSMODEL_MAPPING_DFONTRELATION_H
#define SSMODEL_MAPPING_DFONTRELATION_H

#include <cstddef>
#include <fstream>
#include <memory>

#include "SSExport.h"
#include "foundation/DString.h"
#include "mapping/DRelation.h"

class SSMODEL_API DFontRelation : public DRelation {
public:
    // The platform a font belongs to.
    enum FontPlatform {
        INDEPENDENT = 0,
        MACINTOSH = 1,
        WINDOWS = 2,
        DOS = 3
    };
    // The character set of a font.
    enum FontCharSet {
        ASCII = 0,
        ANSI = 1,
        MAC = 2,
        WIN = 3,
        OEM = 4,
        SYMBOL = 5
    };
    // The family of a font's typeface; a DONTCARE font accepts any family as fallback.
    enum FontFamily {
        UNKNOWN = 0,
        DONTCARE = 1,
        DECORATIVE = 2,
        MODERN = 3,
        ROMAN = 4,
        SCRIPT = 5,
        SWISS = 6
    };

    // No names, platform INDEPENDENT, character set ANSI, Mac ID -1, family UNKNOWN.
    DFontRelation();
    // Deletes the name array, then the relation part.
    ~DFontRelation() override;
    // A deep copy: the copy owns its own names and cousins.
    DFontRelation(const DFontRelation& other);
    // Deep assignment; assigning a relation to itself leaves it unchanged.
    DFontRelation& operator=(const DFontRelation& other);

    // Stores the platform; returns 0. Refuses a value outside 0 to 3 with 0x0022061A.
    long SetPlatform(long p);
    // Stores the character set; returns 0x00220000. Refuses a value outside 0 to 5 with
    // 0x0022061B.
    long SetCharSet(long c);
    // Stores the family; returns 0x00220000. Refuses a value outside 1 to 6 with 0x00220619
    // (UNKNOWN cannot be set).
    long SetFamily(long f);
    // Stores the Macintosh font number (-1 for unknown); returns 0x00220000.
    long SetMacID(long id);
    // The platform (a FontPlatform).
    long GetPlatform() const;
    // The character set (a FontCharSet).
    long GetCharSet() const;
    // The family (a FontFamily).
    long GetFamily() const;
    // The Macintosh font number, -1 when unknown.
    long GetMacID() const;

    // Replaces the names by copies of names[0..count-1]; returns 0x00220000. Refuses
    // count < 0 (0x0022000D) and null names (0x00220401); the own array changes nothing.
    long SetNames(const DString* names, long count);
    // The name array, owned by the relation; null when there are no names.
    const DString* GetNames() const;
    // The number of names.
    long GetNumNames() const;
    // True when some stored name equals name converted to that name's string type.
    bool HasName(const DString& name) const;
    // A copy of the first name; an empty TYPE_WIN_ANSI string when there is none.
    DString GetName();

    // Copies the relation part, platform, character set, Mac ID, family and names of other;
    // returns 0x00220000. Refuses null with 0x00220401.
    long Copy(const DFontRelation* other);
    // Given a plain DRelation (or a font relation as one), copies the relation part only.
    using DRelation::Copy;
    // A null pointer copies nothing; returns 0x00220401.
    long Copy(std::nullptr_t);
    // A new DFontRelation equal to this one; the caller owns it.
    DRelation* Clone() const override;
    // Writes the relation lines, then the names, platform, character set, family and Mac ID.
    void DumpData(std::ofstream& out, long depth, char* indent) override;

private:
    std::unique_ptr<DString[]> names_;
    long numNames_ = 0;
    long platform_ = INDEPENDENT;
    long charSet_ = ANSI;
    long macID_ = -1;
    long family_ = UNKNOWN;
};

#endif  // SSMODEL_MAPPING_DFONTRELATION_H
