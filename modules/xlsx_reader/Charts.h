// Charts of a sheet, from its drawing parts: the chart type, title, axis titles and the cell
// ranges of each series' name, categories and values.
#ifndef SSMOD_XLSX_READER_CHARTS_H
#define SSMOD_XLSX_READER_CHARTS_H

#include "package/Source.h"

#include <string>
#include <vector>

class DWorksheet;

namespace ssmod {
namespace xlsx {

struct ReadContext;

class Charts {
public:
    Charts(ReadContext& ctx, long sheet) : ctx_(ctx), sheet_(sheet) {}
    // The chart relationship ids a drawing part names; false with the reason when it is not
    // well formed.
    static bool ChartIds(sspkg::ByteSource& drawing, std::vector<std::string>& ids, std::string& why);
    // Reads one chart part into a new chart of `sheet`; a chart of a kind the model has not, or
    // without series, is left out. False with the reason when the part is not well formed.
    bool Read(sspkg::ByteSource& part, DWorksheet& sheet, std::string& why);

private:
    ReadContext& ctx_;
    long sheet_;
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_CHARTS_H
