// DString: the library's string, a text together with the character set it is encoded in.
// A value type: it converts itself in place between string types through DCharMapPkg.
#ifndef SSMODEL_FOUNDATION_DSTRING_H
#define SSMODEL_FOUNDATION_DSTRING_H

#include <iosfwd>
#include <string>

#include "SSExport.h"

class DCharMapPkg;

// The string types: the character set a DString's text is held in. TYPE_UNICODE text lives in
// the wide buffer (16-bit units), every other type in the narrow buffer (bytes).
enum StringType {
    TYPE_UNICODE = 0,    // 16-bit Unicode code units
    TYPE_WIN_ANSI = 1,   // Windows ANSI (code page 1252)
    TYPE_MAC_ANSI = 2,   // Macintosh character set
    TYPE_CP437 = 3,      // DOS code page 437
    TYPE_CP850 = 4,      // DOS code page 850
    TYPE_LMBCS = 5,      // LMBCS
    TYPE_SHIFT_JIS = 6   // Shift-JIS (code page 932), one or two bytes per character
};

// A text with its string type (default TYPE_WIN_ANSI), held in a narrow or a wide buffer.
// Same-type operators compare buffers; IsEqual, += and the Get/SetType forms convert.
class SSMODEL_API DString {
public:
    // Empty text of type TYPE_WIN_ANSI.
    DString();
    // TYPE_WIN_ANSI text: the bytes of `s` up to its NUL (empty for a null `s`).
    DString(const char* s);
    // TYPE_UNICODE text: the units of `s` up to its 0 unit (empty for a null `s`).
    DString(const unsigned short* s);
    // TYPE_WIN_ANSI text: all bytes of `s`.
    DString(std::string s);
    // The other string's type and the buffer that type names; the other buffer starts empty.
    DString(const DString& other);
    // Releases both buffers.
    ~DString();

    // Takes the other's type and authoritative buffer, empties the other buffer; returns *this.
    DString& operator=(const DString& other);
    // TYPE_WIN_ANSI text `s`, wide buffer emptied; a null `s` changes nothing. Returns *this.
    DString& operator=(const char* s);
    // TYPE_UNICODE text `s`, narrow buffer emptied; a null `s` changes nothing. Returns *this.
    DString& operator=(const unsigned short* s);
    // TYPE_WIN_ANSI text `s`, wide buffer emptied; an empty `s` changes nothing. Returns *this.
    DString& operator=(std::string s);

    // Appends `other` converted to this string's type (the type stays); returns *this.
    DString& operator+=(const DString& other);
    // Appends `s` read as TYPE_WIN_ANSI text; a null `s` changes nothing. Returns *this.
    DString& operator+=(const char* s);
    // Appends `s` read as TYPE_UNICODE text; a null `s` changes nothing. Returns *this.
    DString& operator+=(const unsigned short* s);
    // Appends `s` read as TYPE_WIN_ANSI text; an empty `s` changes nothing. Returns *this.
    DString& operator+=(std::string s);

    // True for the same type and the same authoritative text; never converts.
    bool operator==(const DString& other) const;
    // True when the types or the authoritative texts differ.
    bool operator!=(const DString& other) const;
    // Lexicographic order (unsigned units) within one type; false when the types differ.
    bool operator<(const DString& other) const;
    // Reversed lexicographic order within one type; false when the types differ.
    bool operator>(const DString& other) const;
    // True when `other`, converted to this string's type, has the same text.
    bool IsEqual(const DString& other);

