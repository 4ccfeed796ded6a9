// The ods writer's styles: one automatic cell style per style of the style manager (text,
// borders, fill, alignment, wrap, protection, data style), one text style per text attribute
// (for format runs), and the font-face declarations they use.
#ifndef SSMOD_ODS_WRITER_ODSSTYLES_H
#define SSMOD_ODS_WRITER_ODSSTYLES_H

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ods_writer/OdsNumberStyles.h"

class DWorkbook;
class DFont;
class DTextAttr;

namespace sspkg {
class XmlWriter;
}

namespace ssods {

class OdsColors;
class OdsExplain;

class OdsStyles {
public:
    // Every argument is owned by the caller and must outlive the styles.
    OdsStyles(DWorkbook& workbook, OdsColors& colors, OdsExplain& explain);

    // Works out every style's properties and names from the complete style manager.
    void Prepare();
    // <office:font-face-decls> with every font the styles name.
    void WriteFontFaces(sspkg::XmlWriter& xml) const;
    // The data, cell and text styles, inside <office:automatic-styles>.
    void WriteAutomatic(sspkg::XmlWriter& xml) const;

    // The automatic style name of a cell's style reference (a reader style ID), empty for none.
    const std::string& CellStyleName(long styleReference);
    // The kind of value a cell with that style holds (from its number format).
    OdsValueKind ValueKind(long styleReference);
    // The text style name of a text attribute index (format runs), empty for none.
    std::string TextStyleName(long textAttrIndex) const;

private:
    struct Cell {
        std::string name;
        std::string dataStyle;
        OdsValueKind kind = OdsValueKind::FLOAT;
        std::vector<std::pair<std::string, std::string>> cellProps, paragraphProps, textProps;
    };
    long IndexOf(long styleReference);
    void TextProperties(DTextAttr* text, DFont* font, std::vector<std::pair<std::string, std::string>>& props);
    std::string DataStyle(const std::string& code, OdsValueKind& kind);

    DWorkbook& workbook_;
    OdsColors& colors_;
    OdsExplain& explain_;
    std::vector<Cell> cells_;  // by style index
    std::vector<std::vector<std::pair<std::string, std::string>>> texts_;  // by text-attribute index
    std::map<std::string, std::string> fonts_;  // font name -> its declaration name
    std::string dataXml_;                       // every data style, written once
    std::map<std::string, std::pair<std::string, OdsValueKind>> dataStyles_;  // format -> name, kind
    std::unordered_map<long, long> indexOf_;    // style reference -> style index
    std::string none_;
};

}  // namespace ssods

#endif
