// The exact arguments DCharMapPkg and DString pass to the text converter, and what they make
// of its answers. This program's kplConvertText replaces the one of kpllocale.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/DCharMapPkg.h"
#include "foundation/DString.h"

namespace {

// One call as the converter saw it.
struct Call {
    int flags;
    int srcCode;
    std::string input;  // the inLen bytes at `in`
    int inLen;
    // The count the caller had placed in *inUsed, saved before the fake overwrites it; the tests
    // expect 0.
    long inUsedAtCall;
    int dstCode;
    // True when the whole output buffer held zeros before the fake wrote its answer into it.
    bool outputZeroFilled;
    int outSize;
    long outUsedAtCall;
};

// What the converter records and answers.
struct FakeConverter {
    std::vector<Call> calls;
    int result = 0;
    std::string output;  // bytes written to the start of the output buffer (clipped to its size)
};

// Shared by kplConvertText, whose fixed signature leaves no room for a context argument, and by
// the tests. SetUp resets it before each test; tests that loop over cases also reset it per case,
// or calls would pile up.
FakeConverter fake;

using Wide = std::basic_string<unsigned short>;

// Copies unit by unit, because u"" literals hold char16_t, a type distinct from the unsigned short
// that Wide is made of.
Wide W(const std::u16string& s) { return Wide(s.begin(), s.end()); }

// The bytes of wide units in the machine's order.
std::string RawBytes(const Wide& units) {
    // The length is in bytes and leaves out the terminator, so callers that need one append two
    // zero bytes or push a zero unit first.
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(unsigned short));
}

class ConverterCall : public testing::Test {
protected:
    void SetUp() override { fake = FakeConverter(); }

    // Returns the recorded call and reports a failure when there was not exactly one. EXPECT_EQ
    // does not stop the test, so a blank Call is pushed when none was recorded, which keeps
    // front() valid. The reference points into fake.calls and must not be used after a reset or a
    // further conversion.
    const Call& OnlyCall() {
        EXPECT_EQ(fake.calls.size(), 1u);
        if (fake.calls.empty()) fake.calls.push_back(Call{});
        return fake.calls.front();
    }
};

}  // namespace

extern "C" int kplConvertText(int flags, int srcCode, const void* in, int inLen, long* inUsed, int dstCode,
                              void* out, int outSize, long* outUsed) {
    Call call{};
    call.flags = flags;
    call.srcCode = srcCode;
    // Copied by length and not as a C string, so the terminator that the caller counts in inLen
    // stays visible to the tests.
    call.input.assign(static_cast<const char*>(in), static_cast<std::size_t>(inLen));
    call.inLen = inLen;
    call.inUsedAtCall = *inUsed;
    call.dstCode = dstCode;
    const char* bytes = static_cast<const char*>(out);
    // Has to run before the memcpy below, which would put the fake's own bytes into the buffer.
    call.outputZeroFilled = std::all_of(bytes, bytes + outSize, [](char b) { return b == 0; });
    call.outSize = outSize;
    call.outUsedAtCall = *outUsed;
    fake.calls.push_back(call);
    // Clipped to outSize, with no terminator added: 100 prepared bytes and a 32-byte buffer give
    // 32 bytes. The bytes are written even when the result reports failure. Both counters then get
    // 99 whatever was copied, so a caller that took its length from them would fail the tests.
    std::memcpy(out, fake.output.data(), std::min(fake.output.size(), static_cast<std::size_t>(outSize)));
    *inUsed = 99;
    *outUsed = 99;
    return fake.result;
}

