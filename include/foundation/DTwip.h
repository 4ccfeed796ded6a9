// DTwip: a length in twips (1/20 point, 1/1440 inch), the library's one unit of length,
// with conversions from and to points, inches, chars (1/10 inch) and centimetres (567 twips).
#ifndef SSMODEL_FOUNDATION_DTWIP_H
#define SSMODEL_FOUNDATION_DTWIP_H

#include <fstream>

#include "SSExport.h"

// A 32-bit count of twips; -1 marks a length that was never set (so -1 twip cannot be held).
// Conversions to twips multiply and truncate toward zero; conversions from twips multiply by
// the reverse factor. Nothing is validated; every setter returns 0x00220000.
class SSMODEL_API DTwip {
public:
    // An undefined length (-1).
    DTwip();
    // A length of `twips`, stored as SetTwips does.
    DTwip(long twips);
    ~DTwip();
    DTwip(const DTwip& other) = default;
    // Copies the value.
    DTwip& operator=(const DTwip& other);

    // Copies other's value; a null other leaves the value. Returns 0x00220000 in both cases.
    long Copy(const DTwip* other);
    // Stores twips unchecked (negatives and -1 included) as a 32-bit value; 0x00220000.
    long SetTwips(long twips);
    // The stored value; -1 when undefined.
    long GetTwips() const;

    // Stores v points (x 20, truncated toward zero); 0x00220000.
    long SetPoints(double v);
    // Stores v inches (x 1440, truncated toward zero); 0x00220000.
    long SetInches(double v);
    // Stores v chars (x 144, truncated toward zero); 0x00220000.
    long SetChars(double v);
    // Stores v centimetres (x 567, truncated toward zero); 0x00220000.
    long SetCM(double v);

    // The value in points; an undefined value converts like -1.
    double GetPoints() const;
    // The value in inches; an undefined value converts like -1.
    double GetInches() const;
    // The value in chars; an undefined value converts like -1.
    double GetChars() const;
    // The value in centimetres; an undefined value converts like -1.
    double GetCM() const;

    // Writes the value and " twips", or "UNDEFINED" for -1; no indent, label or line end.
    void DumpData(std::ofstream& out, long depth, char* indent) const;

    // v points in twips, truncated toward zero. Products beyond the 32-bit range saturate
    // at its limits; a NaN gives -1.
    static long PointsToTwips(double v);
    // v inches in twips, truncated toward zero (saturating as PointsToTwips).
    static long InchesToTwips(double v);
    // v chars in twips, truncated toward zero (saturating as PointsToTwips).
    static long CharsToTwips(double v);
    // v centimetres in twips (567 per cm), truncated toward zero (saturating as PointsToTwips).
    static long CMsToTwips(double v);
    // t twips in points (t x 0.05).
    static double TwipsToPoints(long t);
    // t twips in inches (t x 1/1440 as a double constant).
    static double TwipsToInches(long t);
    // t twips in chars (t x 1/144 as a double constant).
    static double TwipsToChars(long t);
    // t twips in centimetres (t x 1/567 as a double constant).
    static double TwipsToCMs(long t);

private:
    long twips;
};

#endif  // SSMODEL_FOUNDATION_DTWIP_H
