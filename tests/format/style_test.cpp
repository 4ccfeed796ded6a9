// Styles and the style manager: the formatting road from reader to writer.
#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "mapping/DRelationalFontDB.h"

#include "SSStatus.h"

#include <gtest/gtest.h>

#include "TestUtil.h"

namespace {

// After Copy both sides hold the same four part values, and each later step changes one field on
// one side, so a changed result points at that field. The special value 77 stays on b to the end
// while a keeps its default, so the second equal result, once both names match, also shows that it
// is ignored.
TEST(Style, EqualityComparesPartsAndNameButNotSpecial) {
    DStyle a;
    a.SetBorder(1);
    a.SetNumFmt(2);
    a.SetTextAttr(3);
    a.SetCellAttr(4);
    DStyle b;
    b.Copy(&a);
    EXPECT_TRUE(a.IsEqual(&b));
    b.SetSpecial(77);
    EXPECT_TRUE(a.IsEqual(&b)) << "the special value is not compared";
    b.SetName(DString("Heading"));
    EXPECT_FALSE(a.IsEqual(&b)) << "a named and an unnamed style differ";
    a.SetName(DString("Heading"));
    EXPECT_TRUE(a.IsEqual(&b));
    a.SetCellAttr(5);
    EXPECT_FALSE(a.IsEqual(&b));
    EXPECT_FALSE(a.IsEqual(nullptr));
}

TEST(Style, CopyAndCloneCarrySpecialNameAndIDs) {
    DStyle source;
    EXPECT_EQ(source.GetSpecial(), -1);
    source.SetSpecial(42);
    source.SetName(DString("Total"));
    source.SetBorder(7);
    source.AddID(12);
    DStyle copy;
    EXPECT_EQ(copy.Copy(&source), SS_OK);
    EXPECT_EQ(copy.GetSpecial(), 42);
    EXPECT_TRUE(copy.GetName() == DString("Total"));
    EXPECT_EQ(copy.GetBorder(), 7);
    EXPECT_TRUE(copy.HasID(12));
    // A null source counts as success and leaves the target alone; the border staying at 7 shows
    // that Copy does not reset the record first.
    EXPECT_EQ(copy.Copy(nullptr), SS_OK);
    EXPECT_EQ(copy.GetBorder(), 7);

    // Clone hands back a base pointer that the caller owns. The cast proves that the object is a
    // full DStyle, and the special value needs its own check because IsEqual would not notice its
    // loss.
    DFormat* clone = source.Clone();
    ASSERT_NE(dynamic_cast<DStyle*>(clone), nullptr);
    EXPECT_TRUE(clone->IsEqual(&source));
    EXPECT_EQ(static_cast<DStyle*>(clone)->GetSpecial(), 42);
    delete clone;
}

TEST(Style, DumpOfNewAndOfNamedStyle) {
    DStyle fresh;
    // An unnamed style prints no Name line at all. The gap before UNDEFINED is one space plus the
    // line's own indent, so it is two spaces here, three at depth 1 and four at depth 2.
    EXPECT_EQ(sstest::DumpOf(fresh),
              "<<** Style Data : **>>\n"
              " Border ID :  UNDEFINED\n"
              " Number Format ID :  UNDEFINED\n"
              " Text Attr ID :  UNDEFINED\n"
              " Cell Attr ID :  UNDEFINED\n"
              " List of IDs : None\n"
              "<<**********************>>\n");

    DStyle named;
    named.SetName(DString("Good"));
    // Zero is a valid index and has to print as 0, since only an unset part reads UNDEFINED. The
    // IDs go in as 5 then 2 and come out ascending.
    named.SetBorder(0);
    named.SetNumFmt(3);
    named.AddID(5);
    named.AddID(2);
    EXPECT_EQ(sstest::DumpOf(named, 1),
              " <<** Style Data : **>>\n"
              "  Name : Good\n"
              "  Border ID : 0\n"
              "  Number Format ID : 3\n"
              "  Text Attr ID :   UNDEFINED\n"
              "  Cell Attr ID :   UNDEFINED\n"
              "  List of IDs : 2, 5, \n"
              " <<**********************>>\n");
}

// A reader's formatting road: parts with reader IDs, styles built from canonical indexes.
class StyleRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The guard has to be alive while the database is constructed. That is why the database
        // sits behind a pointer: a plain member would be built before SetUp could change the
        // directory.
        sstest::ScopedWorkingDir cwd(dir_.Path());  // no font resource file: the built-in font
        fontDB_ = std::make_unique<DRelationalFontDB>();
    }

    // Adds one complete description under reader ID `id` and returns the canonical style.
    DStyle* AddDescription(long id, long lineKind, long alignment, const char* numFmt) {
        // Parts go in before the things that refer to them, because references are list indexes
        // that exist only once the part is stored. The locals may die at the end of this function,
        // since the manager keeps clones.
        DFont font;
        font.SetFont(DString("Arial"), fontDB_.get());
        font.AddID(id);
        mgr_.AddFont(&font);

        DTextAttr text;
        // The reader ID is turned into the font's list index here, so the font must already have
        // been added under that ID.
        text.SetFont(mgr_.GetFontIndexByID(id));
        text.AddID(id);
        mgr_.AddTextAttr(&text);

        DBorder border;
        border.GetBottomBorder()->SetBorder(lineKind);
        border.AddID(id);
        mgr_.AddBorder(&border);

        DCellAttr cell;
        cell.SetAlignment(alignment);
        cell.AddID(id);
        mgr_.AddCellAttr(&cell);

        DNumFmt format;
        format.SetNumberFormat(numFmt);
        format.AddID(id);
        mgr_.AddNumFmt(&format);

        // The style holds canonical indexes and not reader IDs, and this is what lets styles
        // merge. IDs 10 and 11 with equal parts give the same four indexes, so the second style
        // equals the first.
        DStyle style;
        style.SetBorder(mgr_.GetBorderIndexByID(id));
        style.SetTextAttr(mgr_.GetTextAttrIndexByID(id));
        style.SetCellAttr(mgr_.GetCellAttrIndexByID(id));
        style.SetNumFmt(mgr_.GetNumFmtIndexByID(id));
        style.AddID(id);
        return mgr_.AddStyle(&style);
    }

    // Members are destroyed in reverse order, so the manager and its fonts go before the database
    // that was passed to SetFont.
    sstest::TempDir dir_;
    std::unique_ptr<DRelationalFontDB> fontDB_;
    DStyleMgr mgr_;
};

