// The value syntaxes of OpenDocument attributes: numbers, counts, ISO 8601 dates and
// durations, lengths and colours. Nothing here allocates or throws.
#ifndef SSMOD_ODS_READER_ODSVALUES_H
#define SSMOD_ODS_READER_ODSVALUES_H

#include <string_view>

namespace ssods {

// A decimal number (leading and trailing blanks allowed); false for anything else, or for a
// value that is not finite.
bool ParseDouble(std::string_view s, double& out);
// A repeat or span count: a positive whole number, clamped to `max`; 1 when absent or bad.
long ParseCount(std::string_view s, long max);
// A whole number; false for anything else (or a value beyond +-2^31).
bool ParseLong(std::string_view s, long& out);

// Days since 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(long y, long m, long d);
// An ISO 8601 date "[-]YYYY-MM-DD" with an optional time "THH:MM:SS[.fff]" and zone (the zone
// is not applied: the date stays the calendar date the file shows), as a serial number counted
// from the day `originDays` (a DaysFromCivil value). False when malformed or out of range.
bool ParseIsoDate(std::string_view s, long originDays, double& serial);
// The date part alone: year, month and day of "[-]YYYY-MM-DD..."; false when malformed.
bool ParseIsoDay(std::string_view s, long& y, long& m, long& d);
// An ISO 8601 duration "[-]P[nD][T[nH][nM][n[.n]S]]" in days (weeks "nW" too); years and
// months have no fixed length and are refused. False when malformed.
bool ParseDuration(std::string_view s, double& days);
// A length with its unit (in, cm, mm, pt, pc, px) in twips, rounded; -1 when malformed,
// negative or beyond 2^31 twips.
long LengthToTwips(std::string_view s);
// A colour "#rrggbb"; false for anything else ("transparent" included).
bool ParseColor(std::string_view s, unsigned long& rgb);
// A percentage "nn%" as a number; false when malformed.
bool ParsePercent(std::string_view s, double& out);

}  // namespace ssods

#endif  // SSMOD_ODS_READER_ODSVALUES_H
