// DString character access and editing for every string type, table-driven.
#include <climits>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "foundation/DString.h"
#include "string_test_util.h"

using namespace std::string_literals;
using sstest::Bytes;
using sstest::Narrow;
using sstest::Units;
using sstest::W;

namespace {

using Op = std::function<long(DString&)>;
using US = unsigned short;

// A run to insert: a writable copy, since the run forms take non-const pointers.
struct RunText {
    explicit RunText(std::string bytes) : text(std::move(bytes)) {}
    // The pointer is valid only while this object lives and its text is unchanged, so each
    // operation keeps its RunText in a local variable until the edit returns.
    char* data() { return &text[0]; }
    // Counts every byte, zeros included, because a run is passed as pointer and length and is not
    // ended by a terminator.
    long size() const { return static_cast<long>(text.size()); }
    std::string text;
};

// An edit of a narrow string: the operation, its result, the text and character count after.
struct NarrowEdit {
    const char* name;
    // The text is built in this type, and the edit must leave the type as it was.
    long type;
    std::string before;
    Op op;
    // The meaning depends on the operation: matches handled for Replace and Remove, characters
    // left for Delete, the character code for GetAt. SetAt rows return a fixed 0 and are judged by
    // their text alone.
    long result;
    std::string after;
    // Kept apart from the size of `after` because a Shift-JIS character may take two bytes. The
    // value is -1 when the text is not valid Shift-JIS.
    long chars;
};

void RunNarrow(const NarrowEdit& c) {
    DString s = Narrow(c.before, c.type);
    // A failed assertion leaves only this function, so the caller's loop still runs the remaining
    // rows.
    ASSERT_EQ(Bytes(s), c.before) << c.name;
    // The edit has to run first, since the checks after it read the string it changed.
    EXPECT_EQ(c.op(s), c.result) << c.name;
    EXPECT_EQ(s.GetType(), c.type) << c.name;
    EXPECT_EQ(Bytes(s), c.after) << c.name;
    EXPECT_EQ(s.GetNumberOfChars(), c.chars) << c.name;
    EXPECT_EQ(s.GetNumberOfBytes(), static_cast<long>(c.after.size())) << c.name;
    // Reads the byte just past the expected text. An edit that shortens the string must write a
    // new terminator there, even if the text has zero bytes inside.
    EXPECT_EQ(s.GetString()[c.after.size()], '\0') << c.name << ": terminator";
}

TEST(StringEdit, OneBytePerCharacterTypes) {
    // A null run is refused when its length is 3 but accepted when it is 0, since no byte is then
    // read. Delete cuts a count that is too large down to the end of the text: Delete(4, 10) on
    // six characters leaves 4, and a count of ULONG_MAX from position 0 leaves none.
    const NarrowEdit cases[] = {
        // Letter, hyphen, letter, hyphen, letter.
        {"replace by char", TYPE_WIN_ANSI, "a-b-c", [](DString& s) { return s.Replace('-', '+'); }, 2, "a+b+c", 5},
        {"remove", TYPE_WIN_ANSI, "a-b-c", [](DString& s) { return s.Remove('-'); }, 2, "abc", 3},
        {"run of 0 bytes", TYPE_WIN_ANSI, "a-b-c",
         [](DString& s) {
             // The pointer is valid but the length is 0, so nothing is inserted and the call acts
             // like Remove. The result still counts the two matches.
             RunText r("xyz");
             return s.Replace('-', r.data(), 0);
         },
         2, "abc", 3},
        {"run of 3 bytes", TYPE_WIN_ANSI, "a-b-c",
         [](DString& s) {
             // Two of the five bytes go and two runs of three come in: 5 - 2 + 6 = 9.
             RunText r("xyz");
             return s.Replace('-', r.data(), r.size());
         },
         2, "axyzbxyzc", 9},
        {"run with a zero byte", TYPE_WIN_ANSI, "a-b-c",
         [](DString& s) {
             // The s suffix keeps the zero byte, so the run is two bytes long and the text grows
             // to 3 + 2 * 2 = 7. Copying the run as terminated text would lose the zero.
             RunText r("0\0"s);
             return s.Replace('-', r.data(), r.size());
         },
         2, "a0\0b0\0c"s, 7},
        {"run holding the old char is not rescanned", TYPE_CP437, "a-b-c",
         [](DString& s) {
             // The search must continue after the inserted run. If it looked at the new hyphens
             // again, each would match in turn and the replacing would not end.
             RunText r("--");
             return s.Replace('-', r.data(), r.size());
         },
         2, "a--b--c", 7},
        {"null run refused", TYPE_WIN_ANSI, "a-b-c", [](DString& s) { return s.Replace('-', nullptr, 3); }, 0, "a-b-c", 5},
        {"null empty run removes", TYPE_WIN_ANSI, "a-b-c", [](DString& s) { return s.Replace('-', nullptr, 0); }, 2,
         "abc", 3},
        {"no match", TYPE_WIN_ANSI, "abc", [](DString& s) { return s.Remove('-'); }, 0, "abc", 3},
        // Six characters.
        {"delete inside", TYPE_WIN_ANSI, "abcdef", [](DString& s) { return s.Delete(1, 2); }, 4, "adef", 4},
        {"delete past the end", TYPE_WIN_ANSI, "abcdef", [](DString& s) { return s.Delete(4, 10); }, 4, "abcd", 4},
        {"delete at the end", TYPE_WIN_ANSI, "abcdef", [](DString& s) { return s.Delete(6, 1); }, 6, "abcdef", 6},
        {"delete everything", TYPE_WIN_ANSI, "abcdef", [](DString& s) { return s.Delete(0, ULONG_MAX); }, 0, "", 0},
        {"delete nothing", TYPE_WIN_ANSI, "abcdef", [](DString& s) { return s.Delete(2, 0); }, 6, "abcdef", 6},
        {"set at", TYPE_WIN_ANSI, "abcdef",
         [](DString& s) {
             s.SetAt(2, 'X');
             return 0;
         },
         0, "abXdef", 6},
        {"set at past the end", TYPE_WIN_ANSI, "abcdef",
         [](DString& s) {
             // Position 6 is where the terminator of this six-character string sits, so writing
             // there would leave the text unterminated.
             s.SetAt(6, 'X');
             return 0;
         },
         0, "abcdef", 6},
        // Text with zero bytes inside keeps everything after them.
        {"remove after a zero byte", TYPE_WIN_ANSI, "a\0b-c"s, [](DString& s) { return s.Remove('-'); }, 1, "a\0bc"s,
         4},
        {"replace a zero byte", TYPE_CP850, "a\0b\0"s, [](DString& s) { return s.Replace('\0', '0'); }, 2, "a0b0", 4},
        {"delete before a zero byte", TYPE_LMBCS, "a\0bc"s, [](DString& s) { return s.Delete(0, 1); }, 3, "\0bc"s, 3},
        // Macintosh and CP850 bytes above 127.
        {"mac byte above 127", TYPE_MAC_ANSI, "x\x8Ey\x8E", [](DString& s) { return s.Replace('\x8E', 'e'); }, 2,
         "xeye", 4},
        {"cp850 remove", TYPE_CP850, "\x82t\x82", [](DString& s) { return s.Remove('\x82'); }, 2, "t", 1},
        {"cp850 run", TYPE_CP850, "\xD2tre",
         [](DString& s) {
             // The run ends in the byte being searched for. One match and one copy of 0xD2 in the
             // result show that inserted bytes are not examined again.
             RunText r("E\xD2");
             return s.Replace('\xD2', r.data(), r.size());
         },
         1, "E\xD2tre", 5},
        // The 16-bit forms do nothing on one-byte types.
        {"mac unit replace", TYPE_MAC_ANSI, "a-b", [](DString& s) { return s.Replace(US('-'), US('+')); }, 0, "a-b", 3},
        {"mac unit remove", TYPE_MAC_ANSI, "a-b", [](DString& s) { return s.Remove(US('-')); }, 0, "a-b", 3},
        {"mac char to code", TYPE_MAC_ANSI, "a-b", [](DString& s) { return s.Replace('-', US(0x8140)); }, 0, "a-b", 3},
        {"mac code to char", TYPE_MAC_ANSI, "a-b", [](DString& s) { return s.Replace(US('-'), '+'); }, 0, "a-b", 3},
        {"mac code to run", TYPE_MAC_ANSI, "a-b",
         [](DString& s) {
             RunText r("++");
             return s.Replace(US('-'), r.data(), r.size());
         },
         0, "a-b", 3},
        {"mac unit run", TYPE_MAC_ANSI, "a-b",
         [](DString& s) {
             US run[] = {'+', '+'};
             return s.Replace(US('-'), run, 2);
         },
         0, "a-b", 3},
        {"mac set unit", TYPE_MAC_ANSI, "a-b",
         [](DString& s) {
             // The cast selects the 16-bit overload; a plain '+' would call the char form, which
             // does work on this type.
             s.SetAt(1, US('+'));
             return 0;
         },
         0, "a-b", 3},
    };
    // Each row builds its own string, so no edit can affect the next row.
    for (const NarrowEdit& c : cases) RunNarrow(c);
}

TEST(StringEdit, ShiftJis) {
    // "A", the two-byte character 0x93FA, "B": 3 characters in 4 bytes.
    const std::string text = "A\x93\xFA"s + "B";
    // The "B" is joined on separately because a hex escape takes in every hex digit that follows,
    // so "\xFAB" would be read as a single escape. The same split appears in the rows below.
    const NarrowEdit cases[] = {
        {"one-byte set at a two-byte character", TYPE_SHIFT_JIS, text,
         [](DString& s) {
             // Positions count characters, so 1 means the pair at bytes 1 and 2. One byte replaces
             // two, and the "B" has to move down by one: four bytes become three, still 3
             // characters.
             s.SetAt(1, 'x');
             return 0;
         },
         0, "AxB", 3},
        {"two-byte set at a one-byte character", TYPE_SHIFT_JIS, text,
         [](DString& s) {
             // The text grows from four bytes to five, so what follows must be moved up before the
             // new pair is written, or 0x7B would overwrite 0x93. The high byte goes first.
             s.SetAt(0, US(0x967B));
             return 0;
         },
         0, "\x96\x7B\x93\xFA"s + "B", 3},
        {"two-byte set at a two-byte character", TYPE_SHIFT_JIS, text,
         [](DString& s) {
             // Old and new character are both two bytes wide, so the rest of the text stays in
             // place.
             s.SetAt(1, US(0x8341));
             return 0;
         },
         0, "A\x83\x41"s + "B", 3},
        {"a code below 0x100 is written as one byte", TYPE_SHIFT_JIS, text,
         [](DString& s) {
             // The 16-bit overload is called with 0x5A. Its high byte is zero and must not be
             // stored, or a zero byte would appear in the text as an extra character.
             s.SetAt(1, US('Z'));
             return 0;
         },
         0, "AZB", 3},
        {"set at past the end", TYPE_SHIFT_JIS, text,
         [](DString& s) {
             // The limit is the character count, 3, and not the byte count, 4. Checked against
             // bytes, position 3 would be accepted although no character has that number.
             s.SetAt(3, 'x');
             return 0;
         },
         0, text, 3},
        {"char to char", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Replace('B', 'b'); }, 1, "A\x93\xFA"s + "b",
         3},
        {"char to two-byte code widens", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Replace('A', US(0x967B)); },
         1, "\x96\x7B\x93\xFA"s + "B", 3},
        {"two-byte code to char narrows", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Replace(US(0x93FA), '-'); },
         1, "A-B", 3},
        {"two-byte code to two-byte code", TYPE_SHIFT_JIS, text,
         [](DString& s) { return s.Replace(US(0x93FA), US(0x967B)); }, 1, "A\x96\x7B"s + "B", 3},
        {"two-byte code to run", TYPE_SHIFT_JIS, text,
         [](DString& s) {
             // The four inserted bytes form two characters, so the count goes from 3 to 4, while
             // the result still reports one match.
             RunText r("\x82\xA0\x82\xA2");
             return s.Replace(US(0x93FA), r.data(), r.size());
         },
         1, "A\x82\xA0\x82\xA2"s + "B", 4},
        {"char to run with a zero byte", TYPE_SHIFT_JIS, text,
         [](DString& s) {
             // The zero byte in the run counts as a character of its own, which makes four
             // characters in six bytes: 'A', the pair, the zero and the second pair.
             RunText r("\0\x93\xFA"s);
             return s.Replace('B', r.data(), r.size());
         },
         1, "A\x93\xFA\0\x93\xFA"s, 4},
        {"remove two-byte", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Remove(US(0x93FA)); }, 1, "AB", 2},
        {"remove one-byte", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Remove('A'); }, 1, "\x93\xFA"s + "B", 2},
        {"delete a two-byte character", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Delete(1, 1); }, 2, "AB", 2},
        {"delete to the end", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Delete(1, 5); }, 1, "A", 1},
        {"delete from the start", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Delete(0, 2); }, 1, "B", 1},
        {"delete past the end", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Delete(3, 1); }, 3, text, 3},
        // Two-byte forms never match one-byte characters, one-byte forms never two-byte ones.
        {"one-byte pair is not a code", TYPE_SHIFT_JIS, "AA", [](DString& s) { return s.Replace(US(0x4141), '-'); }, 0,
         "AA", 2},
        {"two-byte code is not removed by a char", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Remove('\x93'); },
         0, text, 3},
        // A trail byte equal to the searched character is never matched: katakana a is 0x83 0x41
        // ("A" as trail byte), katakana so is 0x83 0x5C (a backslash as trail byte).
        {"trail byte not replaced", TYPE_SHIFT_JIS, "\x83\x41"s + "A", [](DString& s) { return s.Replace('A', 'z'); },
         1, "\x83\x41"s + "z", 2},
        {"trail byte not removed", TYPE_SHIFT_JIS, "\x83\x41"s + "A", [](DString& s) { return s.Remove('A'); }, 1,
         "\x83\x41", 1},
        {"trail byte not widened", TYPE_SHIFT_JIS, "\x83\x5C", [](DString& s) { return s.Replace('\\', US(0x815F)); },
         0, "\x83\x5C", 1},
        {"trail byte not replaced by a run", TYPE_SHIFT_JIS, "\x83\x5C\\",
         [](DString& s) {
             // The text is a two-byte character whose trail byte equals a backslash, followed by a
             // real backslash. Only the real one may match, so the search has to step through the
             // text by characters and not by bytes.
             RunText r("/");
             return s.Replace('\\', r.data(), r.size());
         },
         1, "\x83\x5C/", 2},
        {"half-width katakana is one byte", TYPE_SHIFT_JIS, "\xB1\x93\xFA", [](DString& s) { return s.Remove('\xB1'); },
         1, "\x93\xFA", 1},
        // Zero bytes inside Shift-JIS text are one-byte characters.
        {"remove zero byte", TYPE_SHIFT_JIS, "A\0\x93\xFA"s, [](DString& s) { return s.Remove('\0'); }, 1,
         "A\x93\xFA", 2},
        {"narrow after a zero byte", TYPE_SHIFT_JIS, "A\0\x93\xFA"s, [](DString& s) { return s.Replace(US(0x93FA), 'z'); },
         1, "A\0z"s, 3},
        {"delete before a zero byte", TYPE_SHIFT_JIS, "A\0\x93\xFA"s, [](DString& s) { return s.Delete(0, 1); }, 2,
         "\0\x93\xFA"s, 2},
        // Unicode-only run form does nothing here.
        {"unit run", TYPE_SHIFT_JIS, text,
         [](DString& s) {
             // The searched code does occur in the text, so the result of 0 comes from the
             // string's type and not from a failed search.
             US run[] = {'x'};
             return s.Replace(US(0x93FA), run, 1);
         },
         0, text, 3},
    };
    for (const NarrowEdit& c : cases) RunNarrow(c);
}