// Descriptions 10 and 11 differ only in their reader ID, while 12 has another border and alignment
// but shares the font and number format. The lists therefore end at different lengths: two styles
// and two borders, but one number format.
TEST_F(StyleRoad, EqualDescriptionsCollapseAndResolveThroughTheStyle) {
    DStyle* first = AddDescription(10, DBorderLine::DOUBLE, DCellAttr::RIGHT, "0.00");
    DStyle* same = AddDescription(11, DBorderLine::DOUBLE, DCellAttr::RIGHT, "0.00");
    DStyle* other = AddDescription(12, DBorderLine::THIN_SINGLE, DCellAttr::LEFT, "0.00");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, same);
    EXPECT_NE(first, other);
    EXPECT_EQ(mgr_.GetStyleList()->GetCount(), 2);
    EXPECT_EQ(mgr_.GetNumFmtList()->GetCount(), 1);
    EXPECT_EQ(mgr_.GetBorderList()->GetCount(), 2);
    EXPECT_EQ(mgr_.GetStyleIndexByID(10), 0);
    // ID 11 never got a style of its own; it was joined to the stored style 0, so both IDs resolve
    // there.
    EXPECT_EQ(mgr_.GetStyleIndexByID(11), 0);
    EXPECT_EQ(mgr_.GetStyleIndexByID(12), 1);

    // The writer walks the style list by index and resolves every part.
    for (long i = 0; i < mgr_.GetStyleList()->GetCount(); ++i) {
        DStyle* style = mgr_.GetStyleByIndex(i);
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(mgr_.GetBorderByStyle(style), mgr_.GetBorderByIndex(style->GetBorder()));
        EXPECT_NE(mgr_.GetFontByStyleIndex(i), nullptr);
        EXPECT_NE(mgr_.GetNumFmtByStyleIndex(i), nullptr);
    }
    // Two steps are traced here: style ID 12 leads to style index 1, whose border index 1 holds
    // the thin line. The next check goes through 11, an ID that exists only because of the merge.
    EXPECT_EQ(mgr_.GetBorderByStyleID(12)->GetBottomBorder()->GetBorder(), DBorderLine::THIN_SINGLE);
    EXPECT_EQ(mgr_.GetCellAttrByStyleID(11)->GetAlignment(), DCellAttr::RIGHT);
    EXPECT_EQ(mgr_.GetNumFmtByStyleID(12)->GetNumberFormatA(), "0.00");
    EXPECT_EQ(mgr_.GetTextAttrByStyleID(10), mgr_.GetTextAttrByIndex(0));
}

