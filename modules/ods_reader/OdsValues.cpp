// Parsing of OpenDocument value syntaxes without locale or allocation.
#include "ods_reader/OdsValues.h"

#include <charconv>
#include <cmath>

namespace ssods {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Exactly `n` digits at s[pos...]; advances pos.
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

bool IsLeap(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

long DaysInMonth(long y, long m) {
    static const long kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

bool ParseDouble(std::string_view s, double& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseLong(std::string_view s, long& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v > 2147483647LL || v < -2147483647LL) return false;
    out = static_cast<long>(v);
    return true;
}

long ParseCount(std::string_view s, long max) {
    s = Trim(s);
    if (s.empty()) return 1;
    unsigned long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return 1;
        v = v * 10 + static_cast<unsigned long long>(c - '0');
        if (v > static_cast<unsigned long long>(max)) return max;
    }
    return v < 1 ? 1 : static_cast<long>(v);
}

long DaysFromCivil(long y, long m, long d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool ParseIsoDay(std::string_view s, long& y, long& m, long& d) {
    s = Trim(s);
    size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && s[pos] == '-') {
        negative = true;
        ++pos;
    }
    // Four or more year digits.
    size_t start = pos;
    long year = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 6) {
        year = year * 10 + (s[pos] - '0');
        ++pos;
    }
    if (pos - start < 4 || pos >= s.size() || s[pos] != '-') return false;
    ++pos;
    long month = 0, day = 0;
    if (!Digits(s, pos, 2, month) || pos >= s.size() || s[pos] != '-') return false;
    ++pos;
    if (!Digits(s, pos, 2, day)) return false;
    if (negative) year = -year;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    if (pos != s.size() && s[pos] != 'T' && s[pos] != 'Z' && s[pos] != '+' && s[pos] != '-') return false;
    y = year;
    m = month;
    d = day;
    return true;
}

bool ParseIsoDate(std::string_view s, long originDays, double& serial) {
    s = Trim(s);
    long y = 0, m = 0, d = 0;
    if (!ParseIsoDay(s, y, m, d)) return false;
    double fraction = 0;
    size_t t = s.find('T');
    if (t != std::string_view::npos) {
        size_t pos = t + 1;
        long hh = 0, mm = 0, ss = 0;
        if (!Digits(s, pos, 2, hh) || pos >= s.size() || s[pos] != ':') return false;
        ++pos;
        if (!Digits(s, pos, 2, mm)) return false;
        double sub = 0;
        if (pos < s.size() && s[pos] == ':') {
            ++pos;
            if (!Digits(s, pos, 2, ss)) return false;
            if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
                size_t begin = pos + 1, end = begin;
                double scale = 0.1;
                while (end < s.size() && s[end] >= '0' && s[end] <= '9') {
                    sub += (s[end] - '0') * scale;
                    scale /= 10;
                    ++end;
                }
                if (end == begin) return false;
                pos = end;
            }
        }
        // A zone suffix is accepted and not applied.
        if (pos < s.size()) {
            std::string_view zone = s.substr(pos);
            if (zone != "Z" && !((zone[0] == '+' || zone[0] == '-') && zone.size() >= 3)) return false;
        }
        if (hh > 24 || mm > 59 || ss > 60 || (hh == 24 && (mm != 0 || ss != 0 || sub != 0))) return false;
        fraction = (static_cast<double>(hh) * 3600.0 + static_cast<double>(mm) * 60.0 + static_cast<double>(ss) + sub) /
                   86400.0;
    }
    serial = static_cast<double>(DaysFromCivil(y, m, d) - originDays) + fraction;
    return true;
}

bool ParseDuration(std::string_view s, double& days) {
    s = Trim(s);
    size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && s[pos] == '-') {
        negative = true;
        ++pos;
    }
    if (pos >= s.size() || s[pos] != 'P') return false;
    ++pos;
    bool inTime = false, any = false;
    double total = 0;  // seconds
    // Designators must come in order: W D, then after T: H M S.
    int lastRank = 0;
    while (pos < s.size()) {
        if (s[pos] == 'T') {
            if (inTime) return false;
            inTime = true;
            ++pos;
            if (pos >= s.size()) return false;
            continue;
        }
        size_t begin = pos;
        while (pos < s.size() && ((s[pos] >= '0' && s[pos] <= '9') || s[pos] == '.' || s[pos] == ',')) ++pos;
        if (pos == begin || pos >= s.size() || pos - begin > 30) return false;
        char text[32];
        size_t n = pos - begin;
        for (size_t i = 0; i < n; ++i) text[i] = s[begin + i] == ',' ? '.' : s[begin + i];
        double v = 0;
        auto r = std::from_chars(text, text + n, v);
        if (r.ec != std::errc() || r.ptr != text + n || !std::isfinite(v)) return false;
        char unit = s[pos++];
        int rank = 0;
        double scale = 0;
        if (!inTime) {
            if (unit == 'W') { rank = 1; scale = 7 * 86400.0; }
            else if (unit == 'D') { rank = 2; scale = 86400.0; }
            else return false;  // years and months have no fixed length
        } else {
            if (unit == 'H') { rank = 3; scale = 3600.0; }
            else if (unit == 'M') { rank = 4; scale = 60.0; }
            else if (unit == 'S') { rank = 5; scale = 1.0; }
            else return false;
        }
        if (rank <= lastRank) return false;
        // Only the last component may carry a fraction.
        lastRank = rank;
        total += v * scale;
        any = true;
    }
    if (!any || !std::isfinite(total)) return false;
    days = (negative ? -total : total) / 86400.0;
    return true;
}

long LengthToTwips(std::string_view s) {
    s = Trim(s);
    size_t unit = s.size();
    while (unit > 0 && ((s[unit - 1] >= 'a' && s[unit - 1] <= 'z') || (s[unit - 1] >= 'A' && s[unit - 1] <= 'Z')))
        --unit;
    double v = 0;
    if (!ParseDouble(s.substr(0, unit), v)) return -1;
    std::string_view u = s.substr(unit);
    double twips = 0;
    if (u == "in" || u == "inch") twips = v * 1440.0;
    else if (u == "cm") twips = v * 1440.0 / 2.54;
    else if (u == "mm") twips = v * 144.0 / 2.54;
    else if (u == "pt") twips = v * 20.0;
    else if (u == "pc") twips = v * 240.0;
    else if (u == "px") twips = v * 15.0;
    else return -1;
    if (!std::isfinite(twips) || twips < 0 || twips > 2147483647.0) return -1;
    return static_cast<long>(std::lround(twips));
}

bool ParseColor(std::string_view s, unsigned long& rgb) {
    s = Trim(s);
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned long v = 0;
    for (size_t i = 1; i < 7; ++i) {
        char c = s[i];
        unsigned long d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned long>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<unsigned long>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<unsigned long>(c - 'A' + 10);
        else return false;
        v = (v << 4) | d;
    }
    rgb = v;
    return true;
}

bool ParsePercent(std::string_view s, double& out) {
    s = Trim(s);
    if (s.empty() || s.back() != '%') return false;
    return ParseDouble(s.substr(0, s.size() - 1), out);
}

}  // namespace ssods
