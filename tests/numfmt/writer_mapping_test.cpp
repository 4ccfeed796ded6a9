// A writer that supports the usual built-in formats of a spreadsheet application maps a
// table of realistic source formats. Each row holds the mapper's answer and, beside it, the
// format a person would have picked from the same list; the two differ in several rows (the
// mapper weighs token shapes, not meaning).
#include <string>

#include <gtest/gtest.h>

#include "numfmt/DNumFmtMapper.h"

namespace {

// The writer's formats with their IDs (lower-case m is a month, upper-case M a minute).
struct WriterFormat {
    long id;
    const char* format;
};

// The fixture registers these rows from top to bottom, and by the weights in ReferenceMapper.h the
// earlier row wins a full tie, so moving or inserting a row can change answers in kRows. "0.0"
// scores 1800 against "0.00", "# ?/?" and the two-digit fraction format, and the result is "0.00"
// because it is listed first. The backslashes between question marks only keep the compiler from
// reading a trigraph; the string itself holds plain question marks.
const WriterFormat kWriterFormats[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {48, "##0.0E+0"},
    {12, "# ?/?"},
    {13, "# ?\?/?\?"},
    {14, "m/d/yyyy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:MM AM/PM"},
    {19, "h:MM:ss AM/PM"},
    {20, "h:MM"},
    {21, "h:MM:ss"},
    {22, "m/d/yyyy h:MM"},
    {45, "MM:ss"},
    {46, "[h]:MM:ss"},
    {47, "MM:ss.0"},
    {37, "#,##0_);(#,##0)"},
    {38, "#,##0_);[Red](#,##0)"},
    {39, "#,##0.00_);(#,##0.00)"},
    {40, "#,##0.00_);[Red](#,##0.00)"},
    {5, "\"$\"#,##0_);(\"$\"#,##0)"},
    {6, "\"$\"#,##0_);[Red](\"$\"#,##0)"},
    {7, "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
    {8, "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)"},
};

// One test case. Only the mapper's answer is compared with the mapper; the person's choice is
// merely checked to be in the writer's list.
struct MappingRow {
    const char* source;
    const char* mapped;  // the mapper's answer
    const char* person;  // what a person would have chosen
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MappingRow. It makes a failing case print its source format instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const MappingRow& row) { return out << "\"" << row.source << "\""; }

// Odd answers follow from the weights in ReferenceMapper.h. For "hh:MM:ss" the hour "[h]" is
// longer than "hh" and earns 750, while "h" is shorter and earns 150, so the elapsed-time format
// wins. For "[$EUR] #,##0.00" the leading currency token shifts the pairs by one: against "0%"
// they score -200, -200 and 1000 for the common end, 600 in all, while "#,##0.00" ends too early
// and gets -600. Changing a weight or a writer format means working these rows out again.
const MappingRow kRows[] = {
    // plain numbers
    {"General", "General", "General"},
    {"0", "0", "0"},
    {"0.00", "0.00", "0.00"},
    {"#,##0", "#,##0", "#,##0"},
    {"#,##0.00", "#,##0.00", "#,##0.00"},
    {"0.0", "0.00", "0.00"},
    {"0.000", "# ?\?/?\?", "0.00"},
    {"#,##0.0", "#,##0.00", "#,##0.00"},
    {"#,##0.000", "#,##0", "#,##0.00"},
    {"00000", "# ?\?/?\?", "0"},
    {"0.00\" kg\"", "0.00", "0.00"},
    {"[Red]0.00", "0.00", "0.00"},
    {"@", "General", "General"},
    {";;;", "#,##0_);(#,##0)", "General"},
    // percentages and scientific
    {"0%", "0%", "0%"},
    {"0.0%", "0.00%", "0.00%"},
    {"0.00%", "0.00%", "0.00%"},
    {"0.000%", "0%", "0.00%"},
    {"0.00E+00", "0.00E+00", "0.00E+00"},
    {"0.0E+00", "0.00E+00", "0.00E+00"},
    {"0E+0", "##0.0E+0", "0.00E+00"},
    {"##0.0E+0", "##0.0E+0", "##0.0E+0"},
    // fractions
    {"# ?/?", "# ?/?", "# ?/?"},
    {"# ?\?/?\?", "# ?\?/?\?", "# ?\?/?\?"},
    {"?/?", "0.00", "# ?/?"},
    {"# ?\?\?/?\?\?", "0", "# ?\?/?\?"},
    // dates
    {"m/d/yyyy", "m/d/yyyy", "m/d/yyyy"},
    {"m/d/yy", "m/d/yyyy", "m/d/yyyy"},
    {"d/m/yyyy", "d-mmm-yy", "m/d/yyyy"},
    {"yyyy-mm-dd", "d-mmm-yy", "m/d/yyyy"},
    {"dd.mm.yyyy", "d-mmm-yy", "m/d/yyyy"},
    {"d-mmm-yy", "d-mmm-yy", "d-mmm-yy"},
    {"d-mmm-yyyy", "d-mmm-yy", "d-mmm-yy"},
    {"mmmm d, yyyy", "m/d/yyyy", "d-mmm-yy"},
    {"dddd, mmmm d, yyyy", "d-mmm-yy", "d-mmm-yy"},
    {"mmm-yy", "mmm-yy", "mmm-yy"},
    {"mmmm yyyy", "mmm-yy", "mmm-yy"},
    {"d-mmm", "d-mmm", "d-mmm"},
    {"yyyy", "mmm-yy", "mmm-yy"},
    // times
    {"h:MM", "h:MM", "h:MM"},
    {"hh:MM", "h:MM", "h:MM"},
    {"h:MM:ss", "h:MM:ss", "h:MM:ss"},
    {"hh:MM:ss", "[h]:MM:ss", "h:MM:ss"},
    {"h:MM AM/PM", "h:MM AM/PM", "h:MM AM/PM"},
    {"h:MM:ss AM/PM", "h:MM:ss AM/PM", "h:MM:ss AM/PM"},
    {"hh:MM AM/PM", "h:MM AM/PM", "h:MM AM/PM"},
    {"[h]:MM", "h:MM", "[h]:MM:ss"},
    {"[h]:MM:ss", "[h]:MM:ss", "[h]:MM:ss"},
    {"MM:ss", "MM:ss", "MM:ss"},
    {"MM:ss.0", "MM:ss.0", "MM:ss.0"},
    {"MM:ss.00", "MM:ss.0", "MM:ss.0"},
    // dates with times
    {"m/d/yyyy h:MM", "m/d/yyyy h:MM", "m/d/yyyy h:MM"},
    {"m/d/yy h:MM AM/PM", "m/d/yyyy h:MM", "m/d/yyyy h:MM"},
    {"yyyy-mm-dd hh:MM:ss", "m/d/yyyy h:MM", "m/d/yyyy h:MM"},
    // negatives
    {"#,##0_);(#,##0)", "#,##0_);(#,##0)", "#,##0_);(#,##0)"},
    {"#,##0;-#,##0", "#,##0_);(#,##0)", "#,##0"},
    {"#,##0;[Red]-#,##0", "#,##0_);(#,##0)", "#,##0_);[Red](#,##0)"},
    {"#,##0.00;-#,##0.00", "#,##0.00_);(#,##0.00)", "#,##0.00"},
    {"#,##0.00;[Red]-#,##0.00", "#,##0.00_);(#,##0.00)", "#,##0.00_);[Red](#,##0.00)"},
    {"#,##0.00_);[Red](#,##0.00)", "#,##0.00_);[Red](#,##0.00)", "#,##0.00_);[Red](#,##0.00)"},
    {"0.00;(0.00)", "#,##0_);(#,##0)", "#,##0.00_);(#,##0.00)"},
    // currency
    {"\"$\"#,##0.00", "#,##0.00", "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
    {"\"$\"#,##0.00_);(\"$\"#,##0.00)", "\"$\"#,##0.00_);(\"$\"#,##0.00)", "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
    {"\"$\"#,##0_);[Red](\"$\"#,##0)", "\"$\"#,##0_);[Red](\"$\"#,##0)", "\"$\"#,##0_);[Red](\"$\"#,##0)"},
    {"$#,##0.00_);($#,##0.00)", "\"$\"#,##0.00_);(\"$\"#,##0.00)", "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
    {"[$$-409]#,##0.00", "0%", "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
    {"[$EUR] #,##0.00", "0%", "#,##0.00"},
};

// Looks a format up by its exact text, so the formats in the list must be distinct for the answer
// to be unambiguous.
long WriterID(const std::string& format) {
    for (const WriterFormat& w : kWriterFormats)
        if (format == w.format) return w.id;
    // The listed IDs start at 0, so -1 can't be mistaken for one, and the check of the person's
    // choice relies on that.
    return -1;
}

// GoogleTest builds a new fixture for each row, so no mapper state carries over from one mapping
// to the next.
class WriterMappingTable : public ::testing::TestWithParam<MappingRow> {
protected:
    WriterMappingTable() {
        for (const WriterFormat& w : kWriterFormats) mapper.AddWriterSupportedNumFmt(w.format, w.id);
    }
    DNumFmtMapper mapper;
};

TEST_P(WriterMappingTable, MapsOntoTheWriterList) {
    const MappingRow& row = GetParam();
    DNumFmt source;
    source.SetNumberFormat(row.source);
    // Text and ID are asked for in two separate calls, and both must point to the same writer row.
    // The expected ID is derived from the expected text, so a row needs no ID of its own.
    EXPECT_EQ(mapper.MapNumberFormat(source).GetNumberFormatA(), row.mapped);
    EXPECT_EQ(mapper.MapNumberFormatID(source), WriterID(row.mapped));
    // the person's choice is a format the writer offers
    EXPECT_GE(WriterID(row.person), 0) << row.person;
}

INSTANTIATE_TEST_SUITE_P(BuiltInFormats, WriterMappingTable, ::testing::ValuesIn(kRows));

}  // namespace
