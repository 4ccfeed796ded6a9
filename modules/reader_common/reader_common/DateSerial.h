// Date serials as the model keeps them: days counted from 1899-12-30, the fraction the time
// of day. Readers of files that count from another origin convert through these helpers, so
// a date stays the same calendar date in every output.
#ifndef SSMOD_READER_COMMON_DATESERIAL_H
#define SSMOD_READER_COMMON_DATESERIAL_H

#include <string_view>

namespace ssmod {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12, day 1..31).
long DaysFromCivil(long year, long month, long day);

// Days from the model's origin (1899-12-30) to 1904-01-01, the origin of the 1904 date system:
// a serial of that system plus this is the model's serial of the same date.
constexpr double kDays1904To1900 = 1462.0;

// The model's serial of a date and time of day.
double SerialOf(long year, long month, long day, long hour, long minute, double second);

// The model's serial of an ISO 8601 date, time or date-time ("2024-02-29", "2024-02-29T13:45:00",
// "13:45:30.5", a trailing "Z" or zone offset ignored); false for anything else or a date out of
// range (years 1..9999, a day the month has not).
bool ParseIsoDateTime(std::string_view text, double& serial);

}  // namespace ssmod

#endif  // SSMOD_READER_COMMON_DATESERIAL_H
