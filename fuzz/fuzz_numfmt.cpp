// Arbitrary bytes as a number-format string: tokenizing with buffers of every size, every
// query and every edit, copies and dumps, then the mapper against a fixed writer list.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "numfmt/DNumFmt.h"
#include "numfmt/DNumFmtMapper.h"
#include "numfmt/FormatToken.h"

namespace {

constexpr long kNoSuchItem = static_cast<long>(0x80220208);

// Reaches the tokenizer that hands out whole tokens.
class Probe : public DNumFmt {
public:
    using DNumFmt::GetNextTokenAt;
};

// Walks every token: each covers the characters it starts at, the walk ends at TOKEN_END,
// and the tokens' texts together are the format string.
void CheckTokens(const DNumFmt& format) {
    const std::string& text = format.GetNumberFormatA();
    const long size = static_cast<long>(text.size());
    Probe probe;
    probe.SetNumberFormat(text);
    std::string joined;
    long pos = 0;
    FormatToken token;
    for (;;) {
        const long next = probe.GetNextTokenAt(pos, token);
        FUZZ_CHECK(token.type >= DNumFmt::TOKEN_END && token.type <= DNumFmt::TOKEN_GENERAL);
        FUZZ_CHECK(token.commaMark == DNumFmt::TOKEN_COMMA || token.commaMark == DNumFmt::TOKEN_NO_COMMA);
        if (token.type == DNumFmt::TOKEN_END) {
            FUZZ_CHECK(next == pos && token.text.empty() && pos >= size);
            break;
        }
        FUZZ_CHECK(next > pos && next <= size);
        FUZZ_CHECK(token.text == text.substr(static_cast<size_t>(pos), static_cast<size_t>(next - pos)));
        joined += token.text;
        pos = next;
    }
    FUZZ_CHECK(joined == text);
    // Positions outside the string give the end token and stay where they are.
    for (long outside : {-1L, size, size + 1}) {
        const long next = probe.GetNextTokenAt(outside, token);
        FUZZ_CHECK(token.type == DNumFmt::TOKEN_END && next == outside);
    }
}

// The public tokenizer with caller buffers of the given size, exactly as large as said.
void CheckTokenStrings(const DNumFmt& format, long bufferSize) {
    const long size = static_cast<long>(format.GetNumberFormatA().size());
    std::unique_ptr<char[]> buffer(new char[bufferSize > 0 ? bufferSize : 1]);
    long pos = 0;
    for (long steps = 0; steps <= size + 1; ++steps) {
        long type = -1;
        if (bufferSize > 0) std::memset(buffer.get(), 'x', static_cast<size_t>(bufferSize));
        const long before = pos;
        const long status = format.GetNextTokenStrAt(pos, type, buffer.get(), bufferSize);
        if (type == DNumFmt::TOKEN_END) {
            FUZZ_CHECK(status == 0x00220000 && pos == before);
            if (bufferSize > 0) FUZZ_CHECK(buffer[0] == '\0');
            return;
        }
        FUZZ_CHECK(pos > before && pos <= size);
        const long length = pos - before;
        if (status == kNoSuchItem) {
            FUZZ_CHECK(length >= bufferSize);
        } else {
            FUZZ_CHECK(status == 0x00220000 && length < bufferSize);
            FUZZ_CHECK(std::memcmp(buffer.get(), format.GetNumberFormatA().data() + before, static_cast<size_t>(length)) == 0);
            FUZZ_CHECK(buffer[length] == '\0');
        }
    }
    FUZZ_CHECK(!"the tokenizer did not reach the end");
}

void Queries(DNumFmt& format) {
    const bool number = format.IsNumberFormat();
    const bool dateTime = format.IsDateTimeFormat();
    const bool time = format.IsTimeFormat();
    const bool date = format.IsDateFormat();
    FUZZ_CHECK(dateTime == (time || date));
    (void)number;
    format.HasComma();
    format.HasNegativeColor();
    format.HasNegativeParens();
    FUZZ_CHECK(format.GetPlaces() >= 0);
}

// The writer formats every mapping is checked against, each with its ID.
struct WriterFormat {
    const char* text;
    long id;
};
const WriterFormat kWriterFormats[] = {
    {"General", 0},       {"0", 1},          {"0.00", 2},          {"#,##0", 3},
    {"#,##0.00", 4},      {"0%", 9},         {"0.00%", 10},        {"0.00E+00", 11},
    {"# ?/?", 12},        {"m/d/yy", 14},    {"d-mmm-yy", 15},     {"mmm-yy", 17},
    {"h:mm AM/PM", 18},   {"h:mm:ss", 21},   {"m/d/yy h:mm", 22},  {"#,##0 ;(#,##0)", 37},
    {"#,##0.00;[Red](#,##0.00)", 40},        {"[$$-409]#,##0.00", 44}, {"mm:ss.0", 47},
    {"[h]:mm:ss", 46},    {"\"General\"", 49}, {"@", 50},          {"yyyy qq", 51},
    {"#,##0.00", 7},
};

DNumFmtMapper& Mapper() {
    static DNumFmtMapper* mapper = [] {
        auto* m = new DNumFmtMapper;
        for (const WriterFormat& f : kWriterFormats) m->AddWriterSupportedNumFmt(f.text, f.id);
        return m;
    }();
    return *mapper;
}

void Map(const DNumFmt& source) {
    // One mapper for every input: mapping must not disturb its formats.
    DNumFmtMapper& mapper = Mapper();
    const DNumFmt& mapped = mapper.MapNumberFormat(source);
    const long id = mapper.MapNumberFormatID(source);
    long lowest = -1;
    bool found = false;
    for (const WriterFormat& f : kWriterFormats) {
        if (mapped.GetNumberFormatA() == f.text) {
            found = true;
            if (lowest < 0 || f.id < lowest) lowest = f.id;
        }
    }
    FUZZ_CHECK(found);
    FUZZ_CHECK(!mapped.GetIDList().empty());
    FUZZ_CHECK(id == *mapped.GetIDList().begin());
    // The best writer format maps onto itself.
    FUZZ_CHECK(mapper.MapNumberFormat(mapped).GetNumberFormatA() == mapped.GetNumberFormatA());

    DNumFmtMapper empty;
    FUZZ_CHECK(&empty.MapNumberFormat(source) == &source);
    empty.MapNumberFormatID(source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    DNumFmt format;
    format.SetNumberFormat(in.ConsumeRandomLengthString(256));
    format.AddID(in.ConsumeIntegral<int32_t>());
    CheckTokens(format);
    CheckTokenStrings(format, 256 + 1);
    CheckTokenStrings(format, in.ConsumeIntegralInRange<long>(0, 6));
    FUZZ_CHECK(format.GetNextTokenStrAt(*std::make_unique<long>(0), *std::make_unique<long>(0), nullptr, 4) ==
               static_cast<long>(0x80220401));
    Queries(format);
    Map(format);

    for (int edits = 0; edits < 8 && in.remaining_bytes() > 0; ++edits) {
        const std::string before = format.GetNumberFormatA();
        long status = 0x00220000;
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
            case 0: {
                // Large counts go beyond the 32-bit length of a string, where they are refused;
                // counts between are only slow.
                const long places = in.ConsumeBool() ? in.ConsumeIntegralInRange<long>(-2, 40)
                                    : in.ConsumeBool() ? in.ConsumeIntegralInRange<long>(0, 5000)
                                                       : in.ConsumeIntegral<int64_t>() | 0x100000000L;
                status = format.SetPlaces(places);
                FUZZ_CHECK(status == 0x00220000 || status == static_cast<long>(0x8022060C));
                if (status != 0x00220000 || places < 0) FUZZ_CHECK(format.GetNumberFormatA() == before);
                // Lengths stay in 32-bit range: a count beyond it can only leave the string alone.
                if (places > 0x7FFFFFFFL) FUZZ_CHECK(format.GetNumberFormatA() == before);
                status = 0x00220000;
                break;
            }
            case 1:
                // Not idempotent in general: an inserted "#,#" can join a token before it.
                status = format.SetComma();
                break;
            case 2:
                status = format.SetNoComma();
                FUZZ_CHECK(!format.HasComma());
                break;
            case 3:
                status = format.SetNegativeColor();
                // Only plain number text is sure to end where the added section begins (an
                // escape, quote, bracket, skip, repeat or exponent swallows what follows it,
                // and a final ';' opens no section).
                if (before.find_first_not_of("0#?.,%-+() ;") == std::string::npos && (before.empty() || before.back() != ';'))
                    FUZZ_CHECK(format.HasNegativeColor());
                break;
            case 4: status = format.SetNoNegativeColor(); break;
            case 5: status = format.SetNegativeParens(); break;
            case 6: status = format.SetNoNegativeParens(); break;
            case 7: {
                DNumFmt copy(format);
                FUZZ_CHECK(copy.IsEqual(&format) && format.IsEqual(&copy));
                std::unique_ptr<DFormat> clone(format.Clone());
                FUZZ_CHECK(clone->IsEqual(&format));
                DNumFmt assigned;
                assigned = format;
                FUZZ_CHECK(assigned.GetNumberFormatA() == format.GetNumberFormatA());
                FUZZ_CHECK(assigned.GetIDList() == format.GetIDList());
                FUZZ_CHECK(!format.IsEqual(nullptr));
                fuzz::Indent indent;
                format.DumpData(fuzz::NullDump(), 0, indent.get());
                format.DumpData(fuzz::NullDump(), 1, indent.get());
                break;
            }
        }
        FUZZ_CHECK(status == 0x00220000);
        CheckTokens(format);
        Queries(format);
    }
    CheckTokenStrings(format, in.ConsumeIntegralInRange<long>(1, 6));
    Map(format);
    return 0;
}
