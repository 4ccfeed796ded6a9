// The text-attribute format record: size, underline, style flags, colour and font reference.
#ifndef SSMODEL_FORMAT_DTEXTATTR_H
#define SSMODEL_FORMAT_DTEXTATTR_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "format/DColor.h"
#include "format/DFormat.h"
#include "foundation/DTwip.h"
#include "mapping/DRelationalDB.h"

// How the characters of a text look, as a format record: size, underline kind, style flags,
// an owned text colour and the index of a font record in the style manager's font list.
class SSMODEL_API DTextAttr : public DFormat {
public:
    // Underline kinds, shared with separately built modules.
    enum Underline {
        NONE = 0,
        SINGLE = 1,
        DOUBLE = 2,
        SINGLE_ACCOUNTING = 3,
        DOUBLE_ACCOUNTING = 4,
        WIDE_UNDERLINE = 5
    };
    // Bits of the text flag word.
    enum TextFlag {
        BOLD = 0x01,
        ITALIC = 0x02,
        STRIKETHROUGH = 0x04,
        SUPERSCRIPT = 0x08,  // excludes SUBSCRIPT
        SUBSCRIPT = 0x10,    // excludes SUPERSCRIPT
        OUTLINE = 0x20,
        SHADOW = 0x40
    };

    // No flags, size 8 points, underline NONE, no colour, font -1 (none), empty format part.
    DTextAttr();
    // A deep copy: the format part, the fields, and a copy of the colour.
    DTextAttr(const DTextAttr& other);
    // Makes this record a deep copy of other (a copy of its colour, or no colour).
    DTextAttr& operator=(const DTextAttr& other);
    // Deletes the colour, which releases it from its palette.
    ~DTextAttr() override;

    // Set or clear one flag; each returns 0x00220000. SetSuperscript clears SUBSCRIPT and
    // SetSubscript clears SUPERSCRIPT.
    long SetBold();
    long SetNoBold();
    long SetItalic();
    long SetNoItalic();
    long SetStrikethrough();
    long SetNoStrikethrough();
    long SetSuperscript();
    long SetNoSuperscript();
    long SetSubscript();
    long SetNoSubscript();
    long SetOutline();
    long SetNoOutline();
    long SetShadow();
    long SetNoShadow();
    // Return whether one flag is set.
    bool IsBold() const;
    bool IsItalic() const;
    bool IsStrikethrough() const;
    bool IsSuperscript() const;
    bool IsSubscript() const;
    bool IsOutline() const;
    bool IsShadow() const;

    // Returns true when the underline kind is not NONE.
    bool IsUnderline() const;
    // Stores the underline kind unchecked; returns 0x00220000.
    long SetUnderline(long underline);
    // Returns the stored underline kind.
    long GetUnderline() const;
    // Returns db's GetRelatedID of the underline kind (the writer-supported kind); -1 for a null db.
    long GetUnderline(DRelationalDB* db) const;

    // Copies the size, a negative size becoming 0 twips; null changes nothing. Returns 0x00220000.
    long SetSize(const DTwip* size);
    // Returns the embedded size; the record keeps ownership.
    DTwip* GetSize();
    // Returns the embedded size, read-only.
    const DTwip* GetSize() const;

    // Makes the owned colour (created when absent) a copy of color, registering it with color's
    // palette; null changes nothing. Returns 0x00220000.
    long SetColor(const DColor* color);
    // Returns the text colour, or null when none was given; the record keeps ownership.
    DColor* GetColor();
    // Returns the text colour, or null when none was given.
    const DColor* GetColor() const;

    // Stores the index of the font record in the font list (-1 for none); returns 0x00220000.
    long SetFont(long font);
    // Returns the font index, -1 when none is set.
    long GetFont() const;

    // Returns true when other is a text attribute with equal flags (the whole word), size,
    // underline and font and a matching colour, this record's colour being the receiver of
    // DColor::IsEqual. False for null or a record of another kind.
    bool IsEqual(const DFormat* other) override;
    // Writes the banner, size, underline, flags, colour, font, the ID list and the closing banner.
    void DumpData(std::ofstream& out, long depth, char* indent) override;
    // Returns a new record, owned by the caller, that is a copy of this one.
    DTextAttr* Clone() const override;
    // Copies flags, size, underline, font, the colour when source has one, and the format
    // part; returns 0x00220000. A null source, or a record of another kind, changes nothing.
    long Copy(const DFormat* source) override;

    // Fills the underline database: last ID 5, default NONE, the fallbacks of kinds 1 to 5
    // (doubles to DOUBLE, singles to SINGLE), all supported.
    // Returns 0x00220000; refuses a null db with 0x00220401 (SSR_NULL_ARG).
    static long SetUpRelationalDB(DRelationalDB* db);

protected:
    // Hash keys that follow IsEqual, for the format list's index (DFormat::GetEqualityKey).
    bool GetEqualityKey(EqualityKey* key) const override;

private:
    long SetFlag(unsigned long flag);
    long ClearFlag(unsigned long flag);
    bool HasFlag(unsigned long flag) const;

    unsigned long flags_;
    DTwip size_;
    long underline_;
    std::unique_ptr<DColor> color_;
    long font_;
};

#endif  // SSMODEL_FORMAT_DTEXTATTR_H
