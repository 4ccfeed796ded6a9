// What the reader fuzz targets share: a sink that checks every cell a reader hands over (inside
// the sheet limits, on a sheet the workbook holds at the end, in row order within its sheet)
// and the outcome checks of a read.
#ifndef SSMODEL_FUZZ_MODULES_READERFUZZSINK_H
#define SSMODEL_FUZZ_MODULES_READERFUZZSINK_H

#include "FuzzCheck.h"

#include "model/DCell.h"
#include "model/DCoord.h"
#include "model/DWorkbook.h"
#include "model/DWorksheetList.h"
#include "registry/Reader.h"
#include "sink/CellSink.h"

#include <vector>

namespace fuzz {

class CheckingSink : public ssmod::CellSink {
public:
    long Cell(DCell& cell, const DFormatRunList*) override {
        const DCoord* at = cell.GetCellLocation();
        long sheet = at->GetSheet(), row = at->GetRow(), col = at->GetColumn();
        FUZZ_CHECK(sheet >= 0 && row >= 0 && row < 1048576 && col >= 0 && col < 16384);
        if (sheet >= static_cast<long>(last_.size())) last_.resize(static_cast<size_t>(sheet) + 1, {-1, -1});
        Last& l = last_[static_cast<size_t>(sheet)];
        FUZZ_CHECK(row > l.row || (row == l.row && col > l.col));
        l.row = row;
        l.col = col;
        ++cells;
        return 0;
    }
    long Finish(DWorkbook& workbook) override {
        FUZZ_CHECK(static_cast<long>(last_.size()) <= workbook.GetWorksheetList()->GetNumOfWorksheets());
        finished = true;
        return 0;
    }
    long cells = 0;
    bool finished = false;

private:
    struct Last {
        long row, col;
    };
    std::vector<Last> last_;
};

// A read ends in success (with Finish called and at least one sheet) or damage with a message.
inline void CheckOutcome(const ssmod::ReadResult& r, const CheckingSink& sink, DWorkbook& workbook) {
    if (r.error == ssmod::ReadError::NONE) {
        FUZZ_CHECK(sink.finished);
        FUZZ_CHECK(workbook.GetWorksheetList()->GetNumOfWorksheets() > 0);
        FUZZ_CHECK(r.cells == sink.cells);
    } else {
        FUZZ_CHECK(r.error == ssmod::ReadError::DAMAGED || r.error == ssmod::ReadError::UNSUPPORTED);
        FUZZ_CHECK(!r.message.empty());
    }
}

}  // namespace fuzz

#endif  // SSMODEL_FUZZ_MODULES_READERFUZZSINK_H
