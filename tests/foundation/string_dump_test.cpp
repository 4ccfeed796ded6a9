// The diagnostic dumps of DString and DCharMapPkg, byte for byte.
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <string>

#include <gtest/gtest.h>

#include "string_test_util.h"
#include "TestUtil.h"
#include "foundation/DCharMapPkg.h"
#include "foundation/DString.h"

using sstest::CaptureDump;
using sstest::DumpOf;
using sstest::Narrow;

namespace {

// Twenty blank-padded empty slots of the wide hex line, less `used` of them.
std::string Padding(int used) { return std::string(static_cast<std::size_t>(20 - used) * 5, ' '); }

// Depth 0 frames the dump with a starred heading and a closing line. Depth 1 prints a plain class
// heading instead, indents every line by one more space and has no closing line.
TEST(StringDump, NarrowAtDepthZeroAndOne) {
    // The content line drops the top bit before deciding what is printable: 0xE9 becomes 0x69,
    // shown as 'i'. The control byte 0x01 has no printable form and becomes a dot.
    DString s("Ab\xE9\x01");
    EXPECT_EQ(DumpOf(s, 0),
              "*** DString ***\n"
              " Number of Bytes:  4\n"
              " Number of Characters:  4\n"
              " String Type: TYPE_WIN_ANSI\n"
              " String Dump:\n"
              "  0x41 0x62 0xe9 0x01 \n"
              "  Cell Content: Abi.\n"
              "<<*************>>\n\n");
    EXPECT_EQ(DumpOf(s, 1),
              " DString:\n"
              "  Number of Bytes:  4\n"
              "  Number of Characters:  4\n"
              "  String Type: TYPE_WIN_ANSI\n"
              "  String Dump:\n"
              "   0x41 0x62 0xe9 0x01 \n"
              "   Cell Content: Abi.\n");
}

TEST(StringDump, WideUnitsArePaddedToTheGroup) {
    const unsigned short units[] = {0x0041, 0x00E9, 0x65E5, 0};
    DString s(units);
    // Each unit is written high byte first, so 0x65E5 gives "0x65 0xe5". Three of the group's 20
    // units are used, which leaves 17 blank slots of five spaces, 85 in all. Narrow lines get no
    // such padding.
    EXPECT_EQ(DumpOf(s, 0),
              "*** DString ***\n"
              " Number of Bytes:  6\n"
              " Number of Characters:  3\n"
              " String Type: TYPE_UNICODE\n"
              " String Dump:\n"
              "  0x00 0x41 0x00 0xe9 0x65 0xe5 " +
                  Padding(3) +
                  "\n"
                  "  Cell Content: .A.iee\n"
                  "<<*************>>\n\n");
    EXPECT_EQ(DumpOf(s, 1),
              " DString:\n"
              "  Number of Bytes:  6\n"
              "  Number of Characters:  3\n"
              "  String Type: TYPE_UNICODE\n"
              "  String Dump:\n"
              "   0x00 0x41 0x00 0xe9 0x65 0xe5 " +
                  Padding(3) +
                  "\n"
                  "   Cell Content: .A.iee\n");
}

TEST(StringDump, GroupsOfTwenty) {
    // The hex line and the content line both break after 20 bytes, here after 't'. The second hex
    // line repeats the indent, but the continued content line starts at column 0.
    const std::string text = "abcdefghijklmnopqrstuvwxy";  // 25 bytes: a full group and five more
    DString s(text);
    std::string expected =
        " DString:\n"
        "  Number of Bytes:  25\n"
        "  Number of Characters:  25\n"
        "  String Type: TYPE_WIN_ANSI\n"
        "  String Dump:\n"
        "   0x61 0x62 0x63 0x64 0x65 0x66 0x67 0x68 0x69 0x6a 0x6b 0x6c 0x6d 0x6e 0x6f 0x70 0x71 0x72 0x73 0x74 \n"
        "   0x75 0x76 0x77 0x78 0x79 \n"
        "   Cell Content: abcdefghijklmnopqrst\n"
        "uvwxy\n";
    EXPECT_EQ(DumpOf(s, 1), expected);

    // Wide groups count units and not bytes, so the first line holds 20 units, or 40 bytes. The
    // one unit left over is followed by 19 blank slots, 95 spaces.
    const std::u16string wideText = u"abcdefghijklmnopqrstu";  // 21 units
    DString wide(sstest::W(wideText).c_str());
    // Starts with the two-space indent of depth 0; the loop then appends "0x00 0x61 " to "0x00
    // 0x74 " for 'a' to 't'. Each item has ten characters and a terminator, which fits the 16-byte
    // buffer.
    std::string line1 = "  ";
    for (char c = 'a'; c <= 't'; ++c) {
        char item[16];
        std::snprintf(item, sizeof item, "0x00 0x%02x ", static_cast<unsigned>(c));
        line1 += item;
    }
    // A full group needs no padding, so the line break follows the last item's single space
    // directly.
    EXPECT_EQ(DumpOf(wide, 0),
              "*** DString ***\n"
              " Number of Bytes:  42\n"
              " Number of Characters:  21\n"
              " String Type: TYPE_UNICODE\n"
              " String Dump:\n" +
                  line1 + "\n  0x00 0x75 " + Padding(1) +
                  "\n"
                  "  Cell Content: .a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t\n"
                  ".u\n"
                  "<<*************>>\n\n");
}

TEST(StringDump, EmptyStringHasAnEmptyHexLineAndNoContentLine) {
    DString s;
    // With no bytes to show, the hex line lacks even its indent. No line break follows the content
    // label either, so the closing line continues on the same line.
    EXPECT_EQ(DumpOf(s, 0),
              "*** DString ***\n"
              " Number of Bytes:  0\n"
              " Number of Characters:  0\n"
              " String Type: TYPE_WIN_ANSI\n"
              " String Dump:\n"
              "\n"
              "  Cell Content: <<*************>>\n\n");
}

TEST(StringDump, ShiftJisShowsAsManyBytesAsCharacters) {
    DString s;
    s.SetString("A\x93\xFA", TYPE_SHIFT_JIS);
    EXPECT_EQ(DumpOf(s, 1),
              " DString:\n"
              "  Number of Bytes:  3\n"
              "  Number of Characters:  2\n"
              "  String Type: TYPE_SHIFT_JIS\n"
              "  String Dump:\n"
              "   0x41 0x93 \n"
              "   Cell Content: A.\n");
}

TEST(StringDump, InvalidShiftJisShowsEveryByteAndNothingMore) {
    DString s;
    // The character count is -1 here and cannot limit the output, so the dump must fall back on
    // the byte count and show both bytes.
    s.SetString("A\x81", TYPE_SHIFT_JIS);
    EXPECT_EQ(DumpOf(s, 1),
              " DString:\n"
              "  Number of Bytes:  2\n"
              "  Number of Characters:  -1\n"
              "  String Type: TYPE_SHIFT_JIS\n"
              "  String Dump:\n"
              "   0x41 0x81 \n"
              "   Cell Content: A.\n");
}

TEST(StringDump, EmbeddedZeroBytesAndOtherTypes) {
    // The helper takes a std::string and so keeps the byte after the zero. SetString receives only
    // a pointer and could not tell that the text goes on.
    DString s = Narrow(std::string("a\0b", 3), TYPE_CP850);
    EXPECT_EQ(DumpOf(s, 1),
              " DString:\n"
              "  Number of Bytes:  3\n"
              "  Number of Characters:  3\n"
              "  String Type: TYPE_CP850\n"
              "  String Dump:\n"
              "   0x61 0x00 0x62 \n"
              "   Cell Content: a.b\n");

    DString odd("x");
    // SetType stores a value that is no string type, whereas SetString refuses such values. The
    // dump therefore needs a fallback name for it.
    odd.SetType(42);  // not a string type: dumps as NO_TYPE
    EXPECT_EQ(odd.GetType(), 42);
    // Only the type line is checked for this odd type; the rest of its dump is left open.
    const std::string text = DumpOf(odd, 1);
    EXPECT_NE(text.find("  String Type: NO_TYPE\n"), std::string::npos) << text;
}

TEST(StringDump, DumpStringOfForeignTextStopsAtItsTerminator) {
    DString s("abcdef");  // six characters, but the text handed in holds two
    // The character count of `s` is only an upper limit for text passed in. Reading six bytes from
    // "ab" would run past the three-byte literal, so the terminator has to end the loop first.
    const std::string text = CaptureDump([&](std::ofstream& out, long, char* indent) {
        s.DumpString(out, "ab", indent);
    });
    EXPECT_EQ(text, "0x61 0x62 \nCell Content: ab\n");
}

TEST(StringDump, LeavesTheStreamDecimalWithZeroFill) {
    DString s("\xFF");
    const std::string text = CaptureDump([&](std::ofstream& out, long depth, char* indent) {
        s.DumpData(out, depth, indent);
        // Writing to the same stream straight after the dump makes its leftover state visible: 255
        // would appear as "ff" if hex were still set, and 7 in a width of 3 becomes "007" through
        // the zero fill.
        out << 255 << '|';
        EXPECT_EQ(out.fill(), '0');
        out << std::setw(3) << 7;
    });
    EXPECT_NE(text.find(">>\n\n255|007"), std::string::npos) << text;
}

TEST(CharMapPkgDump, DepthZeroAndOne) {
    DCharMapPkg pkg;
    EXPECT_EQ(DumpOf(pkg, 0),
              "*** DCharMapPkg ***\n"
              " Source Type: TYPE_WIN_ANSI\n"
              " Destination Type: TYPE_WIN_ANSI\n"
              "*************\n\n");
    pkg.SetSrcType(TYPE_SHIFT_JIS);
    pkg.SetDstType(TYPE_UNICODE);
    EXPECT_EQ(DumpOf(pkg, 1),
              " DCharMapPkg:\n"
              "  Source Type: TYPE_SHIFT_JIS\n"
              "  Destination Type: TYPE_UNICODE\n");
}

TEST(CharMapPkgDump, EveryTypeNameAndNoType) {
    const char* const names[] = {"TYPE_UNICODE", "TYPE_WIN_ANSI", "TYPE_MAC_ANSI", "TYPE_CP437",
                                 "TYPE_CP850",   "TYPE_LMBCS",    "TYPE_SHIFT_JIS"};
    DCharMapPkg pkg;
    // The loop value serves as both the type and the index, so the order of the names must match
    // the constants, beginning with TYPE_UNICODE at 0. The source type is never set and stays at
    // its Windows ANSI default.
    for (long type = 0; type < 7; ++type) {
        pkg.SetDstType(type);
        EXPECT_EQ(DumpOf(pkg, 1), std::string(" DCharMapPkg:\n  Source Type: TYPE_WIN_ANSI\n  Destination Type: ") +
                                      names[type] + "\n");
    }
    // The package setter stores any number and returns 0. The dump has to handle values on both
    // sides of the name table, here 42 and -1, without using them as an index.
    EXPECT_EQ(pkg.SetSrcType(42), 0);
    EXPECT_EQ(pkg.GetSrcType(), 42);
    pkg.SetDstType(-1);
    EXPECT_EQ(DumpOf(pkg, 1), " DCharMapPkg:\n  Source Type: NO_TYPE\n  Destination Type: NO_TYPE\n");
}

}  // namespace
