// XlsStyles: the workbook's fonts, number formats, cell formats (XF records with their parent
// style formats) and palette turned into the style manager's records. Every XF becomes one
// DStyle whose reader ID is the XF's index, which cells carry as their style.
#ifndef SSMOD_XLS_READER_XLSSTYLES_H
#define SSMOD_XLS_READER_XLSSTYLES_H

#include "foundation/DString.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class DWorkbook;

namespace ssmod {

class BiffCursor;
class BiffStrings;

class XlsStyles {
public:
    explicit XlsStyles(DWorkbook& workbook) : workbook_(workbook) {}

    // Global records, in the order the file gives them. Each returns false with a reason when
    // the record is too short.
    bool AddFont(BiffCursor& c, BiffStrings& strings, std::string& why);
    bool AddFormat(BiffCursor& c, BiffStrings& strings, std::string& why);
    bool AddXf(BiffCursor& c, bool biff8, std::string& why);
    bool SetPalette(BiffCursor& c, std::string& why);
    // A STYLE record: a named style joins the style list under its name.
    void AddNamedStyle(BiffCursor& c, BiffStrings& strings);

    // Adds a DStyle for every XF. Called once after the globals are read.
    void Build();

    // The number of XF records; cell style indexes at or past it are refused.
    long XfCount() const { return static_cast<long>(xfs_.size()); }
    // True when XF `xf` shows its numbers as dates or times (not elapsed durations).
    bool IsDateXf(long xf) const;
    // The text-attribute list index of font `font` (as formatting runs give it), or -1.
    long TextAttrOfFont(long font);
    // A palette colour index as the model's reader index, defined in the workbook's palette;
    // -1 for the automatic colours and indexes out of range.
    long ColorIndex(long icv);

private:
    struct Font {
        long height = 200;  // twips
        bool italic = false, strike = false, outline = false, shadow = false;
        long weight = 400;
        long escapement = 0;
        long underline = 0;
        long color = 0x7FFF;
        DString name;
    };
    struct Xf {
        long font = 0, format = 0, parent = -1;
        bool style = false, locked = true, wrap = false;
        int hAlign = 0, vAlign = 2;
        int used = 0xFF;  // attribute groups this XF gives itself (bits: number, font, align, border, fill, protection)
        int left = 0, right = 0, top = 0, bottom = 0;
        long leftColor = 64, rightColor = 64, topColor = 64, bottomColor = 64;
        int pattern = 0;
        long fore = 64, back = 65;
    };
    // The XF whose attribute group `bit` applies to `xf` (its parent style when it does not
    // give the group itself).
    const Xf& Group(const Xf& xf, int bit) const;
    long FontTextAttr(long font);
    long BorderIndex(const Xf& xf);
    long NumFmtIndex(long format);
    std::string FormatCode(long format) const;

    DWorkbook& workbook_;
    std::vector<Font> fonts_;
    std::map<long, std::string> formats_;
    std::vector<Xf> xfs_;
    std::vector<uint32_t> palette_;  // RGB of indexes 8.. as the file defines them
    std::vector<char> defined_;       // reader indexes already defined in the model's palette
    std::map<long, long> textAttrOfFont_, numFmtOf_;
    std::map<uint64_t, long> borderOf_;
    std::vector<char> dateXf_;
    // The style-manager indexes of each XF's parts, and the named styles to add.
    struct Parts {
        long textAttr = -1, border = -1, numFmt = -1, cellAttr = -1;
    };
    std::vector<Parts> parts_;
    std::vector<std::pair<long, DString>> named_;
};

// Day numbers of the 1904 date system count from four years and one day later.
constexpr double kDays1904 = 1462.0;

}  // namespace ssmod

#endif  // SSMOD_XLS_READER_XLSSTYLES_H
