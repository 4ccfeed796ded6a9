// Round trips of real text between the string types through the text converter.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/DCharMapPkg.h"
#include "foundation/DString.h"
#include "string_test_util.h"

using sstest::Bytes;
using sstest::Units;
using sstest::W;
using sstest::Wide;

namespace {

// How a text is encoded in one narrow string type. `bytes` null: the text exists in that
// type but its bytes are not pinned here (only the round trip is checked).
struct Encoding {
    long type;
    const char* bytes;
};

struct Sample {
    const char* name;
    std::u16string text;
    std::vector<Encoding> encodings;  // the narrow types that hold every character of the text
};

const std::vector<Sample>& Samples() {
    static const std::vector<Sample> samples = {
        {"ascii",
         u"Sheet 1",
         {{TYPE_WIN_ANSI, "Sheet 1"},
          {TYPE_MAC_ANSI, "Sheet 1"},
          {TYPE_CP437, "Sheet 1"},
          {TYPE_CP850, "Sheet 1"},
          {TYPE_LMBCS, "Sheet 1"},
          {TYPE_SHIFT_JIS, "Sheet 1"}}},
        {"e-acute",
         u"caf\u00E9",
         {{TYPE_WIN_ANSI, "caf\xE9"},
          {TYPE_MAC_ANSI, "caf\x8E"},
          {TYPE_CP437, "caf\x82"},
          {TYPE_CP850, "caf\x82"},
          {TYPE_LMBCS, "caf\x82"}}},
        {"euro", u"5 \u20AC", {{TYPE_WIN_ANSI, "5 \x80"}, {TYPE_MAC_ANSI, "5 \xDB"}, {TYPE_LMBCS, nullptr}}},
        {"box drawing",
         u"\u250C\u2500\u2510",
         {{TYPE_CP437, "\xDA\xC4\xBF"},
          {TYPE_CP850, "\xDA\xC4\xBF"},
          {TYPE_LMBCS, nullptr},
          {TYPE_SHIFT_JIS, "\x84\xA1\x84\x9F\x84\xA2"}}},
        {"CP850 accented letter",
         u"\u00CAtre",
         {{TYPE_WIN_ANSI, "\xCAtre"}, {TYPE_MAC_ANSI, "\xE6tre"}, {TYPE_CP850, "\xD2tre"}, {TYPE_LMBCS, "\xD2tre"}}},
        {"Japanese",
         u"A\u65E5\u672C\u8A9E\uFF71",
         {{TYPE_SHIFT_JIS, "A\x93\xFA\x96\x7B\x8C\xEA\xB1"}, {TYPE_LMBCS, nullptr}}},
    };
    return samples;
}

// A string of the given type holding the sample's text.
DString Make(const Sample& sample, const Encoding& encoding) {
    DString s;
    if (encoding.type == TYPE_UNICODE) {
        const Wide units = W(sample.text);
        s.SetWideString(units.c_str(), TYPE_UNICODE);
    } else {
        DString wide(W(sample.text).c_str());
        wide.SetType(encoding.type);  // types whose bytes are not pinned start from Unicode
        s.SetString(encoding.bytes != nullptr ? encoding.bytes : wide.GetString(), encoding.type);
    }
    return s;
}

// Checks that `s` holds the sample's text in the encoding's type.
void ExpectText(DString& s, const Sample& sample, const Encoding& encoding, const std::string& context) {
    ASSERT_EQ(s.GetType(), encoding.type) << context;
    if (encoding.type == TYPE_UNICODE) {
        EXPECT_EQ(Units(s), W(sample.text)) << context;
    } else if (encoding.bytes != nullptr) {
        EXPECT_EQ(Bytes(s), encoding.bytes) << context;
    }
}

TEST(StringRoundTrip, EveryPairOfTypesHoldingTheText) {
    for (const Sample& sample : Samples()) {
        std::vector<Encoding> all = sample.encodings;
        all.push_back({TYPE_UNICODE, nullptr});
        for (const Encoding& from : all) {
            for (const Encoding& to : all) {
                if (from.type == to.type) continue;
                const std::string context =
                    std::string(sample.name) + ": " + std::to_string(from.type) + " -> " + std::to_string(to.type);
                DString s = Make(sample, from);
                DString original(s);
                EXPECT_EQ(s.SetType(to.type), 0);
                ExpectText(s, sample, to, context);
                EXPECT_TRUE(s.IsEqual(original)) << context;
                s.SetType(from.type);
                EXPECT_TRUE(s == original) << context << " and back";
            }
        }
    }
}

TEST(StringRoundTrip, MendedCodesReachUnicodeAndComeBack) {
    // Each DOS and Japanese type has its own converter code: the same bytes mean different
    // characters in CP437, CP850 and Shift-JIS.
    struct Case {
        long type;
        const char* bytes;
        std::u16string unicode;
    };
    const Case cases[] = {
        {TYPE_CP437, "\xC9\xCD\xBB", u"\u2554\u2550\u2557"},  // CP437 double box drawing
        {TYPE_CP850, "\xC9\xCD\xBB", u"\u2554\u2550\u2557"},
        {TYPE_CP437, "\x9B\xE1", u"\u00A2\u00DF"},        // cent sign, sharp s
        {TYPE_CP850, "\x9B\xE1", u"\u00F8\u00DF"},        // o-slash in CP850 where CP437 has the cent
        {TYPE_CP850, "\xB5\xD4", u"\u00C1\u00C8"},        // A-acute, E-grave
        {TYPE_SHIFT_JIS, "\x93\xFA\x96\x7B", u"\u65E5\u672C"},
        {TYPE_SHIFT_JIS, "\x82\xA0\x83\x41", u"\u3042\u30A2"},  // hiragana a, katakana a
    };
    for (const Case& c : cases) {
        DString s;
        ASSERT_EQ(s.SetString(c.bytes, c.type), 0);
        s.SetType(TYPE_UNICODE);
        EXPECT_EQ(Units(s), W(c.unicode)) << c.type;
        s.SetType(c.type);
        EXPECT_EQ(Bytes(s), c.bytes) << c.type;
    }
}

TEST(StringRoundTrip, MacintoshTextReachesEveryByteSet) {
    DString mac;
    mac.SetString("\x8E\x80\xA5", TYPE_MAC_ANSI);  // e-acute, A-diaeresis, bullet
    DString win(mac);
    win.SetType(TYPE_WIN_ANSI);
    EXPECT_EQ(Bytes(win), "\xE9\xC4\x95");
    win.SetType(TYPE_MAC_ANSI);
    EXPECT_TRUE(win == mac);
}

TEST(StringConversionFailure, LeavesAnEmptyStringOfTheTargetType) {
    // Twenty Japanese characters need 60 LMBCS bytes, more than the converter is given room for.
    Wide units;
    for (int i = 0; i < 20; ++i) units.push_back(0x65E5);
    DString s(units.c_str());
    EXPECT_EQ(s.SetType(TYPE_LMBCS), 0);
    EXPECT_EQ(s.GetType(), TYPE_LMBCS);
    EXPECT_EQ(s.GetNumberOfBytes(), 0);
    EXPECT_STREQ(s.GetString(), "");
    EXPECT_EQ(s.GetWideString()[0], 0);

    // The same text appended to an LMBCS string adds nothing; compared, it is not equal.
    DString target;
    target.SetString("x", TYPE_LMBCS);
    DString source(units.c_str());
    target += source;
    EXPECT_STREQ(target.GetString(), "x");
    EXPECT_FALSE(target.IsEqual(source));
    EXPECT_EQ(source.GetType(), TYPE_UNICODE);
    EXPECT_EQ(source.GetNumberOfChars(), 20);
}

TEST(StringConversionFailure, MissingCharactersBecomeTheSubstitute) {
    const unsigned short units[] = {'a', 0x20AC, 0x65E5, 'z', 0};
    DString s(units);
    s.SetType(TYPE_CP437);
    EXPECT_EQ(Bytes(s), "a??z");

    DString bad;
    bad.SetString("A\x81", TYPE_SHIFT_JIS);  // a lead byte without its trail byte
    bad.SetType(TYPE_UNICODE);
    ASSERT_EQ(bad.GetNumberOfChars(), 2);
    EXPECT_EQ(bad.GetWideString()[0], 'A');
    EXPECT_EQ(bad.GetWideString()[1], 0xFFFD);
}

TEST(StringConversion, KeepsTheTextBeforeAnEmbeddedZeroByte) {
    // The converter's output is terminated text: a conversion keeps what precedes a zero byte.
    DString s(std::string("ab\0cd", 5));
    s.SetType(TYPE_CP850);
    EXPECT_EQ(Bytes(s), "ab");
}

}  // namespace
