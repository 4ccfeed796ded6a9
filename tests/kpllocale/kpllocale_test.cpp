// kplConvertText: codes, substitution, buffer limits and terminators.
#include "kpllocale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Narrow to narrow with a buffer of the given size; returns the result code and the text.
int ConvertBytes(int src, const std::string& in, int dst, std::string* out, int outSize = 256) {
    std::vector<char> buffer(static_cast<size_t>(outSize), 'x');
    long inUsed = -1;
    long outUsed = -1;
    const int rc = kplConvertText(0, src, in.c_str(), static_cast<int>(in.size()) + 1, &inUsed, dst,
                                  buffer.data(), outSize, &outUsed);
    out->assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return rc;
}

std::u16string ToUtf16(int src, const std::string& in) {
    std::vector<char16_t> buffer(256, u'x');
    const int rc = kplConvertText(0, src, in.c_str(), static_cast<int>(in.size()) + 1, nullptr, 1200,
                                  buffer.data(), static_cast<int>(buffer.size() * 2), nullptr);
    EXPECT_EQ(rc, 0);
    return std::u16string(buffer.data());
}

std::string FromUtf16(const std::u16string& in, int dst) {
    std::vector<char> buffer(256, 'x');
    const int rc = kplConvertText(0, 1200, in.c_str(), static_cast<int>(in.size() + 1) * 2, nullptr, dst,
                                  buffer.data(), static_cast<int>(buffer.size()), nullptr);
    EXPECT_EQ(rc, 0);
    return std::string(buffer.data());
}

struct CodeCase {
    int code;
    std::string bytes;
    std::u16string text;
};

// One characteristic character per code page, in both directions.
const CodeCase kCodeCases[] = {
    {1252, "caf\xE9 \x80", u"caf\u00E9 \u20AC"},
    {5, "caf\x8E", u"caf\u00E9"},
    {6, "caf\x8E", u"caf\u00E9"},
    {437, "\xC9\xCD\xBB", u"\u2554\u2550\u2557"},
    {850, "\x82\x90", u"\u00E9\u00C9"},
    {932, "\x93\xFA\x96\x7B", u"\u65E5\u672C"},
    {0, "abc", u"abc"},
};

TEST(KplConvertText, EachCodeRoundTripsThroughUtf16) {
    for (const CodeCase& c : kCodeCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ToUtf16(c.code, c.bytes), c.text);
        EXPECT_EQ(FromUtf16(c.text, c.code), c.bytes);
    }
}

TEST(KplConvertText, NarrowToNarrowAndUsedCounts) {
    std::vector<char> buffer(32, 'x');
    long inUsed = -1;
    long outUsed = -1;
    const char in[] = "\x82";  // e-acute in code page 850
    ASSERT_EQ(kplConvertText(0, 850, in, 2, &inUsed, 1252, buffer.data(), 32, &outUsed), 0);
    EXPECT_EQ(std::string(buffer.data()), "\xE9");
    EXPECT_EQ(inUsed, 2);
    EXPECT_EQ(outUsed, 1);
}

TEST(KplConvertText, UnmappableAndMalformedBecomeSubstitutes) {
    std::string out;
    EXPECT_EQ(ConvertBytes(1252, "a\x80z", 437, &out), 0);  // no euro in code page 437
    EXPECT_EQ(out, "a?z");
    EXPECT_EQ(ConvertBytes(932, "a\x93", 1252, &out), 0);  // a lead byte without its trail
    EXPECT_EQ(out, "a?");
    EXPECT_EQ(ToUtf16(932, "z\x93"), u"z\uFFFD");  // lead byte at the end
}

TEST(KplConvertText, FailuresReportOneAndLeaveATerminator) {
    std::string out;
    EXPECT_EQ(ConvertBytes(1234, "abc", 1252, &out), 1);  // unknown source code
    EXPECT_EQ(out, "");
    EXPECT_EQ(ConvertBytes(1252, "abc", 77, &out), 1);  // unknown destination code
    EXPECT_EQ(out, "");
    EXPECT_EQ(ConvertBytes(1252, "abc", 1252, &out, 3), 1);  // no room for the terminator
    EXPECT_EQ(out, "");
    EXPECT_EQ(ConvertBytes(1252, "abc", 1252, &out, 4), 0);  // exactly room for it
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(kplConvertText(0, 1252, "a", 2, nullptr, 1252, nullptr, 10, nullptr), 1);
}

TEST(KplConvertText, NeverWritesPastTheOutputSize) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // Three UTF-16 units need 8 bytes with the terminator; offer 6 inside an 8-byte buffer.
    EXPECT_EQ(kplConvertText(0, 1252, "abc", 4, nullptr, 1200, buffer, 6, nullptr), 1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_EQ(buffer[6], 'x');
    EXPECT_EQ(buffer[7], 'x');
}

TEST(KplConvertText, EmptyInputGivesEmptyText) {
    char16_t wide[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(kplConvertText(0, 1252, "", 1, nullptr, 1200, wide, 8, nullptr), 0);
    EXPECT_EQ(wide[0], u'\0');
    std::string out;
    EXPECT_EQ(ConvertBytes(932, "", 1252, &out), 0);
    EXPECT_EQ(out, "");
}

}  // namespace
