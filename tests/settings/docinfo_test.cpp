// DDocInfo: properties keep their string type; the dump of empty, narrow and wide fields.
#include "settings/DDocInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "TestUtil.h"

namespace {

using Setter = long (DDocInfo::*)(const DString&);
using Getter = DString (DDocInfo::*)() const;

// Each row ties a setter to its getter and to the label used in failure messages. The test below
// runs over the rows, so a property is covered by it only if it has a row here.
const struct {
    Setter set;
    Getter get;
    const char* label;
} kFields[] = {
    {&DDocInfo::SetAuthor, &DDocInfo::GetAuthor, "Author : "},
    {&DDocInfo::SetSubject, &DDocInfo::GetSubject, "Subject : "},
    {&DDocInfo::SetTitle, &DDocInfo::GetTitle, "Title : "},
    {&DDocInfo::SetKeywords, &DDocInfo::GetKeywords, "Keywords : "},
    {&DDocInfo::SetDescription, &DDocInfo::GetDescription, "Description : "},
    {&DDocInfo::SetLastRevisor, &DDocInfo::GetLastRevisor, "LastRevisor : "},
};

TEST(DDocInfo, EachFieldReadsBackEqualWithItsStringType) {
    // The closing 0 is needed because the string is built from a bare pointer, with no length
    // passed along.
    const unsigned short wide[] = {'W', 'i', 'd', 'e', 0};
    for (const auto& field : kFields) {
        SCOPED_TRACE(field.label);
        DDocInfo info;
        const DString narrow("Ann");
        // The inner parentheses are required: a call binds tighter than .*, so without them the
        // expression does not compile.
        EXPECT_EQ((info.*field.set)(narrow), 0x00220000L);
        EXPECT_TRUE((info.*field.get)() == narrow);

        // The same field is overwritten twice, from narrow to Shift-JIS and then to Unicode. Each
        // set must therefore replace the type along with the text.
        DString shiftJis;
        shiftJis.SetString("abc", TYPE_SHIFT_JIS);
        (info.*field.set)(shiftJis);
        EXPECT_EQ((info.*field.get)().GetType(), TYPE_SHIFT_JIS);
        EXPECT_TRUE((info.*field.get)() == shiftJis);

        (info.*field.set)(DString(wide));
        EXPECT_EQ((info.*field.get)().GetType(), TYPE_UNICODE);
        EXPECT_TRUE((info.*field.get)() == DString(wide));

        // The other fields stay empty.
        for (const auto& other : kFields) {
            // This compares the label pointers, not their text. It works because both loops walk
            // the same table, so a row equals only itself.
            if (other.label != field.label) {
                EXPECT_EQ((info.*other.get)().GetNumberOfBytes(), 0) << other.label;
            }
        }
    }
}

TEST(DDocInfo, CopiesAreIndependent) {
    DDocInfo info;
    info.SetTitle(DString("One"));
    DDocInfo copy(info);
    DDocInfo assigned;
    assigned = info;
    // The original changes after both copies were made. If they shared its text, they would now
    // read "Two".
    info.SetTitle(DString("Two"));
    EXPECT_TRUE(copy.GetTitle() == DString("One"));
    EXPECT_TRUE(assigned.GetTitle() == DString("One"));
}

TEST(DDocInfo, DumpOfNewObject) {
    DDocInfo info;
    // The dump opens with an empty line before the banner, and each empty field gets a marker in
    // place of its text.
    EXPECT_EQ(sstest::DumpOf(info),
              "\n"
              "<<********** DocInfo Data ***********>>\n"
              " Author : **Undefined\n"
              " Subject : **Undefined\n"
              " Title : **Undefined\n"
              " Keywords : **Undefined\n"
              " Description : **Undefined\n"
              " LastRevisor : **Undefined\n"
              "<<************************************>>\n");
}

TEST(DDocInfo, DumpWritesNarrowTextPlainAndWideTextThroughTheStringDump) {
    DDocInfo info;
    info.SetAuthor(DString("Ann"));
    const unsigned short wide[] = {'T', 'o', 0};
    info.SetTitle(DString(wide));

    // The expected text for the wide title is captured from the string itself. Depth 2 is used
    // because the object is dumped at depth 1 and writes its fields one level deeper.
    DString title(wide);
    const std::string titleDump = sstest::CaptureDump(
        [&](std::ofstream& out, long depth, char* indent) { title.DumpData(out, depth, indent); }, 2);

    // Narrow text follows its label on the same line. For the wide title the string's whole dump
    // is inserted after the label, and one more newline is written behind it.
    EXPECT_EQ(sstest::DumpOf(info, 1),
              "\n"
              " <<********** DocInfo Data ***********>>\n"
              "  Author : Ann\n"
              "  Subject : **Undefined\n"
              "  Title : " +
                  titleDump +
                  "\n"
                  "  Keywords : **Undefined\n"
                  "  Description : **Undefined\n"
                  "  LastRevisor : **Undefined\n"
                  " <<************************************>>\n");
    // Fixes how the captured text begins, so the comparison above cannot pass merely because both
    // sides were empty.
    EXPECT_EQ(titleDump.rfind("  DString:\n", 0), 0u);
}

}  // namespace
