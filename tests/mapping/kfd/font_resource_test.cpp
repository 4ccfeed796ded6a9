// The font resource file the build makes from data/fonts.txt, read by the font database as a
// converter would read it from its working directory.
#include "mapping/DRelationalFontDB.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestUtil.h"
#include "foundation/DString.h"

namespace {

std::string Text(DString s) { return s.GetString(TYPE_WIN_ANSI); }

class ShippedFonts : public ::testing::Test {
protected:
    // The base class has already built dir_ and cwd_ when this runs, so the working directory is
    // the temporary one. The copy must come before the database is constructed, because the
    // constructor is what reads the file.
    void SetUp() override {
        std::filesystem::copy_file(KFD_FONT_RESOURCE, dir_.Path() / "KPL.kfd");
        db_ = std::make_unique<DRelationalFontDB>();
        ASSERT_GT(db_->GetLastID(), 0) << "the shipped file was not read";
    }
    long ID(const char* name) { return db_->GetFontID(DString(name)); }
    std::string Related(const char* name) { return Text(db_->GetRelatedName(DString(name))); }

    // Declared before cwd_, whose initialiser calls dir_.Path(). Destruction runs in reverse, so
    // cwd_ ends while the directory object still exists.
    sstest::TempDir dir_;
    sstest::ScopedWorkingDir cwd_{dir_.Path()};
    std::unique_ptr<DRelationalFontDB> db_;
};

TEST_F(ShippedFonts, EveryNameBelongsToTheFontThatListsIt) {
    for (long id = 0; id <= db_->GetLastID(); ++id) {
        const DFontRelation* font = db_->GetFontRelation(id);
        ASSERT_NE(font, nullptr) << id;
        ASSERT_GT(font->GetNumNames(), 0) << id;
        for (long n = 0; n < font->GetNumNames(); ++n) {
            // A name lookup gives a single ID, so a name listed by fonts 2 and 7 must fail for at
            // least one of them.
            EXPECT_EQ(db_->GetFontID(font->GetNames()[n]), id)
                << font->GetNames()[n].GetString() << " is listed by two fonts";
        }
    }
}

TEST_F(ShippedFonts, FontZeroIsCourierAndAlternativeNamesMeetTheirTypeface) {
    EXPECT_EQ(Text(db_->GetFontName(0)), "Courier");
    EXPECT_EQ(ID("Courier New"), 0);
    EXPECT_EQ(ID("Helvetica"), ID("Arial"));
    EXPECT_EQ(ID("Times"), ID("Times New Roman"));
    // A number goes to another overload of GetFontID than a name does; here it is a Macintosh font
    // ID, the fourth field of a listing line.
    EXPECT_EQ(db_->GetFontID(21L), ID("Helvetica"));
    EXPECT_EQ(db_->GetFontID(20L), ID("Times"));
    EXPECT_EQ(db_->GetFontID(3L), ID("Geneva"));
    // Without this check the line above would also pass if both lookups gave font 0.
    EXPECT_NE(ID("Geneva"), 0);
}

TEST_F(ShippedFonts, WindowsWriterGetsIndependentTypefacesForMacFonts) {
    // Must come before the lookups, since the supported set decides the answers: Verdana stays
    // Verdana here but becomes Arial after MacFontsSupported.
    db_->WinFontsSupported();
    EXPECT_EQ(Related("Geneva"), "Arial");
    EXPECT_EQ(Related("Palatino"), "Times New Roman");
    EXPECT_EQ(Related("Monaco"), "Courier");
    EXPECT_EQ(Related("Verdana"), "Verdana");
    EXPECT_EQ(Related("Helvetica"), "Arial");
}

TEST_F(ShippedFonts, MacWriterGetsIndependentTypefacesForWindowsFonts) {
    db_->MacFontsSupported();
    EXPECT_EQ(Related("Verdana"), "Arial");
    EXPECT_EQ(Related("Georgia"), "Times New Roman");
    EXPECT_EQ(Related("Lucida Console"), "Courier");
    EXPECT_EQ(Related("Wingdings"), "Symbol");
    EXPECT_EQ(Related("Geneva"), "Geneva");
}

}  // namespace
