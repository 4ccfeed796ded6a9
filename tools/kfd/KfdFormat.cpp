// Reading and writing font listings and font resource files.
#include "KfdFormat.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace kfd {
namespace {

// A code and the word a listing uses for it.
struct CodeName {
    // The value stored in the file's 16-bit field.
    long code;
    // Matched without regard to case when a listing is read, and written exactly as given here.
    const char* name;
};

// The family codes of a font record.
const CodeName kFamilies[] = {
    {0, "UNKNOWN"},
    {1, "DONTCARE"},
    {2, "DECORATIVE"},
    {3, "MODERN"},
    {4, "ROMAN"},
    {5, "SCRIPT"},
    {6, "SWISS"},
};

// The character-set codes of a font record.
const CodeName kCharSets[] = {
    {1, "ASCII"},
    {2, "ANSI"},
    {3, "WIN"},
    {4, "MAC"},
    {5, "SYMBOL"},
    {6, "OEM"},
};

// The platform codes of a font record; every code not listed also reads as INDEPENDENT.
const CodeName kPlatforms[] = {
    {1, "INDEPENDENT"},
    {2, "MACINTOSH"},
    {3, "WINDOWS"},
    {5, "DOS"},
};

// Returns null for a code without an entry, which CodeText turns into the plain number.
template <size_t N>
const char* NameOf(const CodeName (&table)[N], long code) {
    for (const CodeName& entry : table) {
        if (entry.code == code) return entry.name;
    }
    return nullptr;
}

// Compares lengths first, so the loop can index both strings with the same i.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: toupper is undefined for negative values, which a plain char above 127
        // can have.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Accepts an optional sign followed by decimal digits only, within low..high inclusive. On failure
// value keeps its old content.
bool ParseNumber(const std::string& word, long low, long high, long& value) {
    if (word.empty()) return false;
    size_t start = (word[0] == '-' || word[0] == '+') ? 1 : 0;
    // A lone sign has no digits: "-" is refused here.
    if (start == word.size()) return false;
    for (size_t i = start; i < word.size(); ++i) {
        // Checked by hand because strtol would skip leading blanks and stop quietly at the first
        // other character, turning "12x" into 12.
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long parsed = std::strtol(word.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// A field given as a word of its table or as a number within low..high.
template <size_t N>
bool ParseCode(const std::string& word, const CodeName (&table)[N], long low, long high, long& value) {
    // Words come first, then numbers: for the families both "roman" and "4" give 4. A number needs
    // no entry in the table, so codes without a word can still be written.
    for (const CodeName& entry : table) {
        if (EqualsIgnoringCase(word, entry.name)) {
            value = entry.code;
            return true;
        }
    }
    return ParseNumber(word, low, high, value);
}

// One token of a listing line: a bare word or a quoted name.
struct Token {
    // For a quoted name, the text between the quotes.
    std::string text;
    // Keeps a name such as "4" apart from the bare number 4, since the quotes themselves are
    // dropped.
    bool quoted;
};

// Splits a line into tokens up to a comment; false with a message for a bad name.
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& message) {
    size_t i = 0;
    while (i < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // Takes the next quote as the end; there is no escape, so a name cannot contain one. A
            // # inside the quotes is part of the name.
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                message = "a name is not closed by a double quote";
                return false;
            }
            std::string name = line.substr(i + 1, close - i - 1);
            if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
                message = "the name \"" + name + "\" holds a backslash or NUL byte, which end names in the file";
                return false;
            }
            tokens.push_back({name, true});
            i = close + 1;
            // Refuses text directly after a closing quote, as in "A""B"; the end of the line or a
            // comment may follow at once.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                message = "names must be separated by blanks";
                return false;
            }
        } else {
            // A bare word also ends at a quote, so -1"Arial" splits into the number and the name
            // without a blank.
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
                   line[end] != '"' && line[end] != '#')
                ++end;
            tokens.push_back({line.substr(i, end - i), false});
            i = end;
        }
    }
    return true;
}