TEST(StringEdit, InvalidShiftJisIsLeftAlone) {
    // A lead byte at the end, and a lead byte before a byte that cannot trail it.
    for (const std::string& text : {"A\x81"s, "\x81"s, "\x81 A"s}) {
        // Every operation must leave the text as it was, even where a valid 'A' stands before or
        // after the bad byte, so the text has to be checked as a whole before any edit starts.
        // Delete returns -1 and not 0 because its result is a character count, and 0 would mean
        // that the string is now empty.
        const NarrowEdit cases[] = {
            {"replace", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Replace('A', 'x'); }, 0, text, -1},
            {"widen", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Replace('A', US(0x8140)); }, 0, text, -1},
            {"narrow", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Replace(US(0x8141), 'x'); }, 0, text, -1},
            {"remove", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Remove('A'); }, 0, text, -1},
            {"remove code", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Remove(US(0x8120)); }, 0, text, -1},
            {"run", TYPE_SHIFT_JIS, text,
             [](DString& s) {
                 RunText r("xyz");
                 return s.Replace('A', r.data(), r.size());
             },
             0, text, -1},
            {"get at", TYPE_SHIFT_JIS, text, [](DString& s) { return long(s.GetAt(0)); }, 0, text, -1},
            {"set at", TYPE_SHIFT_JIS, text,
             [](DString& s) {
                 // Both overloads are tried in turn. In the first text, position 0 is a valid 'A',
                 // yet neither call may change it.
                 s.SetAt(0, 'x');
                 s.SetAt(0, US(0x8140));
                 return 0;
             },
             0, text, -1},
            {"delete", TYPE_SHIFT_JIS, text, [](DString& s) { return s.Delete(0, 1); }, -1, text, -1},
        };
        for (const NarrowEdit& c : cases) RunNarrow(c);
    }
}