// A lookup chain can break at the style, at the part or at the font behind the text attribute, and
// every break has to give null instead of falling back to entry 0.
TEST_F(StyleRoad, MissingLinksGiveNull) {
    DStyle partless;
    partless.AddID(1);
    DStyle* style = mgr_.AddStyle(&partless);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(mgr_.GetBorderByStyle(style), nullptr);
    EXPECT_EQ(mgr_.GetFontByStyleIndex(0), nullptr);
    EXPECT_EQ(mgr_.GetFontByStyleID(99), nullptr);
    // Index 5 is past the end of a list that holds one style.
    EXPECT_EQ(mgr_.GetCellAttrByStyleIndex(5), nullptr);

    // A text attribute without a font: style -> text attribute found, font missing.
    DTextAttr text;
    text.AddID(3);
    mgr_.AddTextAttr(&text);
    DStyle withText;
    // Index 0 is the text attribute added just above, the first in its list.
    withText.SetTextAttr(0);
    withText.AddID(2);
    mgr_.AddStyle(&withText);
    EXPECT_NE(mgr_.GetTextAttrByStyleID(2), nullptr);
    EXPECT_EQ(mgr_.GetFontByStyleID(2), nullptr);
    EXPECT_EQ(mgr_.AddBorder(nullptr), nullptr);
}

// The lookups run before the dump on purpose: had one of them created a list, its Undefined line
// would be gone. A failed index lookup gives -1, because 0 is a real position.
TEST(StyleMgr, LookupsCreateNoListAndTheDumpSaysSo) {
    DStyleMgr mgr;
    EXPECT_EQ(mgr.GetBorderByIndex(0), nullptr);
    EXPECT_EQ(mgr.GetFontByID(3), nullptr);
    EXPECT_EQ(mgr.GetStyleIndexByID(3), -1);
    EXPECT_EQ(mgr.GetNumFmtByStyleIndex(0), nullptr);
    EXPECT_EQ(sstest::DumpOf(mgr),
              "\n<<******** Style Manager Data ********>>\n"
              "\tBorderList Object is Undefined\n"
              "\tNumFmtList Object is Undefined\n"
              "\t** FontList Object is Undefined\n"
              "\t** TextAttrList Object is Undefined\n"
              "\t** CellAttrList Object is Undefined\n"
              "\t** StyleList Object is Undefined\n");
}

TEST(StyleMgr, EqualRecordsJoinOneCanonicalRecordUnderBothIDs) {
    DStyleMgr mgr;
    // Two default borders with different IDs still count as equal, so IDs play no part in the
    // comparison. The second add stores nothing new and returns the record already held, now
    // reachable under ID 2 as well.
    DBorder a;
    a.AddID(1);
    DBorder b;
    b.AddID(2);
    DBorder* first = mgr.AddBorder(&a);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &a);  // the manager keeps its own clone
    EXPECT_EQ(mgr.AddBorder(&b), first);
    EXPECT_EQ(mgr.GetBorderList()->GetCount(), 1);
    EXPECT_EQ(mgr.GetBorderIndexByID(1), 0);
    EXPECT_EQ(mgr.GetBorderIndexByID(2), 0);
    EXPECT_EQ(mgr.GetBorderByID(2), first);
    EXPECT_EQ(mgr.GetBorderIndexByID(3), -1);
}

TEST(StyleMgr, DumpShowsThePresentLists) {
    DStyleMgr mgr;
    DStyle style;
    style.AddID(4);
    mgr.AddStyle(&style);
    // Called only for its side effect: unlike the lookups by ID or index, this getter creates the
    // list. Without it the cell attribute line would read Undefined.
    mgr.GetCellAttrList();  // present but empty
    EXPECT_EQ(sstest::DumpOf(mgr),
              "\n<<******** Style Manager Data ********>>\n"
              "\tBorderList Object is Undefined\n"
              "\tNumFmtList Object is Undefined\n"
              "\t** FontList Object is Undefined\n"
              "\t** TextAttrList Object is Undefined\n"
              " <<** CELL ATTRIBUTES LIST DATA **>>\n"
              " <<** STYLE LIST DATA **>>\n"
              "  Format Index : (0) \n"
              "  <<** Style Data : **>>\n"
              "   Border ID :    UNDEFINED\n"
              "   Number Format ID :    UNDEFINED\n"
              "   Text Attr ID :    UNDEFINED\n"
              "   Cell Attr ID :    UNDEFINED\n"
              "   List of IDs : 4, \n"
              "  <<**********************>>\n"
              "\n");
}

}  // namespace
