// Builds strings in several character sets, converts them between sets, and dumps them.
// Usage: ssmodel_strings_example [dump-file]   (default: strings_dump.txt)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "ssmodel.h"

namespace {

const char* TypeName(long type) {
    static const char* const names[] = {"TYPE_UNICODE", "TYPE_WIN_ANSI", "TYPE_MAC_ANSI", "TYPE_CP437",
                                        "TYPE_CP850",   "TYPE_LMBCS",    "TYPE_SHIFT_JIS"};
    return type >= 0 && type <= 6 ? names[type] : "NO_TYPE";
}

// One line per string: its type, its size, and its bytes or units in hexadecimal.
void Show(const char* label, DString& s) {
    std::printf("%-22s %-14s %2ld bytes %2ld chars :", label, TypeName(s.GetType()), s.GetNumberOfBytes(),
                s.GetNumberOfChars());
    if (s.GetType() == TYPE_UNICODE) {
        for (const unsigned short* u = s.GetWideString(); *u != 0; ++u) std::printf(" %04X", *u);
    } else {
        const char* bytes = s.GetString();
        for (long i = 0; i < s.GetNumberOfBytes(); ++i) std::printf(" %02X", static_cast<unsigned char>(bytes[i]));
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dumpPath = argc > 1 ? argv[1] : "strings_dump.txt";

    // Text as readers hand it over, each in its source file's character set.
    DString price("Prix: 5 \x80");  // Windows ANSI, with the euro sign
    DString japanese;
    japanese.SetString("\x93\xFA\x96\x7B\x8C\xEA", TYPE_SHIFT_JIS);  // "Japanese" in Shift-JIS
    DString frame;
    frame.SetString("\xDA\xC4\xBF", TYPE_CP437);  // box drawing in DOS code page 437
    const unsigned short cafeUnits[] = {'C', 'a', 'f', 0x00E9, 0};
    DString cafe(cafeUnits);  // 16-bit Unicode

    std::printf("As read:\n");
    Show("price", price);
    Show("japanese", japanese);
    Show("frame", frame);
    Show("cafe", cafe);

    // Text as writers ask for it.
    DString macPrice(price);
    macPrice.SetType(TYPE_MAC_ANSI);
    DString wideJapanese(japanese);
    wideJapanese.SetType(TYPE_UNICODE);
    DString sjisFrame(frame);
    sjisFrame.SetType(TYPE_SHIFT_JIS);
    DString dosCafe(cafe);
    dosCafe.SetType(TYPE_CP850);
    DString title(cafe);
    title += " / ";
    title += japanese;  // appended text takes the target's type

    std::printf("\nConverted:\n");
    Show("price as Macintosh", macPrice);
    Show("japanese as Unicode", wideJapanese);
    Show("frame as Shift-JIS", sjisFrame);
    Show("cafe as CP850", dosCafe);
    Show("cafe / japanese", title);
    std::printf("\ncafe equals its CP850 form: %s; same type: %s\n", cafe.IsEqual(dosCafe) ? "yes" : "no",
                cafe == dosCafe ? "yes" : "no");

    std::ofstream out(dumpPath);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", dumpPath.c_str());
        return 1;
    }
    char indent[64] = "";
    for (DString* s : {&price, &japanese, &frame, &cafe, &sjisFrame, &title}) s->DumpData(out, 0, indent);
    DCharMapPkg pkg;
    pkg.SetDstType(TYPE_CP850);
    DString label(cafe);
    label.GetString(&pkg);  // the package keeps the source type of its last mapping: Unicode
    pkg.DumpData(out, 0, indent);
    out.close();

    std::printf("\nDump (%s):\n", dumpPath.c_str());
    std::ifstream in(dumpPath);
    std::cout << in.rdbuf();
    return 0;
}