    // The string type.
    long GetType() const;
    // Narrow text `s` of type 1 to 6; returns 0, 0x80220401 for a null `s`, 0x80220618 for any
    // other type (string unchanged in both error cases). The wide buffer is left alone.
    long SetString(const char* s, long type);
    // Wide text `s` of TYPE_UNICODE; returns 0, 0x80220401 for a null `s`, 0x80220618 for any
    // other type (string unchanged in both error cases). The narrow buffer is left alone.
    long SetWideString(const unsigned short* s, long type);
    // The narrow buffer, whatever the type; never null.
    const char* GetString() const;
    // The wide buffer, whatever the type; never null.
    const unsigned short* GetWideString() const;
    // Converts the string in place to `type`, then returns the narrow buffer (empty when
    // `type` is TYPE_UNICODE, whose text is in the wide buffer).
    const char* GetString(long type);
    // Converts the string in place to `type`, then returns the wide buffer (empty unless
    // `type` is TYPE_UNICODE).
    const unsigned short* GetWideString(long type);
    // As GetString(long) to the package's destination type through `pkg`, whose source type
    // is set to this string's type; a null `pkg` converts nothing.
    const char* GetString(DCharMapPkg* pkg);
    // As GetWideString(long) to the package's destination type through `pkg`, whose source
    // type is set to this string's type; a null `pkg` converts nothing.
    const unsigned short* GetWideString(DCharMapPkg* pkg);
    // Converts the string in place to `type`; returns 0. A failed conversion leaves it empty.
    long SetType(long type);
    // Converts the string in place to the package's destination type; returns 0, or
    // 0x80220401 for a null `pkg`.
    long SetType(DCharMapPkg* pkg);
    // The number of characters: 16-bit units, Shift-JIS characters (-1 for text invalid in
    // code page 932) or bytes, by type.
    long GetNumberOfChars();
    // The number of bytes of the text, terminator not counted (two per unit for TYPE_UNICODE).
    long GetNumberOfBytes();
    // Empties the authoritative buffer; the type stays.
    void Empty();

    // The character at `pos` (unit, Shift-JIS character code or unsigned byte); 0 past the end.
    unsigned short GetAt(unsigned long pos);
    // Overwrites the character at `pos` with the one-byte character `c`; not for TYPE_UNICODE.
    void SetAt(unsigned long pos, char c);
    // Overwrites the character at `pos` with the unit or two-byte character `c`; for
    // TYPE_UNICODE and TYPE_SHIFT_JIS only.
    void SetAt(unsigned long pos, unsigned short c);
    // Replaces every one-byte character `oldc` by `newc`; returns the count (0 for TYPE_UNICODE).
    long Replace(char oldc, char newc);
    // Replaces every unit / two-byte character `oldc` by `newc`; returns the count (0 for
    // one-byte types).
    long Replace(unsigned short oldc, unsigned short newc);
    // Shift-JIS: replaces every one-byte character `oldc` by the two-byte `newc`; returns the
    // count (0 for other types).
    long Replace(char oldc, unsigned short newc);
    // Shift-JIS: replaces every two-byte character `oldc` by the byte `newc`; returns the
    // count (0 for other types).
    long Replace(unsigned short oldc, char newc);
    // Replaces every one-byte character `oldc` by the `n` bytes at `s` (nothing for n <= 0);
    // returns the count (0 for TYPE_UNICODE, or a null `s` with n > 0).
    long Replace(char oldc, char* s, long n);
    // TYPE_UNICODE: replaces every unit `oldc` by the `n` units at `s`; returns the count
    // (0 for other types, or a null `s` with n > 0).
    long Replace(unsigned short oldc, unsigned short* s, long n);
    // Shift-JIS: replaces every two-byte character `oldc` by the `n` bytes at `s`; returns the
    // count (0 for other types, or a null `s` with n > 0).
    long Replace(unsigned short oldc, char* s, long n);
    // Removes every one-byte character `c`; returns the count (0 for TYPE_UNICODE).
    long Remove(char c);
    // Removes every unit / two-byte character `c`; returns the count (0 for one-byte types).
    long Remove(unsigned short c);
    // Deletes `count` characters from `pos`; returns the number of characters left (the
    // unchanged count when `pos` is past the end).
    long Delete(unsigned long pos, unsigned long count);

    // Writes the byte count, character count, type and text dump (depth 0: top-level banners).
    void DumpData(std::ofstream& out, long depth, char* indent);
    // Writes the hexadecimal and printable dump of this string's first characters in `text`.
    void DumpString(std::ofstream& out, const char* text, char* indent);
    // Writes the hexadecimal and printable dump of this string's first units in `text`.
    void DumpString(std::ofstream& out, const unsigned short* text, char* indent);

private:
    // Converts in place to a narrow or the wide target through `pkg`.
    void ConvertNarrow(DCharMapPkg& pkg);
    void ConvertWide(DCharMapPkg& pkg);
    // A copy of `other` in this string's type.
    DString ConvertedCopy(const DString& other) const;

    std::string narrow_;
    std::basic_string<unsigned short> wide_;
    long type_;
};

// Writes a DString's text to a narrow stream (TYPE_UNICODE text as Windows ANSI).
SSMODEL_API std::ostream& operator<<(std::ostream& out, const DString& s);

#endif  // SSMODEL_FOUNDATION_DSTRING_H
