// Gnumeric styles: a Style element as a StyleDesc, each distinct style one reader style ID,
// and the style regions of a sheet looked up for cells that arrive in row order.
#ifndef SSMOD_GNUMERIC_READER_GNUMERICSTYLES_H
#define SSMOD_GNUMERIC_READER_GNUMERICSTYLES_H

#include "reader_common/StyleBuilder.h"

#include <map>
#include <queue>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sspkg {
class XmlReader;
}

namespace ssmod {

// Reads the Style element the reader stands on (its START consumed) up to its END into `desc`.
// False when the XML fails.
bool ReadGnumericStyle(sspkg::XmlReader& xml, StyleDesc& desc);

// Distinct styles of a workbook under reader IDs 0, 1, ... in order of first use.
class GnumericStyleTable {
public:
    explicit GnumericStyleTable(StyleBuilder& builder) : builder_(builder) {}
    // The ID of the style (added to the style manager when new).
    long IdOf(const StyleDesc& desc);
    // The font of a style ID (the base of its cells' rich text).
    const FontDesc* FontOf(long id) const;
    // Whether the style's number format shows a date or time.
    bool IsDate(long id) const;
    // The ID of style `id` with its number format replaced by `code` (a value's own format).
    long WithFormat(long id, std::string_view code);

private:
    StyleBuilder& builder_;
    std::map<std::string, long> ids_;
    std::vector<FontDesc> fonts_;
    std::vector<bool> dates_;
    std::vector<StyleDesc> descs_;
};

// The style regions of one sheet (clipped to the sheet), answering "which style holds this
// cell" for cells asked in row order: each region enters and leaves the active set once.
class StyleRegions {
public:
    void Add(long row1, long col1, long row2, long col2, long style);
    // Prepares the lookups; call after the last Add.
    void Start();
    // The style of the cell, -1 when no region holds it; rows must not decrease between calls.
    long StyleAt(long row, long col);
    bool Empty() const { return regions_.empty(); }

private:
    struct Region {
        long row1, col1, row2, col2, style;
    };
    std::vector<Region> regions_;
    size_t next_ = 0;                         // the first region not yet entered (by row1)
    std::multimap<long, size_t> active_;      // entered regions by first column
    std::priority_queue<std::pair<long, size_t>, std::vector<std::pair<long, size_t>>,
                        std::greater<std::pair<long, size_t>>> ends_;  // (row2, region)
    long row_ = -1;
};

}  // namespace ssmod

#endif  // SSMOD_GNUMERIC_READER_GNUMERICSTYLES_H
