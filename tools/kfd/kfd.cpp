// kfd: compiles a plain-text font listing into the font resource file that the font database
// reads ("KPL.kfd"), and lists such a file back as text.
//
//   kfd build fonts.txt KPL.kfd    compile a listing; a listing with bad lines writes nothing
//   kfd list KPL.kfd               print the listing of a font resource file
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "KfdFormat.h"

namespace {

// Turns a text listing of fonts into a binary font resource file, or such a file back into a
// listing, one command per run. main picks the command by its word and the exact number of
// arguments; Build and List handle the files and leave parsing, encoding and decoding to the kfd
// functions. Both finish the whole conversion in memory before they write any result, so a
// conversion that fails yields no partial output. Messages go to standard error, and the exit
// status is 0 for success, 1 for a failed command and 2 for a bad command line.
const char kUsage[] =
    "usage: kfd build LISTING FONTFILE   compile a font listing into a font resource file\n"
    "       kfd list FONTFILE            print a font resource file as a listing\n"
    "\n"
    "A listing has one font a line:\n"
    "  FAMILY CHARSET PLATFORM MACID \"name\" [\"name\" ...]\n"
    "FAMILY   UNKNOWN DONTCARE DECORATIVE MODERN ROMAN SCRIPT SWISS, or the file's code\n"
    "CHARSET  ASCII ANSI WIN MAC SYMBOL OEM, or the file's code\n"
    "PLATFORM INDEPENDENT MACINTOSH WINDOWS DOS, or the file's code\n"
    "MACID    the Macintosh font number, -1 when there is none\n"
    "The first name is the font's display name; names are Windows ANSI text without\n"
    "backslashes or double quotes, at most 256 bytes a font with one terminator each.\n"
    "'#' starts a comment; blank lines are ignored.\n";

int Usage() {
    std::cerr << kUsage;
    return 2;
}

// The listing is parsed before the output is opened, because opening truncates: a bad line thus
// leaves an existing font file as it was.
int Build(const std::string& listingPath, const std::string& outputPath) {
    std::ifstream in(listingPath, std::ios::binary);
    if (!in) {
        std::cerr << "kfd: cannot open " << listingPath << "\n";
        return 1;
    }
    std::vector<kfd::FontEntry> fonts;
    std::vector<std::string> errors;
    if (!kfd::ParseListing(in, listingPath, fonts, errors)) {
        for (const std::string& error : errors) std::cerr << error << "\n";
        std::cerr << "kfd: " << errors.size() << (errors.size() == 1 ? " bad line" : " bad lines") << "; "
                  << outputPath << " not written\n";
        return 1;
    }
    const std::string bytes = kfd::EncodeFontFile(fonts);
    {
        std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
        if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing here pushes out the buffered bytes while a failure can still be seen in the
        // stream state; the destructor would lose it.
        if (out) out.close();
        if (!out) {
            std::remove(outputPath.c_str());
            std::cerr << "kfd: cannot write " << outputPath << "\n";
            return 1;
        }
    }
    return 0;
}

int List(const std::string& fontFilePath) {
    std::ifstream in(fontFilePath, std::ios::binary);
    if (!in) {
        std::cerr << "kfd: cannot open " << fontFilePath << "\n";
        return 1;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        std::cerr << "kfd: cannot read " << fontFilePath << "\n";
        return 1;
    }
    std::vector<kfd::FontEntry> fonts;
    std::string error;
    std::string text;
    // FormatListing runs only on fonts that decoded, and error holds the message of whichever step
    // failed.
    if (!kfd::DecodeFontFile(content.str(), fonts, error) || !kfd::FormatListing(fonts, text, error)) {
        std::cerr << fontFilePath << ": " << error << "\n";
        return 1;
    }
    std::cout << text;
    // Without the flush, a failed write of buffered text could go unnoticed and the status would
    // still be 0.
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "list") return List(args[1]);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    return Usage();
}
