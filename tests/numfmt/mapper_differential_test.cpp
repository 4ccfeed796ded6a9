// The mapper, which reads every format string once, against the plain algorithm that
// re-reads both strings for every candidate and phase: random writer lists and source
// formats must map onto the same writer format.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numfmt/DNumFmt.h"
#include "numfmt/DNumFmtMapper.h"
#include "reference/ReferenceMapper.h"

namespace {

// Pieces of real formats; random sequences of them cover every token kind, sections,
// brackets, quotes and escapes (also unfinished ones at the end).
const char* const kPieces[] = {"0", "0.00", "#,##0", "#", "?", "/", "%", "E+", "e-", "00", "h", "hh", "m", "mm",
                               "mmm", "s", "ss", ".0", "y", "yyyy", "d", "ddd", "q", ";", "[Red]", "[$$-409]",
                               "[>100]", "[h]", "\"x\"", "\\", "_)", "*-", "AM/PM", "a", "General", "@", " ", ",",
                               "-", "(", ")", "[", "\""};

std::string RandomFormat(std::mt19937& rng) {
    std::string format;
    for (unsigned n = rng() % 7; n > 0; --n) format += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
    return format;
}

TEST(MapperDifferential, RandomFormatsMapAsThePlainAlgorithm) {
    std::mt19937 rng(99);
    for (int round = 0; round < 40; ++round) {
        DNumFmtMapper mapper;
        reference::NumFmtMapper plain;
        const long writers = 1 + static_cast<long>(rng() % 25);
        for (long id = 1; id <= writers; ++id) {
            DNumFmt writer;
            writer.SetNumberFormat(RandomFormat(rng));
            writer.AddID(id);
            mapper.AddWriterSupportedNumFmt(writer);
            plain.Add(writer);
        }
        // A copy and an assignment read their formats again.
        DNumFmtMapper copied(mapper);
        DNumFmtMapper assigned;
        assigned.AddWriterSupportedNumFmt("0", 500);
        assigned = mapper;
        for (int i = 0; i < 100; ++i) {
            DNumFmt source;
            source.SetNumberFormat(RandomFormat(rng));
            const DNumFmt& expected = plain.Map(source);
            const long expectedID = *expected.GetIDList().begin();
            ASSERT_EQ(mapper.MapNumberFormatID(source), expectedID) << "\"" << source.GetNumberFormatA() << "\"";
            ASSERT_EQ(copied.MapNumberFormatID(source), expectedID);
            ASSERT_EQ(assigned.MapNumberFormatID(source), expectedID);
            ASSERT_EQ(mapper.MapNumberFormat(source).GetNumberFormatA(), expected.GetNumberFormatA());
        }
    }
}

}  // namespace
