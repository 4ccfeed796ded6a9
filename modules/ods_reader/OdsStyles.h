// The styles of an OpenDocument spreadsheet: cell, column, row, table and text styles
// (automatic and common, with their parent chains), data styles turned into number format
// codes, and page layouts with their master pages. Cell styles become DStyle records of the
// workbook's style manager, resolved on first use under a reader ID that cells carry.
#ifndef SSMOD_ODS_READER_ODSSTYLES_H
#define SSMOD_ODS_READER_ODSSTYLES_H

#include "package/Xml.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DCaption;
class DPrintData;
class DWorkbook;

namespace ssods {

constexpr unsigned long kNoColor = 0xFFFFFFFFul;

// Text properties; -1 (or kNoColor, empty) where a style does not give them.
struct TextProps {
    std::string font;
    double size = -1;
    int bold = -1, italic = -1, strike = -1, script = -1;  // script: 0 none, 1 super, 2 sub
    long underline = -1;
    unsigned long color = kNoColor;
    void Over(const TextProps& top);  // takes every property `top` gives
    bool Any() const;
};

struct BorderSide {
    bool given = false;
    long kind = 0;  // a DBorderLine kind
    unsigned long color = kNoColor;
};

// Cell properties; -1 where not given.
struct CellProps {
    int hasBackground = -1;  // 1: colour below, 0: transparent
    unsigned long background = kNoColor;
    BorderSide sides[4];     // left, right, top, bottom
    int wrap = -1;
    long hAlign = -1, vAlign = -1, lock = -1, rotation = -1;
    void Over(const CellProps& top);
};

// One style of any family as the file gives it.
struct StyleDef {
    std::string parent;
    std::string dataStyle;
    std::string displayName;
    std::string masterPage;   // table styles
    TextProps text;
    CellProps cell;
    long width = -1;          // column styles, twips
    long height = -1;         // row styles, twips
    int optimalHeight = -1;   // row styles
    bool pageBreak = false;   // row and column styles: a manual page break before the line
    int display = -1;         // table styles: 0 hidden
    unsigned long tabColor = kNoColor;
    bool common = false;      // a named style of office:styles
    long id = -1;             // the reader ID of a resolved cell style
    int state = 0;            // 1 while resolving (cycles), 2 resolved
};

// One page layout with the header and footer of the master page that uses it.
struct PageLayout {
    long margins[4] = {-1, -1, -1, -1};  // top, bottom, left, right
    long width = -1, height = -1;
    int orientation = -1;  // DPrintData values
    long scale = -1;
    int centering = -1;
    int grids = -1;
    int headings = -1;
    long headerHeight = -1, footerHeight = -1;
};

// A header or footer region: text and fields in order.
struct CaptionPart {
    enum Kind { TEXT, PAGE, PAGES, DATE, TIME, FILE, SHEET };
    struct Piece {
        Kind kind;
        std::string text;
    };
    std::vector<Piece> pieces;
};
struct Caption {
    bool shown = false;
    CaptionPart parts[3];  // left, centre, right
};

struct MasterPage {
    std::string layout;
    Caption header, footer;
};

class Styles {
public:
    explicit Styles(DWorkbook& workbook);
    ~Styles();

    // Reads the children of office:font-face-decls, office:styles, office:automatic-styles
    // or office:master-styles (the reader stands on that START); false on an XML error.
    bool ReadFontFaces(sspkg::XmlReader& xml);
    bool ReadStyles(sspkg::XmlReader& xml, bool common);
    bool ReadMasterStyles(sspkg::XmlReader& xml);
    // Reads the paragraphs of a header or footer region (the reader stands on its START), or
    // one paragraph's text and fields, into `out`. False on an XML error.
    static bool ReadCaptionPart(sspkg::XmlReader& xml, CaptionPart& out);
    static bool ReadCaptionParagraph(sspkg::XmlReader& xml, CaptionPart& out);

    // The reader ID of the cell style of that name (resolved and added to the style manager
    // on first use), -1 for no or an unknown style.
    long CellStyleID(std::string_view name);
    // Adds every named cell style of office:styles to the style manager (with its name), those
    // no cell uses included.
    void AddNamedCellStyles();
    // The DTextAttr list index of a text style (for format runs), -1 when unknown.
    long TextAttrIndex(std::string_view name);
    // Style families.
    enum Family { CELL, COLUMN, ROW, TABLE, TEXT, PARAGRAPH, OTHER };
    // A style of a family, or null.
    const StyleDef* Find(Family family, std::string_view name) const;
    // The page setup of a table style's master page into `print`; false when it has none.
    bool PageSetup(std::string_view tableStyle, DPrintData& print) const;
    // The number format code of a data style (empty when unknown).
    std::string DataStyleCode(std::string_view name) const;

private:
    struct DataStyle {
        std::string code;
        std::vector<std::pair<std::string, std::string>> maps;  // condition, style name
        std::string color;
    };
    bool ReadStyle(sspkg::XmlReader& xml, bool common, bool isDefault);
    bool ReadDataStyle(sspkg::XmlReader& xml, std::string_view kind, bool common);
    bool ReadPageLayout(sspkg::XmlReader& xml);
    bool ReadMasterPage(sspkg::XmlReader& xml);
    void ReadTextProps(sspkg::XmlReader& xml, TextProps& t);
    void ReadCellProps(sspkg::XmlReader& xml, CellProps& c);
    long AddTextAttr(const TextProps& t);
    std::string Code(std::string_view name, int depth) const;
    // The merged properties of a cell style's chain, the default style under it all.
    void Chain(StyleDef& def, TextProps& text, CellProps& cell, std::string& dataStyle, int depth);

    DWorkbook& workbook_;
    // Styles by family (cell, column, row, table, text, paragraph), each by name.
    std::map<std::string, StyleDef, std::less<>> styles_[6];
    std::map<std::string, DataStyle, std::less<>> dataStyles_;
    std::map<std::string, std::string, std::less<>> fontFaces_;  // style:name -> family
    std::map<std::string, PageLayout, std::less<>> layouts_;
    std::map<std::string, MasterPage, std::less<>> masters_;
    std::map<std::string, long, std::less<>> textAttrs_;
    StyleDef defaultCell_;
    bool haveDefault_ = false;
    long nextID_ = 0;
    // Cell style names looked up lately, by a hash of the name: most cells hit here.
    struct CacheSlot {
        std::string name;
        long id = -1;
    };
    CacheSlot cache_[512];
};

}  // namespace ssods

#endif  // SSMOD_ODS_READER_ODSSTYLES_H
