// The styles part of an xlsx workbook: number formats, fonts, fills, borders, the cell style
// formats (cellStyleXfs) and cell formats (cellXfs) over them, named cell styles and the
// palette. Each cell format becomes one DStyle of the workbook's style manager, under its
// index, the style ID that cells carry.
#ifndef SSMOD_XLSX_READER_STYLESHEET_H
#define SSMOD_XLSX_READER_STYLESHEET_H

#include "package/Source.h"
#include "package/Xml.h"
#include "xlsx_reader/Colors.h"

#include <map>
#include <string>
#include <vector>

class DWorkbook;

namespace ssmod {
namespace xlsx {

// A font as a styles part or a rich-text run gives it.
struct FontDesc {
    std::string name;
    double size = -1;
    bool bold = false, italic = false, strike = false;
    bool superscript = false, subscript = false;
    long underline = 0;  // DTextAttr's underline kind
    ColorDesc color;
    bool any = false;    // some property was given
};

// Reads one child element of a font or run-properties element (b, i, u, sz, color, name or
// rFont ...) into `font`; false when the element is none of those (the caller skips it).
bool ReadFontProperty(const sspkg::XmlReader& xml, FontDesc& font);

class StyleSheet {
public:
    explicit StyleSheet(DWorkbook& workbook);
    ColorResolver& Colors() { return colors_; }
    // Reads the styles part and adds its formats to the workbook; false with the reason in
    // `why` when the part is not well formed.
    bool Read(sspkg::ByteSource& part, std::string& why);
    // Adds the default format (General, no font) when the file has no styles part.
    void AddDefaults();
    // The number of cell formats; style IDs are 0 .. count-1.
    long Count() const { return static_cast<long>(isDate_.size()); }
    // Whether cell format `xf` shows a date (for moving 1904-based serials).
    bool IsDate(long xf) const { return xf >= 0 && xf < Count() && isDate_[static_cast<size_t>(xf)]; }
    // The text-attribute list index of a rich-text run's font (added to the style manager).
    long RunTextAttr(const FontDesc& font);
    // The RGB of a colour, through the file's palette and theme.
    unsigned long Resolve(const ColorDesc& desc) const { return colors_.Resolve(desc); }

    // The tables of a styles part that was read elsewhere (the binary workbook's records):
    // entries added in file order, then BuildTables makes the cell formats as Read does.
    struct Fill {
        bool none = true;
        ColorDesc fg, bg;
    };
    struct Side {
        long kind = -1;  // -1: side not given
        ColorDesc color;
    };
    struct Border {
        Side left, right, top, bottom;
    };
    struct Xf {
        long numFmt = 0, font = 0, fill = 0, border = 0, parent = -1;
        bool hasNumFmt = false, hasFont = false, hasFill = false, hasBorder = false, hasAlignment = false,
             hasProtection = false;
        long hAlign = -1, vAlign = -1;
        bool wrap = false;
        long locked = -1;
        long rotation = 0;
    };
    void AddNumFmt(long id, const std::string& code) { numFmts_[id] = code; }
    void AddFont(const FontDesc& font) { fonts_.push_back(font); }
    void AddFill(const Fill& fill) { fills_.push_back(fill); }
    void AddBorder(const Border& border) { borders_.push_back(border); }
    void AddXf(const Xf& xf, bool cellXf) { (cellXf ? cellXfs_ : styleXfs_).push_back(xf); }
    void AddCellStyle(const std::string& name, long xfId) { cellStyles_.emplace_back(name, xfId); }
    // Sets the palette from `indexed` (none: the standard one) and builds the cell formats.
    void BuildTables(const std::vector<unsigned long>& indexed) {
        colors_.SetIndexed(indexed);
        Build();
    }

private:
    bool ReadFont(sspkg::XmlReader& xml);
    bool ReadFill(sspkg::XmlReader& xml);
    bool ReadBorder(sspkg::XmlReader& xml);
    bool ReadXf(sspkg::XmlReader& xml, std::vector<Xf>& into, bool cellXf);
    void Build();
    Xf Effective(const Xf& xf) const;
    long FontTextAttr(long font);
    long BorderIndex(long border);
    long NumFmtIndex(long id);
    void AddStyle(const Xf& xf, long id, const std::string& name);

    DWorkbook& workbook_;
    ColorResolver colors_;
    std::map<long, std::string> numFmts_;
    std::vector<FontDesc> fonts_;
    std::vector<Fill> fills_;
    std::vector<Border> borders_;
    std::vector<Xf> styleXfs_, cellXfs_;
    std::vector<std::pair<std::string, long>> cellStyles_;
    std::vector<bool> isDate_;
    std::map<long, long> textAttrOfFont_, borderOf_, numFmtOf_;
    std::map<long, bool> numFmtIsDate_;
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_STYLESHEET_H
