// DString storage, construction, assignment, setters, comparison, concatenation and counting.
#include <clocale>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "string_test_util.h"
#include "foundation/DCharMapPkg.h"
#include "foundation/DString.h"

using sstest::Bytes;
using sstest::Narrow;
using sstest::Units;
using sstest::W;
using sstest::Wide;

namespace {

// The trailing zero is required: the constructor, the assignment and SetWideString all take this
// array as a bare pointer with no length. The three units before it give the 3 characters and 6
// bytes expected below.
const unsigned short kAbcUnits[] = {'a', 'b', 'c', 0};

TEST(StringConstruction, DefaultIsEmptyWindowsAnsi) {
    DString s;
    EXPECT_EQ(s.GetType(), TYPE_WIN_ANSI);
    EXPECT_STREQ(s.GetString(), "");
    // Element 0 is read directly, so a string that has never held wide text must still hand out a
    // terminated wide buffer and not a null pointer.
    EXPECT_EQ(s.GetWideString()[0], 0);
    EXPECT_EQ(s.GetNumberOfChars(), 0);
    EXPECT_EQ(s.GetNumberOfBytes(), 0);
}

TEST(StringConstruction, FromNarrowWideAndStdString) {
    DString narrow("caf\xE9");
    EXPECT_EQ(narrow.GetType(), TYPE_WIN_ANSI);
    EXPECT_EQ(Bytes(narrow), "caf\xE9");

    DString wide(kAbcUnits);
    EXPECT_EQ(wide.GetType(), TYPE_UNICODE);
    EXPECT_EQ(wide.GetNumberOfChars(), 3);
    EXPECT_EQ(wide.GetNumberOfBytes(), 6);
    // Without a type argument the narrow getter returns its own buffer and converts nothing, so a
    // string built from units shows empty narrow text.
    EXPECT_STREQ(wide.GetString(), "");

    // The explicit length keeps the bytes after the inner zero. A count of 3 shows that the
    // constructor goes by the size of the std::string; stopping at the first zero would give 1.
    DString fromStd(std::string("a\0b", 3));
    EXPECT_EQ(fromStd.GetType(), TYPE_WIN_ANSI);
    EXPECT_EQ(fromStd.GetNumberOfBytes(), 3);
}

TEST(StringConstruction, NullPointersGiveEmptyStrings) {
    DString narrow(static_cast<const char*>(nullptr));
    EXPECT_EQ(narrow.GetType(), TYPE_WIN_ANSI);
    EXPECT_EQ(narrow.GetNumberOfBytes(), 0);
    // The cast picks the overload, and the overload alone decides the type: a null wide pointer
    // gives an empty Unicode string, a null narrow one an empty Windows ANSI string.
    DString wide(static_cast<const unsigned short*>(nullptr));
    EXPECT_EQ(wide.GetType(), TYPE_UNICODE);
    EXPECT_EQ(wide.GetNumberOfChars(), 0);
}

TEST(StringConstruction, CopyTakesOnlyTheAuthoritativeBuffer) {
    DString s;
    // The order of these two calls matters: the last setter decides the type, so the wide buffer
    // becomes the one that counts and "stale" is left behind in the other.
    ASSERT_EQ(s.SetString("stale", TYPE_CP850), 0);
    ASSERT_EQ(s.SetWideString(kAbcUnits, TYPE_UNICODE), 0);  // narrow buffer still holds "stale"
    ASSERT_STREQ(s.GetString(), "stale");

    DString copy(s);
    EXPECT_EQ(copy.GetType(), TYPE_UNICODE);
    EXPECT_EQ(Units(copy), W(u"abc"));
    EXPECT_STREQ(copy.GetString(), "");

    // The target starts with narrow text of its own. Its narrow buffer must end up empty, so
    // assignment has to clear "x" as well as skip the source's "stale".
    DString assigned("x");
    assigned = s;
    EXPECT_EQ(assigned.GetType(), TYPE_UNICODE);
    EXPECT_EQ(Units(assigned), W(u"abc"));
    EXPECT_STREQ(assigned.GetString(), "");

    // Source and target are one object here. An assignment that cleared its target before reading
    // the source would lose "abc".
    const DString& same = assigned;
    assigned = same;  // self-assignment keeps the text
    EXPECT_EQ(Units(assigned), W(u"abc"));
}

TEST(StringAssignment, PointerAndStdStringForms) {
    DString s;
    // TYPE_MAC_ANSI differs from the type a narrow assignment gives, so a skipped assignment can
    // be told from one that took effect by the type as well as the text.
    s.SetString("keep", TYPE_MAC_ANSI);

    // A null pointer is ignored in assignment, whereas construction from null yields an empty
    // string.
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.GetType(), TYPE_MAC_ANSI);
    EXPECT_STREQ(s.GetString(), "keep");