TEST(StringEdit, GetAtPerType) {
    struct Case {
        long type;
        std::string text;
        // Counts characters from 0. In the text 0xB1 0x83 0x41 the first byte stands alone, so
        // position 1 starts at byte 1 and gives 0x8341.
        unsigned long pos;
        unsigned short expected;
    };
    // A two-byte character is returned with its lead byte in the high half, so 0x93 and 0xFA give
    // 0x93FA. Any position past the last character gives 0. ULONG_MAX tests the limit itself:
    // adding 1 to it wraps to 0, so a check written that way would accept it.
    const Case cases[] = {
        {TYPE_SHIFT_JIS, "A\x93\xFA"s + "B", 0, 'A'},
        {TYPE_SHIFT_JIS, "A\x93\xFA"s + "B", 1, 0x93FA},
        {TYPE_SHIFT_JIS, "A\x93\xFA"s + "B", 2, 'B'},
        {TYPE_SHIFT_JIS, "A\x93\xFA"s + "B", 3, 0},
        {TYPE_SHIFT_JIS, "\xB1\x83\x41", 1, 0x8341},
        {TYPE_CP850, "\x82\xD2", 0, 0x82},  // bytes above 127 are 128 to 255, never negative
        {TYPE_CP850, "\x82\xD2", 1, 0xD2},
        {TYPE_CP850, "\x82\xD2", 2, 0},
        {TYPE_WIN_ANSI, "\xFF", 0, 0xFF},
        {TYPE_WIN_ANSI, "", 0, 0},
        {TYPE_WIN_ANSI, "abc", ULONG_MAX, 0},
    };
    for (const Case& c : cases) {
        DString s = Narrow(c.text, c.type);
        EXPECT_EQ(s.GetAt(c.pos), c.expected) << c.type << " " << c.pos;
    }
}

