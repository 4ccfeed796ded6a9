// Lengths in twips and their unit conversions.
#include "foundation/DTwip.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "SSStatus.h"

namespace {

// Factors from a unit to twips.
constexpr double kTwipsPerPoint = 20.0;
constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerChar = 144.0;
constexpr double kTwipsPerCM = 567.0;

// Reverse factors, applied by multiplication (never by division).
constexpr double kPointsPerTwip = 0.05;
// Rounded reciprocals of the factors above: 1/1440 here, then 1/144 and 1/567. A round trip also
// loses the fraction of a twip that ToTwips cuts off: 1.26 cm gives 714.42, is stored as 714 and
// reads back as about 1.2593 cm.
constexpr double kInchesPerTwip = 0.0006944444444444445;
constexpr double kCharsPerTwip = 0.006944444444444444;
constexpr double kCMsPerTwip = 0.001763668430335097;

// Shares its number with a length of minus one twip, so the two cannot be told apart. The unit
// getters do not test for it: an undefined length reads as -0.05 points.
constexpr long kUndefined = -1;

// A value kept as a 32-bit pattern, as the model's lengths are.
long To32(long v) { return static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v))); }

// The product v * factor truncated toward zero, saturated to the 32-bit range; NaN gives -1.
long ToTwips(double v, double factor) {
    const double product = v * factor;
    // Must come before the range tests: NaN fails both comparisons and would reach the cast, which
    // has no defined result for it.
    if (std::isnan(product)) return kUndefined;
    const double truncated = std::trunc(product);
    // Tested while still a double, because casting a value outside the range of long is undefined.
    // Infinities end here and at the lower limit.
    if (truncated >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<long>(truncated);
}

double FromTwips(long t, double factor) { return static_cast<double>(t) * factor; }

}  // namespace

DTwip::DTwip() : twips(kUndefined) {}

DTwip::DTwip(long value) : twips(kUndefined) { SetTwips(value); }

DTwip::~DTwip() = default;

DTwip& DTwip::operator=(const DTwip& other) {
    twips = other.twips;
    return *this;
}

// A null source leaves the length as it was and still reports SS_OK.
long DTwip::Copy(const DTwip* other) {
    if (other != nullptr) twips = other->twips;
    return SS_OK;
}

// Wraps where ToTwips saturates: with a 64-bit long, 4294967301 is stored as 5. Values from the
// unit setters already fit, so they pass unchanged.
long DTwip::SetTwips(long value) {
    twips = To32(value);
    return SS_OK;
}

long DTwip::GetTwips() const { return twips; }

long DTwip::SetPoints(double v) { return SetTwips(PointsToTwips(v)); }
long DTwip::SetInches(double v) { return SetTwips(InchesToTwips(v)); }
long DTwip::SetChars(double v) { return SetTwips(CharsToTwips(v)); }
long DTwip::SetCM(double v) { return SetTwips(CMsToTwips(v)); }

double DTwip::GetPoints() const { return TwipsToPoints(twips); }
double DTwip::GetInches() const { return TwipsToInches(twips); }
double DTwip::GetChars() const { return TwipsToChars(twips); }
double DTwip::GetCM() const { return TwipsToCMs(twips); }

void DTwip::DumpData(std::ofstream& out, long /*depth*/, char* /*indent*/) const {
    if (twips != kUndefined) {
        out << twips << " twips";
    } else {
        out << "UNDEFINED";
    }
}

long DTwip::PointsToTwips(double v) { return ToTwips(v, kTwipsPerPoint); }
long DTwip::InchesToTwips(double v) { return ToTwips(v, kTwipsPerInch); }
long DTwip::CharsToTwips(double v) { return ToTwips(v, kTwipsPerChar); }
long DTwip::CMsToTwips(double v) { return ToTwips(v, kTwipsPerCM); }

double DTwip::TwipsToPoints(long t) { return FromTwips(t, kPointsPerTwip); }
double DTwip::TwipsToInches(long t) { return FromTwips(t, kInchesPerTwip); }
double DTwip::TwipsToChars(long t) { return FromTwips(t, kCharsPerTwip); }
double DTwip::TwipsToCMs(long t) { return FromTwips(t, kCMsPerTwip); }