    s = static_cast<const unsigned short*>(nullptr);
    EXPECT_STREQ(s.GetString(), "keep");

    s = std::string();  // an empty std::string leaves text and type in place
    EXPECT_EQ(s.GetType(), TYPE_MAC_ANSI);
    EXPECT_STREQ(s.GetString(), "keep");

    s = "";  // an empty C string empties the string and makes it Windows ANSI
    EXPECT_EQ(s.GetType(), TYPE_WIN_ANSI);
    EXPECT_EQ(s.GetNumberOfBytes(), 0);

    s = kAbcUnits;
    EXPECT_EQ(s.GetType(), TYPE_UNICODE);
    EXPECT_EQ(Units(s), W(u"abc"));

    s = std::string("xyz");
    EXPECT_EQ(s.GetType(), TYPE_WIN_ANSI);
    EXPECT_STREQ(s.GetString(), "xyz");
    // The wide buffer held "abc" from the assignment before, so narrow assignment must clear it.
    // SetString behaves differently and leaves that buffer as it was.
    EXPECT_EQ(s.GetWideString()[0], 0);
}

TEST(StringSetters, StatusesAndRefusals) {
    DString s("orig");
    EXPECT_EQ(s.SetString(nullptr, TYPE_CP437), 0x80220401);
    EXPECT_EQ(s.SetString("new", TYPE_UNICODE), 0x80220618);
    // The type names checked in the dump tests run from 0 to 6, so 7 and -1 are the nearest values
    // on either side of the range.
    EXPECT_EQ(s.SetString("new", 7), 0x80220618);
    EXPECT_EQ(s.SetString("new", -1), 0x80220618);
    EXPECT_EQ(s.SetWideString(nullptr, TYPE_UNICODE), 0x80220401);
    EXPECT_EQ(s.SetWideString(kAbcUnits, TYPE_WIN_ANSI), 0x80220618);
    // After six refused calls the type and both buffers must be as constructed, so a setter has to
    // check its arguments before it changes anything.
    EXPECT_EQ(s.GetType(), TYPE_WIN_ANSI);
    EXPECT_STREQ(s.GetString(), "orig");
    EXPECT_EQ(s.GetWideString()[0], 0);

    // The loop relies on the narrow type constants being consecutive, with TYPE_UNICODE outside
    // the range. A narrow type added after TYPE_SHIFT_JIS would not be covered until the upper
    // bound is moved.
    for (long type = TYPE_WIN_ANSI; type <= TYPE_SHIFT_JIS; ++type) {
        EXPECT_EQ(s.SetString("abc", type), 0) << type;
        EXPECT_EQ(s.GetType(), type);
        EXPECT_STREQ(s.GetString(), "abc");
    }
    // SetString leaves the wide buffer alone, SetWideString the narrow one.
    EXPECT_EQ(s.SetWideString(kAbcUnits, TYPE_UNICODE), 0);
    EXPECT_STREQ(s.GetString(), "abc");
    EXPECT_EQ(s.SetString("def", TYPE_CP437), 0);
    EXPECT_EQ(Units(s), W(u"abc"));
}

