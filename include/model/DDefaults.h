// DDefaults: default column width, row height and cell style of a sheet or a workbook.
// Sizes are in twips and undefined until set; the cell style applies to cells without one.
#ifndef SSMODEL_MODEL_DDEFAULTS_H
#define SSMODEL_MODEL_DDEFAULTS_H

#include <fstream>

#include "SSExport.h"
#include "foundation/DTwip.h"

class SSMODEL_API DDefaults {
public:
    // Width and height undefined, cell style 0.
    DDefaults();
    ~DDefaults();
    DDefaults(const DDefaults& other) = default;
    DDefaults& operator=(const DDefaults& other) = default;

    // Copy the length: 0x00220000; null or below 0 twips: 0x00220607 and no change.
    long SetColWidth(const DTwip* width);
    long SetRowHeight(const DTwip* height);
    // The embedded lengths.
    const DTwip* GetColWidth() const;
    const DTwip* GetRowHeight() const;
    // Stores the default cell style unchecked; 0x00220000.
    long SetCellStyle(long style);
    long GetCellStyle() const;
    // Copies all three fields; null changes nothing. Returns 0x00220000 always.
    long Copy(DDefaults* source);
    // Writes the record dump: widths, heights and the default cell style.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    DTwip colWidth_;
    DTwip rowHeight_;
    long cellStyle_ = 0;
};

#endif  // SSMODEL_MODEL_DDEFAULTS_H