// An edit of a Unicode string.
struct WideEdit {
    // There is no type field as in NarrowEdit, because each of these rows runs on TYPE_UNICODE.
    const char* name;
    std::u16string before;
    Op op;
    long result;
    // Also supplies the expected character count: one unit is one character here, so its size is
    // enough.
    std::u16string after;
};

TEST(StringEdit, Unicode) {
    // Five units at positions 0 to 4, so position 5 is the terminator.
    const std::u16string text = u"a-b-\u65E5";
    const WideEdit cases[] = {
        {"unit to unit", text, [](DString& s) { return s.Replace(US('-'), US('+')); }, 2, u"a+b+\u65E5"},
        {"unit to run", text,
         [](DString& s) {
             // One unit is replaced by two, so the length goes from 5 to 6.
             US run[] = {'x', 0x00E9};
             return s.Replace(US(0x65E5), run, 2);
         },
         1, u"a-b-x\u00E9"},
        {"unit to run with a zero unit", text,
         [](DString& s) {
             // Each of the two hyphens becomes a zero unit and a 'z', so the length is 5 - 2 + 4 =
             // 7. The run must be copied by count, since it would look empty if read up to its
             // first zero.
             US run[] = {0, 'z'};
             return s.Replace(US('-'), run, 2);
         },
         2, u"a\0zb\0z\u65E5"s},
        {"unit to empty run", text,
         [](DString& s) {
             // A negative length counts as an empty run even though the pointer is valid, so both
             // hyphens are removed and the unit 'x' is never inserted.
             US run[] = {'x'};
             return s.Replace(US('-'), run, -1);
         },
         2, u"ab\u65E5"},
        {"remove unit", text, [](DString& s) { return s.Remove(US('-')); }, 2, u"ab\u65E5"},
        {"set unit", text,
         [](DString& s) {
             s.SetAt(1, US(0x2500));
             return 0;
         },
         0, u"a\u2500b-\u65E5"},
        {"set unit past the end", text,
         [](DString& s) {
             // Position 5 equals the length, so the write is refused and the terminator stays in
             // place.
             s.SetAt(5, US('x'));
             return 0;
         },
         0, text},
        {"delete", text, [](DString& s) { return s.Delete(1, 3); }, 2, u"a\u65E5"},
        {"delete past the end", text, [](DString& s) { return s.Delete(5, 3); }, 5, text},
        // Every char form does nothing on Unicode text.
        {"char to char", text, [](DString& s) { return s.Replace('-', '+'); }, 0, text},
        {"char remove", text, [](DString& s) { return s.Remove('-'); }, 0, text},
        {"char to code", text, [](DString& s) { return s.Replace('-', US('+')); }, 0, text},
        {"code to char", text, [](DString& s) { return s.Replace(US('-'), '+'); }, 0, text},
        {"char to run", text,
         [](DString& s) {
             RunText r("++");
             return s.Replace('-', r.data(), r.size());
         },
         0, text},
        {"code to char run", text,
         [](DString& s) {
             RunText r("++");
             return s.Replace(US('-'), r.data(), r.size());
         },
         0, text},
        {"set char", text,
         [](DString& s) {
             // A plain char argument selects the narrow overload, which must not touch wide text
             // even at a valid position.
             s.SetAt(1, '+');
             return 0;
         },
         0, text},
        {"get at", text, [](DString& s) { return long(s.GetAt(4)) + long(s.GetAt(5)); }, 0x65E5, text},
    };
    for (const WideEdit& c : cases) {
        // The constructor gets a terminated pointer, so `before` cannot hold zero units; a row
        // that needs them has to insert them through its edit.
        DString s(W(c.before).c_str());
        EXPECT_EQ(c.op(s), c.result) << c.name;
        EXPECT_EQ(s.GetType(), TYPE_UNICODE) << c.name;
        EXPECT_EQ(s.GetNumberOfChars(), static_cast<long>(c.after.size())) << c.name;
        // Built with an explicit length so that units after an inner zero are compared as well, as
        // the row with the result "a\0zb\0z" needs.
        const std::basic_string<unsigned short> units(s.GetWideString(), c.after.size());
        EXPECT_EQ(units, W(c.after)) << c.name;
        // Shortening and lengthening edits alike must end the text with a zero unit at its new
        // length.
        EXPECT_EQ(s.GetWideString()[c.after.size()], 0) << c.name << ": terminator";
    }
}

}  // namespace