namespace {

// The fake's output is empty here, so the buffer stays zeroed and the old text must give way to an
// empty string.
TEST_F(ConverterCall, EmptyNarrowInputIsTheTerminatorWithTheSmallestOutput) {
    DCharMapPkg pkg;
    std::string in;
    std::string out = "old";
    EXPECT_EQ(pkg.MapCharString(&in, &out), 0);
    const Call& call = OnlyCall();
    EXPECT_EQ(call.flags, 0);
    EXPECT_EQ(call.inLen, 1);
    EXPECT_EQ(call.input, std::string(1, '\0'));
    EXPECT_EQ(call.outSize, 32);
    EXPECT_TRUE(call.outputZeroFilled);
    EXPECT_EQ(call.inUsedAtCall, 0);
    EXPECT_EQ(call.outUsedAtCall, 0);
    EXPECT_EQ(out, "");
}

// The expected sizes follow from inLen, which counts the terminator in bytes, with 32 as the
// minimum. Narrow to narrow doubles it: 21 gives 42. Narrow to wide doubles it after adding one:
// 15 gives 32, 16 gives 34. Wide to narrow takes it as it is: 16 units and a terminator make 34
// bytes, and 34 is the size.
TEST_F(ConverterCall, BufferSizesOfTheThreeForms) {
    struct Case {
        const char* form;
        std::size_t length;  // of the input, in its own units
        int inLen;
        int outSize;
    };
    const Case cases[] = {
        {"narrow to narrow", 0, 1, 32},  {"narrow to narrow", 15, 16, 32}, {"narrow to narrow", 20, 21, 42},
        {"narrow to wide", 0, 1, 32},    {"narrow to wide", 14, 15, 32},   {"narrow to wide", 15, 16, 34},
        {"narrow to wide", 20, 21, 44},  {"wide to narrow", 0, 2, 32},     {"wide to narrow", 15, 32, 32},
        {"wide to narrow", 16, 34, 34},  {"wide to narrow", 20, 42, 42},
    };
    for (const Case& c : cases) {
        fake = FakeConverter();
        DCharMapPkg pkg;
        const std::string form = c.form;
        if (form == "wide to narrow") {
            Wide in(c.length, 'w');
            std::string out;
            EXPECT_EQ(pkg.MapCharString(&in, &out), 0);
            // Done after the conversion, to build the expected bytes: the converter must have seen
            // the terminating unit although the caller's string did not contain it.
            in.push_back(0);
            EXPECT_EQ(OnlyCall().input, RawBytes(in)) << form << " " << c.length;
        } else {
            std::string in(c.length, 'n');
            if (form == "narrow to narrow") {
                std::string out;
                EXPECT_EQ(pkg.MapCharString(&in, &out), 0);
            } else {
                Wide out;
                EXPECT_EQ(pkg.MapCharString(&in, &out), 0);
            }
            EXPECT_EQ(OnlyCall().input, in + '\0') << form << " " << c.length;
        }
        EXPECT_EQ(OnlyCall().inLen, c.inLen) << form << " " << c.length;
        EXPECT_EQ(OnlyCall().outSize, c.outSize) << form << " " << c.length;
        EXPECT_TRUE(OnlyCall().outputZeroFilled) << form << " " << c.length;
    }
}

// The Mac type has different codes for the two directions, 6 as source and 5 as destination, so
// both are checked for each type. The unlisted types 42 and -1 give 0, as TYPE_LMBCS does.
TEST_F(ConverterCall, CodesOfEveryStringType) {
    struct Case {
        long type;
        int asSource;
        int asDestination;
    };
    const Case cases[] = {
        {TYPE_UNICODE, 1200, 1200}, {TYPE_WIN_ANSI, 1252, 1252}, {TYPE_MAC_ANSI, 6, 5},
        {TYPE_CP437, 437, 437},     {TYPE_CP850, 850, 850},      {TYPE_LMBCS, 0, 0},
        {TYPE_SHIFT_JIS, 932, 932}, {42, 0, 0},                  {-1, 0, 0},
    };
    for (const Case& c : cases) {
        fake = FakeConverter();
        DCharMapPkg pkg;
        pkg.SetSrcType(c.type);
        pkg.SetDstType(c.type);
        std::string narrowIn = "x";
        std::string narrowOut;
        Wide wideIn = W(u"x");
        Wide wideOut;
        pkg.MapCharString(&narrowIn, &narrowOut);
        pkg.MapCharString(&narrowIn, &wideOut);
        pkg.MapCharString(&wideIn, &narrowOut);
        // An assertion that ends the test, because the lines below index the three calls in the
        // order they were made.
        ASSERT_EQ(fake.calls.size(), 3u);
        EXPECT_EQ(fake.calls[0].srcCode, c.asSource) << c.type;
        EXPECT_EQ(fake.calls[0].dstCode, c.asDestination) << c.type;
        // Wide output and wide input are always UTF-16, whatever the package's types.
        EXPECT_EQ(fake.calls[1].srcCode, c.asSource) << c.type;
        EXPECT_EQ(fake.calls[1].dstCode, 1200) << c.type;
        EXPECT_EQ(fake.calls[2].srcCode, 1200) << c.type;
        EXPECT_EQ(fake.calls[2].dstCode, c.asDestination) << c.type;
    }
}

TEST_F(ConverterCall, ResultOneIsFailureEverythingElseSuccess) {
    struct Case {
        int result;
        long status;
        std::string out;
    };
    const Case cases[] = {{0, 0, "conv"}, {1, 0x8022060A, ""}, {2, 0, "conv"}, {-1, 0, "conv"}};
    for (const Case& c : cases) {
        fake = FakeConverter();
        fake.result = c.result;
        // The explicit length 9 keeps the inner terminator and the tail after it: 4 + 1 + 4 bytes.
        // From a plain literal the string would end at "conv".
        fake.output = std::string("conv\0tail", 9);  // text up to the first terminator counts
        DCharMapPkg pkg;
        std::string in = "text";
        std::string out = "previous";
        EXPECT_EQ(pkg.MapCharString(&in, &out), c.status) << c.result;
        EXPECT_EQ(out, c.out) << c.result;

        Wide wideOut = W(u"previous");
        // Two zero bytes form one terminating wide unit; the "zz" after it is one more unit that
        // must not reach the result.
        fake.output = RawBytes(W(u"ab")) + std::string(2, '\0') + "zz";
        EXPECT_EQ(pkg.MapCharString(&in, &wideOut), c.status) << c.result;
        // On failure the previous content is cleared and not kept, in the wide form as in the
        // narrow one.
        EXPECT_EQ(wideOut, c.result == 1 ? Wide() : W(u"ab")) << c.result;
    }
}

TEST_F(ConverterCall, UnterminatedOutputStopsAtTheBufferEnd) {
    fake.output = std::string(100, 'q');  // fills the whole 32-byte buffer, no terminator
    DCharMapPkg pkg;
    std::string in = "a";
    std::string out;
    EXPECT_EQ(pkg.MapCharString(&in, &out), 0);
    // The input takes 2 bytes with its terminator, so the buffer has the minimum size, and reading
    // must end at its 32nd byte.
    EXPECT_EQ(out, std::string(32, 'q'));
}

TEST_F(ConverterCall, NullArgumentsNeverReachTheConverter) {
    DCharMapPkg pkg;
    std::string narrow = "keep";
    Wide wide = W(u"keep");
    // The casts choose the overload, which a bare nullptr would leave ambiguous. Unlike a failed
    // conversion, a null argument leaves the other string as it was.
    EXPECT_EQ(pkg.MapCharString(static_cast<std::string*>(nullptr), &narrow), 0x80220401);
    EXPECT_EQ(pkg.MapCharString(&narrow, static_cast<std::string*>(nullptr)), 0x80220401);
    EXPECT_EQ(pkg.MapCharString(static_cast<std::string*>(nullptr), &wide), 0x80220401);
    EXPECT_EQ(pkg.MapCharString(&narrow, static_cast<Wide*>(nullptr)), 0x80220401);
    EXPECT_EQ(pkg.MapCharString(static_cast<Wide*>(nullptr), &narrow), 0x80220401);
    EXPECT_EQ(pkg.MapCharString(&wide, static_cast<std::string*>(nullptr)), 0x80220401);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(narrow, "keep");
    EXPECT_EQ(wide, W(u"keep"));
}

TEST_F(ConverterCall, StringConversionsPassTheirTypes) {
    fake.output = "out";
    DString s("abc");
    s.SetType(TYPE_CP437);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].srcCode, 1252);
    EXPECT_EQ(fake.calls[0].dstCode, 437);
    // Length 4 takes in the literal's own terminator, which DString passes on as well.
    EXPECT_EQ(fake.calls[0].input, std::string("abc", 4));
    EXPECT_STREQ(s.GetString(), "out");

    s.SetType(TYPE_CP437);  // already of that type: no call
    EXPECT_EQ(fake.calls.size(), 1u);

    fake.output = RawBytes(W(u"wide")) + std::string(2, '\0');
    s.SetString("\x93\xFA", TYPE_SHIFT_JIS);
    s.GetWideString(TYPE_UNICODE);
    // SetString with a type only stores the bytes; the one new call comes from asking for wide
    // text.
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[1].srcCode, 932);
    EXPECT_EQ(fake.calls[1].dstCode, 1200);
    EXPECT_EQ(fake.calls[1].outSize, 32);
    EXPECT_EQ(Wide(s.GetWideString()), W(u"wide"));

    fake.output = "m";
    DCharMapPkg pkg;
    pkg.SetDstType(TYPE_MAC_ANSI);
    // The string is converted in place: its current type gives the source code 1200, the package
    // gives the destination, and GetType reports the Mac type afterwards.
    s.GetString(&pkg);
    ASSERT_EQ(fake.calls.size(), 3u);
    EXPECT_EQ(fake.calls[2].srcCode, 1200);
    EXPECT_EQ(fake.calls[2].dstCode, 5);
    EXPECT_EQ(fake.calls[2].input, RawBytes(W(u"wide")) + std::string(2, '\0'));
    EXPECT_EQ(s.GetType(), TYPE_MAC_ANSI);
}