// Expects the tokens of a non-empty line: four bare fields, then one or more quoted names. On
// failure font may be partly filled, and ParseListing discards it.
bool ParseFontLine(const std::vector<Token>& tokens, FontEntry& font, std::string& message) {
    static const char* const kFieldNames[] = {"family", "character set", "platform", "Macintosh ID"};
    for (size_t f = 0; f < 4; ++f) {
        // A quoted token among the first four means that a field was left out before the names, so
        // it is reported as missing.
        if (f >= tokens.size() || tokens[f].quoted) {
            message = std::string("missing ") + kFieldNames[f] +
                      " (a font line is: family charset platform macid \"name\" ...)";
            return false;
        }
    }
    if (!ParseCode(tokens[0].text, kFamilies, -32768, 32767, font.family)) {
        message = "unknown family '" + tokens[0].text +
                  "' (UNKNOWN, DONTCARE, DECORATIVE, MODERN, ROMAN, SCRIPT, SWISS or a code -32768 to 32767)";
        return false;
    }
    if (!ParseCode(tokens[1].text, kCharSets, 0, 65535, font.charSet)) {
        message = "unknown character set '" + tokens[1].text +
                  "' (ASCII, ANSI, WIN, MAC, SYMBOL, OEM or a code 0 to 65535)";
        return false;
    }
    if (!ParseCode(tokens[2].text, kPlatforms, 0, 65535, font.platform)) {
        message = "unknown platform '" + tokens[2].text +
                  "' (INDEPENDENT, MACINTOSH, WINDOWS, DOS or a code 0 to 65535)";
        return false;
    }
    // The Macintosh ID has no words, only numbers.
    if (!ParseNumber(tokens[3].text, -32768, 32767, font.macID)) {
        message = "bad Macintosh ID '" + tokens[3].text + "' (a number -32768 to 32767, -1 for none)";
        return false;
    }
    long area = 0;
    for (size_t t = 4; t < tokens.size(); ++t) {
        if (!tokens[t].quoted) {
            message = "'" + tokens[t].text + "' is not a name: names are written in double quotes";
            return false;
        }
        font.names.push_back(tokens[t].text);
        // Counts one extra byte per name for the backslash that EncodeFontFile adds: "Arial" and
        // "Helvetica" take 6 + 10 = 16.
        area += static_cast<long>(tokens[t].text.size()) + 1;
    }
    // EncodeFontFile stores the name count less one, so it depends on at least one name being
    // present.
    if (font.names.empty()) {
        message = "a font needs at least one name";
        return false;
    }
    if (area > kNameAreaSize) {
        message = "the names take " + std::to_string(area) + " bytes with their terminators; at most " +
                  std::to_string(kNameAreaSize) + " fit in a record";
        return false;
    }
    return true;
}