TEST(StringComparison, NeverAcrossTypes) {
    DString ansi("abc");
    DString wide(kAbcUnits);
    // The operators compare types before text. With different types both < and > are false
    // although == is false too, so "neither less nor greater" does not mean equal here.
    EXPECT_FALSE(ansi == wide);
    EXPECT_TRUE(ansi != wide);
    EXPECT_FALSE(ansi < wide);
    EXPECT_FALSE(ansi > wide);
    EXPECT_FALSE(wide < ansi);
    EXPECT_FALSE(wide > ansi);
    EXPECT_TRUE(ansi.IsEqual(wide));
    EXPECT_TRUE(wide.IsEqual(ansi));
    EXPECT_TRUE(ansi.IsEqual(ansi));
    // IsEqual converts a copy: the other string keeps its type.
    EXPECT_EQ(wide.GetType(), TYPE_UNICODE);

    DString cp850;
    cp850.SetString("abc", TYPE_CP850);
    // Both strings are narrow and hold the same bytes, yet == still fails because the types
    // differ. IsEqual converts first and finds the same text.
    EXPECT_FALSE(cp850 == ansi);
    EXPECT_TRUE(cp850.IsEqual(ansi));
    DString other("abd");
    EXPECT_FALSE(other.IsEqual(ansi));
}

