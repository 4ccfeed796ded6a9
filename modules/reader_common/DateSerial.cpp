// Date arithmetic of the readers.
#include "reader_common/DateSerial.h"

namespace ssmod {

long DaysFromCivil(long y, long m, long d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

double SerialOf(long year, long month, long day, long hour, long minute, double second) {
    const long origin = DaysFromCivil(1899, 12, 30);
    return static_cast<double>(DaysFromCivil(year, month, day) - origin) +
           (static_cast<double>(hour) * 3600.0 + static_cast<double>(minute) * 60.0 + second) / 86400.0;
}

namespace {

// Exactly `n` digits at `pos` as a number; false when they are not there.
bool Digits(std::string_view s, size_t& pos, size_t n, long& out) {
    if (pos + n > s.size()) return false;
    long v = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    pos += n;
    out = v;
    return true;
}

bool Time(std::string_view s, size_t& pos, long& h, long& mi, double& sec) {
    if (!Digits(s, pos, 2, h) || pos >= s.size() || s[pos] != ':') return false;
    ++pos;
    if (!Digits(s, pos, 2, mi)) return false;
    long whole = 0;
    double fraction = 0;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!Digits(s, pos, 2, whole)) return false;
        if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
            ++pos;
            double scale = 0.1;
            size_t start = pos;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                fraction += (s[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start) return false;
        }
    }
    sec = static_cast<double>(whole) + fraction;
    // 24:00:00 is the end of a day.
    return (h < 24 || (h == 24 && mi == 0 && sec == 0)) && mi < 60 && sec < 61;
}

// A zone designator ("Z", "+hh:mm", "-hhmm") or nothing up to the end.
bool ZoneToEnd(std::string_view s, size_t pos) {
    if (pos == s.size()) return true;
    if (s[pos] == 'Z') return pos + 1 == s.size();
    if (s[pos] != '+' && s[pos] != '-') return false;
    ++pos;
    long hh = 0, mm = 0;
    if (!Digits(s, pos, 2, hh)) return false;
    if (pos < s.size() && s[pos] == ':') ++pos;
    if (pos < s.size() && !Digits(s, pos, 2, mm)) return false;
    return pos == s.size() && hh < 24 && mm < 60;
}

}  // namespace

bool ParseIsoDateTime(std::string_view s, double& serial) {
    size_t pos = 0;
    long h = 0, mi = 0;
    double sec = 0;
    if (s.size() >= 3 && s[2] == ':') {
        if (!Time(s, pos, h, mi, sec) || !ZoneToEnd(s, pos)) return false;
        serial = (static_cast<double>(h) * 3600.0 + static_cast<double>(mi) * 60.0 + sec) / 86400.0;
        return true;
    }
    long y = 0, m = 0, d = 0;
    if (!Digits(s, pos, 4, y) || pos >= s.size() || s[pos] != '-') return false;
    ++pos;
    if (!Digits(s, pos, 2, m) || pos >= s.size() || s[pos] != '-') return false;
    ++pos;
    if (!Digits(s, pos, 2, d)) return false;
    static const long kDaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDaysIn[m - 1]) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap) return false;
    if (pos < s.size() && (s[pos] == 'T' || s[pos] == ' ')) {
        ++pos;
        if (!Time(s, pos, h, mi, sec)) return false;
    }
    if (!ZoneToEnd(s, pos)) return false;
    serial = SerialOf(y, m, d, h, mi, sec);
    return true;
}

}  // namespace ssmod