// Writes the low byte first. The mask keeps the two's complement bits of negative values, so -2
// becomes the bytes FE FF, which Signed16 turns back into -2.
void PutWord(std::string& out, long value) {
    const unsigned long v = static_cast<unsigned long>(value) & 0xFFFFUL;
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Four bytes in the same low-first order as PutWord.
void PutLong(std::string& out, long value) {
    const unsigned long v = static_cast<unsigned long>(value) & 0xFFFFFFFFUL;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A bounded reader over the bytes of a file.
class ByteReader {
public:
    // Keeps a reference, not a copy, so the string must outlive the reader.
    explicit ByteReader(const std::string& bytes) : bytes_(bytes) {}
    // Correct only while pos_ is within the string; the unsigned subtraction would wrap round
    // otherwise. Callers therefore compare with this before they read or skip.
    size_t Remaining() const { return bytes_.size() - pos_; }
    size_t Position() const { return pos_; }
    // The next unsigned 16-bit value; the caller has checked that two bytes remain.
    unsigned long Word() {
        // Low byte first: 34 12 gives 0x1234. The casts to unsigned char stop a byte above 0x7F
        // from being sign-extended over the upper bits.
        const unsigned long v = static_cast<unsigned char>(bytes_[pos_]) |
                                (static_cast<unsigned long>(static_cast<unsigned char>(bytes_[pos_ + 1])) << 8);
        pos_ += 2;
        return v;
    }
    // Does no check of its own.
    void Skip(size_t n) { pos_ += n; }
    const char* Here() const { return bytes_.data() + pos_; }

private:
    const std::string& bytes_;
    size_t pos_ = 0;
};

// Values from 0x8000 up stand for negatives: 0xFFFF is 65535 - 65536 = -1, while 0x7FFF stays
// 32767.
long Signed16(unsigned long v) { return v >= 0x8000UL ? static_cast<long>(v) - 0x10000L : static_cast<long>(v); }

// Longer text is returned whole, never cut.
std::string Padded(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Codes without a word come out as numbers, which ParseCode reads back.
template <size_t N>
std::string CodeText(const CodeName (&table)[N], long code) {
    const char* name = NameOf(table, code);
    return name != nullptr ? std::string(name) : std::to_string(code);
}

}  // namespace

// Goes on after a bad line, so one run reports the errors of the whole listing. Good lines are
// still appended to fonts, so the caller must look at the result before using them. Errors already
// in the vector on entry also make the result false.
bool ParseListing(std::istream& in, const std::string& source, std::vector<FontEntry>& fonts,
                  std::vector<std::string>& errors) {
    std::string line;
    long lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::vector<Token> tokens;
        std::string message;
        FontEntry font;
        // The order matters: tokens are parsed only if splitting succeeded, and a line without
        // tokens skips the parser, which would report its first field as missing.
        if (!Tokenize(line, tokens, message) || (!tokens.empty() && !ParseFontLine(tokens, font, message))) {
            errors.push_back(source + ":" + std::to_string(lineNumber) + ": " + message);
            continue;
        }
        if (tokens.empty()) continue;
        // Checked before appending, so exactly kMaxFonts fonts are accepted and each further one
        // gets its own error.
        if (static_cast<long>(fonts.size()) == kMaxFonts) {
            errors.push_back(source + ":" + std::to_string(lineNumber) + ": more than " +
                             std::to_string(kMaxFonts) + " fonts");
            continue;
        }
        fonts.push_back(font);
    }
    // getline stops the same way at the end of the input and on a failure; bad() tells them apart.
    if (in.bad()) errors.push_back(source + ": read error");
    return errors.empty();
}

// Writes a 12-byte header (two words and two longs) and then the records, in the layout
// DecodeFontFile reads. It checks no limits itself and relies on those kept by ParseListing.
std::string EncodeFontFile(const std::vector<FontEntry>& fonts) {
    std::string out;
    PutWord(out, 0);  // no directory entries
    PutWord(out, static_cast<long>(fonts.size()));
    PutLong(out, 0);
    PutLong(out, 0);
    for (const FontEntry& font : fonts) {
        std::string names;
        for (const std::string& name : font.names) {
            names += name;
            names += '\\';
        }
        // The size covers the six words of the record as well as the names: "Arial" with its
        // backslash takes 6 bytes, so 18 is written.
        PutWord(out, 12 + static_cast<long>(names.size()));
        PutWord(out, font.family);
        PutWord(out, font.charSet);
        PutWord(out, font.platform);
        PutWord(out, font.macID);
        // Stored less one, so 0 means a single name; DecodeFontFile adds it back.
        PutWord(out, static_cast<long>(font.names.size()) - 1);
        out += names;
    }
    return out;
}

// Checks the remaining length before each group of reads, since ByteReader does not. Records are
// appended as they are decoded, so after a failure fonts still holds those before the bad one.
bool DecodeFontFile(const std::string& bytes, std::vector<FontEntry>& fonts, std::string& error) {
    ByteReader in(bytes);
    if (in.Remaining() < 12) {
        error = "the file is shorter than its 12-byte header";
        return false;
    }
    // Read as signed so that a count of 0x8000 or more shows up as negative and is refused below,
    // before it is used as a length.
    const long directoryCount = Signed16(in.Word());
    const long fontCount = Signed16(in.Word());
    in.Skip(8);
    if (directoryCount < 0 || fontCount < 0) {
        error = "the header gives a negative count";
        return false;
    }
    if (in.Remaining() < static_cast<size_t>(directoryCount) * 12) {
        error = "the file ends inside its directory of " + std::to_string(directoryCount) + " entries";
        return false;
    }
    // Directory entries take 12 bytes each and are passed over without being read.
    in.Skip(static_cast<size_t>(directoryCount) * 12);
    for (long index = 0; index < fontCount; ++index) {
        const std::string where = "font record " + std::to_string(index + 1) + " of " + std::to_string(fontCount);
        // Covers the six words read below, so none of them needs its own check.
        if (in.Remaining() < 12) {
            error = "the file ends before " + where;
            return false;
        }
        const unsigned long size = in.Word();
        FontEntry font;
        font.family = Signed16(in.Word());
        font.charSet = static_cast<long>(in.Word());
        font.platform = static_cast<long>(in.Word());
        font.macID = Signed16(in.Word());
        const long nameCount = static_cast<long>(in.Word()) + 1;
        // Must come before the subtraction below: a size under 12 would wrap round to a huge
        // unsigned area.
        if (size < 12 || size > 12 + static_cast<unsigned long>(kNameAreaSize)) {
            error = where + " gives the size " + std::to_string(size) + ", outside 12 to 268";
            return false;
        }
        const size_t area = size - 12;
        if (in.Remaining() < area) {
            error = "the file ends inside " + where;
            return false;
        }
        // An area of n bytes holds at most n terminators and so at most n + 1 names, the last one
        // unterminated. This also keeps a damaged count from filling the list with empty names.
        if (nameCount > static_cast<long>(area) + 1) {
            error = where + " announces " + std::to_string(nameCount) + " names in " + std::to_string(area) +
                    " bytes";
            return false;
        }
        // Names end at a backslash, a NUL byte or the end of the area; names past the end are empty.
        size_t pos = 0;
        const char* data = in.Here();
        for (long n = 0; n < nameCount; ++n) {
            std::string name;
            while (pos < area && data[pos] != '\\' && data[pos] != '\0') name += data[pos++];
            // Steps over the terminator. At the end of the area it moves pos past it, which does
            // no harm because the loop above tests pos before reading.
            ++pos;
            font.names.push_back(name);
        }
        // Moves on by the stated size and not by pos, so bytes after the last announced name are
        // ignored and the next record is still found.
        in.Skip(area);
        fonts.push_back(font);
    }
    return true;
}

// Writes one line per font in the form ParseListing reads. Text is set only on success; on failure
// it keeps its old content.
bool FormatListing(const std::vector<FontEntry>& fonts, std::string& text, std::string& error) {
    std::ostringstream out;
    for (size_t index = 0; index < fonts.size(); ++index) {
        const FontEntry& font = fonts[index];
        std::string macID = std::to_string(font.macID);
        // The widths fit the longest words, DECORATIVE, SYMBOL and INDEPENDENT. The Macintosh ID
        // is right-aligned to six characters, enough for -32768.
        out << Padded(CodeText(kFamilies, font.family), 10) << ' ' << Padded(CodeText(kCharSets, font.charSet), 6)
            << ' ' << Padded(CodeText(kPlatforms, font.platform), 11) << ' '
            << std::string(macID.size() < 6 ? 6 - macID.size() : 0, ' ') << macID;
        for (const std::string& name : font.names) {
            // Tokenize would end the name at this quote, so the whole listing is refused rather
            // than written in a form that reads back differently.
            if (name.find('"') != std::string::npos) {
                error = "font record " + std::to_string(index + 1) + " has a name with a double quote, "
                        "which a listing cannot write";
                return false;
            }
            out << " \"" << name << '"';
        }
        out << '\n';
    }
    text = out.str();
    return true;
}

}  // namespace kfd