TEST(StringComparison, LexicographicWithinOneType) {
    struct Case {
        std::string a;
        std::string b;
        // Both flags describe a against b. When both are false, a is the greater one, as in "abd"
        // against "abc", and the loop derives the result of > from that.
        bool less;
        bool equal;
    };
    const Case cases[] = {
        {"ab", "abc", true, false},
        {"abd", "abc", false, false},
        {"\xE9", "A", false, false},  // bytes compare unsigned
        {"abc", "abc", false, true},
        {"", "a", true, false},
        {std::string("a\0b", 3), std::string("a\0c", 3), true, false},
    };
    for (const Case& c : cases) {
        // Building from std::string keeps inner zero bytes, so in the last row the comparison has
        // to go past the zero to find 'b' below 'c'.
        DString a(c.a);
        DString b(c.b);
        EXPECT_EQ(a < b, c.less) << c.a << " / " << c.b;
        EXPECT_EQ(b > a, c.less) << c.a << " / " << c.b;
        EXPECT_EQ(a == b, c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(a != b, !c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(a > b, !c.less && !c.equal) << c.a << " / " << c.b;
    }
    // Read as a signed 16-bit value, 0xFF01 would be negative and sort before 0x0041. The smaller
    // string is also the longer one, so the first unit must decide and not the length.
    const unsigned short high[] = {0xFF01, 0};
    const unsigned short low[] = {0x0041, 0x0042, 0};
    EXPECT_TRUE(DString(low) < DString(high));  // units compare unsigned
    EXPECT_TRUE(DString(high) > DString(low));
}

TEST(StringConcatenation, ConvertsTheAppendedTextToTheTargetType) {
    DString s("caf");
    const unsigned short eAcute[] = {0x00E9, 0};
    s += DString(eAcute);
    EXPECT_EQ(s.GetType(), TYPE_WIN_ANSI);
    EXPECT_EQ(Bytes(s), "caf\xE9");

    DString mac;
    mac.SetString("x", TYPE_MAC_ANSI);
    mac += "\xE9";  // Windows ANSI e-acute becomes the Macintosh byte
    EXPECT_EQ(mac.GetType(), TYPE_MAC_ANSI);
    EXPECT_EQ(Bytes(mac), "x\x8E");

    DString wide(kAbcUnits);
    // The byte 0x80 is read as Windows ANSI and becomes the unit 0x20AC. Widening it without
    // conversion would append 0x0080.
    wide += std::string("\x80");  // the euro sign
    wide += eAcute;
    EXPECT_EQ(wide.GetType(), TYPE_UNICODE);
    EXPECT_EQ(Units(wide), W(u"abc\u20AC\u00E9"));

    DString self("ab");
    // Source and target share one buffer, so the length or text must be taken before the append
    // changes it; otherwise the copy would overwrite the terminator it is looking for.
    self += self;
    EXPECT_STREQ(self.GetString(), "abab");

    DString unchanged("u");
    unchanged += static_cast<const char*>(nullptr);
    unchanged += static_cast<const unsigned short*>(nullptr);
    unchanged += std::string();
    EXPECT_STREQ(unchanged.GetString(), "u");
}

TEST(StringConversion, SetTypeFillsTheTargetBufferAndEmptiesTheOther) {
    DString s("abc");
    EXPECT_EQ(s.SetType(TYPE_UNICODE), 0);
    EXPECT_EQ(s.GetType(), TYPE_UNICODE);
    EXPECT_EQ(Units(s), W(u"abc"));
    EXPECT_STREQ(s.GetString(), "");

    EXPECT_EQ(s.SetType(TYPE_CP437), 0);
    EXPECT_EQ(s.GetType(), TYPE_CP437);
    EXPECT_STREQ(s.GetString(), "abc");
    EXPECT_EQ(s.GetWideString()[0], 0);
}

TEST(StringConversion, GetterForTheOtherBufferKindStillConverts) {
    // Asking the narrow getter for Unicode converts into the wide buffer (the narrow one is
    // then empty); asking the wide getter for a narrow type converts into the narrow buffer.
    DString s("\xE9t\xE9");
    EXPECT_STREQ(s.GetString(TYPE_UNICODE), "");
    EXPECT_EQ(s.GetType(), TYPE_UNICODE);
    EXPECT_EQ(Units(s), W(u"\u00E9t\u00E9"));

    // This depends on the step before, which left the string in Unicode. The unit 0x00E9 becomes
    // the CP850 byte 0x82, and the returned wide buffer is empty because the text has moved to the
    // narrow one.
    EXPECT_EQ(s.GetWideString(TYPE_CP850)[0], 0);
    EXPECT_EQ(s.GetType(), TYPE_CP850);
    EXPECT_EQ(Bytes(s), "\x82t\x82");
}

TEST(StringConversion, PackageFormsSetTheSourceTypeAndKeepTheDestination) {
    DString s;
    s.SetString("\x82", TYPE_CP437);
    DCharMapPkg pkg;
    // This source type does not match the string, which is CP437. The call must replace it with
    // the string's own type before converting, or 0x82 would be read in the wrong character set.
    pkg.SetSrcType(TYPE_LMBCS);
    pkg.SetDstType(TYPE_MAC_ANSI);
    EXPECT_STREQ(s.GetString(&pkg), "\x8E");
    EXPECT_EQ(s.GetType(), TYPE_MAC_ANSI);
    EXPECT_EQ(pkg.GetSrcType(), TYPE_CP437);
    EXPECT_EQ(pkg.GetDstType(), TYPE_MAC_ANSI);

    // The string goes from CP437 to Macintosh, then Unicode, then Windows ANSI. After each step
    // the package's source type is therefore the destination of the step before.
    pkg.SetDstType(TYPE_UNICODE);
    const unsigned short* wide = s.GetWideString(&pkg);
    EXPECT_EQ(Wide(wide), W(u"\u00E9"));
    EXPECT_EQ(pkg.GetSrcType(), TYPE_MAC_ANSI);

    pkg.SetDstType(TYPE_WIN_ANSI);
    EXPECT_EQ(s.SetType(&pkg), 0);
    EXPECT_EQ(Bytes(s), "\xE9");
    EXPECT_EQ(pkg.GetSrcType(), TYPE_UNICODE);

    EXPECT_EQ(s.SetType(static_cast<DCharMapPkg*>(nullptr)), 0x80220401);
    // With a null package the getters return their buffers unconverted, while SetType reports a
    // status. None of the three changes the string.
    EXPECT_STREQ(s.GetString(static_cast<DCharMapPkg*>(nullptr)), "\xE9");
    EXPECT_EQ(s.GetWideString(static_cast<DCharMapPkg*>(nullptr))[0], 0);
    EXPECT_EQ(s.GetType(), TYPE_WIN_ANSI);
    EXPECT_EQ(Bytes(s), "\xE9");
}

TEST(StringCounting, PerType) {
    struct Case {
        std::string bytes;
        long type;
        // The value -1 means the bytes are not valid Shift-JIS, which keeps that case apart from
        // an empty string's 0.
        long chars;
    };
    const Case cases[] = {
        {"", TYPE_SHIFT_JIS, 0},
        {"A\x93\xFA", TYPE_SHIFT_JIS, 2},              // one ASCII byte, one two-byte character
        {"\x93\xFA\x96\x7B\xB1", TYPE_SHIFT_JIS, 3},   // two kanji and a half-width katakana
        {"A\x81", TYPE_SHIFT_JIS, -1},                 // a lead byte without its trail byte
        {"\x81\x20", TYPE_SHIFT_JIS, -1},              // a lead byte before a byte that cannot trail
        {"\x93\xFA\x96\x7B", TYPE_LMBCS, 4},           // bytes for every other narrow type
        {"\x82\x8A\x88", TYPE_CP850, 3},
        {std::string("a\0b", 3), TYPE_WIN_ANSI, 3},
        {std::string("A\0\x93\xFA", 4), TYPE_SHIFT_JIS, 3},
    };
    for (const Case& c : cases) {
        DString s = Narrow(c.bytes, c.type);
        // Stops the test if the helper did not store every byte, zeros included, since the counts
        // below would then describe a different text.
        ASSERT_EQ(Bytes(s), c.bytes);
        EXPECT_EQ(s.GetNumberOfChars(), c.chars) << testing::PrintToString(c.bytes);
        EXPECT_EQ(s.GetNumberOfBytes(), static_cast<long>(c.bytes.size()));
    }
}

TEST(StringCounting, ShiftJisLeavesTheLocaleAlone) {
    // A null locale argument only queries the setting. The result is copied because a later
    // setlocale call may overwrite the storage it points to.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    DString s;
    s.SetString("A\x93\xFA", TYPE_SHIFT_JIS);
    EXPECT_EQ(s.GetNumberOfChars(), 2);
    EXPECT_EQ(s.GetNumberOfBytes(), 3);
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), before);
}

