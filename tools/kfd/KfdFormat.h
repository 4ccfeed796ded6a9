// The font resource file and its plain-text listing, as the kfd tool reads and writes them.
// A listing has one font a line: family, character set, platform, Macintosh ID, then the
// font's names in double quotes; '#' starts a comment, blank lines are allowed.
#ifndef SSMODEL_TOOLS_KFD_KFDFORMAT_H
#define SSMODEL_TOOLS_KFD_KFDFORMAT_H

#include <istream>
#include <string>
#include <vector>

namespace kfd {

// One font record: the codes as the file stores them, and the names in file order.
struct FontEntry {
    long family = 0;     // signed 16-bit; 1 to 6 are DONTCARE to SWISS
    long charSet = 2;    // unsigned 16-bit; 1 ASCII, 2 ANSI, 3 WIN, 4 MAC, 5 SYMBOL, 6 OEM
    long platform = 1;   // unsigned 16-bit; 1 INDEPENDENT, 2 MACINTOSH, 3 WINDOWS, 5 DOS
    long macID = -1;     // signed 16-bit; -1 when unknown
    std::vector<std::string> names;
};

// Room for the names of one record, their terminators included.
constexpr long kNameAreaSize = 256;
// The most fonts a file can hold (its font count is a signed 16-bit value).
constexpr long kMaxFonts = 32767;

// Reads a listing into fonts. Every bad line adds "source:line: message" to errors; the
// result is true when there was none.
bool ParseListing(std::istream& in, const std::string& source, std::vector<FontEntry>& fonts,
                  std::vector<std::string>& errors);

// The bytes of a font resource file holding fonts (which ParseListing has checked).
std::string EncodeFontFile(const std::vector<FontEntry>& fonts);

// Reads the bytes of a font resource file into fonts, checking every count and size against
// the bytes present; false with a message in error for a file outside the format.
bool DecodeFontFile(const std::string& bytes, std::vector<FontEntry>& fonts, std::string& error);

// The listing of fonts, one canonical line per font; false with a message in error when a
// name holds a character a listing cannot write.
bool FormatListing(const std::vector<FontEntry>& fonts, std::string& text, std::string& error);

}  // namespace kfd

#endif  // SSMODEL_TOOLS_KFD_KFDFORMAT_H