TEST_F(ConverterCall, FailedStringConversionLeavesAnEmptyStringOfTheTarget) {
    fake.result = 1;
    fake.output = "ignored";
    DString s("abc");
    // SetType returns 0 although the converter failed. The string takes the new type and loses its
    // text, so a caller cannot detect the failure from the status.
    EXPECT_EQ(s.SetType(TYPE_SHIFT_JIS), 0);
    EXPECT_EQ(s.GetType(), TYPE_SHIFT_JIS);
    EXPECT_EQ(s.GetNumberOfBytes(), 0);

    DString wide(W(u"abc").c_str());
    EXPECT_EQ(wide.SetType(TYPE_WIN_ANSI), 0);
    EXPECT_EQ(wide.GetType(), TYPE_WIN_ANSI);
    EXPECT_STREQ(wide.GetString(), "");

    DString narrow("abc");
    EXPECT_EQ(narrow.SetType(TYPE_UNICODE), 0);
    EXPECT_EQ(narrow.GetType(), TYPE_UNICODE);
    EXPECT_EQ(narrow.GetNumberOfChars(), 0);
}

TEST_F(ConverterCall, AppendAndIsEqualConvertTheOtherToThisType) {
    fake.output = "XY";
    DString target;
    target.SetString("a", TYPE_CP850);
    DString other("xy");
    // The right-hand string is converted to the type of the left one, 1252 to 850, and keeps its
    // own text.
    target += other;
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].srcCode, 1252);
    EXPECT_EQ(fake.calls[0].dstCode, 850);
    EXPECT_STREQ(target.GetString(), "aXY");
    EXPECT_STREQ(other.GetString(), "xy");

    fake.output = "aXY";
    // The comparison converts again and does not reuse the earlier result, hence the second call.
    EXPECT_TRUE(target.IsEqual(other));
    EXPECT_EQ(fake.calls.size(), 2u);
    EXPECT_TRUE(target.IsEqual(target));  // the same object: no conversion
    EXPECT_EQ(fake.calls.size(), 2u);
}

}  // namespace