TEST(StringEmpty, EmptiesOnlyTheAuthoritativeBuffer) {
    DString s;
    s.SetString("narrow", TYPE_CP437);
    s.SetWideString(kAbcUnits, TYPE_UNICODE);
    // The wide setter ran last, so the wide buffer is the one emptied. The type stays Unicode and
    // the narrow text survives.
    s.Empty();
    EXPECT_EQ(s.GetType(), TYPE_UNICODE);
    EXPECT_EQ(s.GetNumberOfChars(), 0);
    EXPECT_STREQ(s.GetString(), "narrow");
}

TEST(StringInserter, WritesTheTextOfEveryType) {
    std::ostringstream out;
    DString ansi("Sheet1");
    DString sjis;
    sjis.SetString("\x93\xFA", TYPE_SHIFT_JIS);
    const unsigned short units[] = {'N', 0x00E9, 0x65E5, 0};
    DString wide(units);
    out << ansi << "|" << sjis << "|" << wide;
    // Narrow text is written byte for byte, so the Shift-JIS pair passes through unchanged. Wide
    // text comes out as Windows ANSI: 0x00E9 becomes 0xE9, and 0x65E5, which has no byte there,
    // becomes a question mark.
    EXPECT_EQ(out.str(), "Sheet1|\x93\xFA|N\xE9?");
    EXPECT_EQ(wide.GetType(), TYPE_UNICODE);  // the inserter converts a copy
}

}  // namespace
