// DWorkbook: the root object of one converted document.
// It owns the worksheet list and the workbook-level settings (created on first request) and
// embeds the shared services: relational databases, number-format mapper, fonts, palette.
#ifndef SSMODEL_MODEL_DWORKBOOK_H
#define SSMODEL_MODEL_DWORKBOOK_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "format/DColorPalette.h"
#include "format/DStyleMgr.h"
#include "formula/DLocationToken.h"
#include "mapping/DRelationalDB.h"
#include "mapping/DRelationalFontDB.h"
#include "model/DCoord.h"
#include "model/DDefaults.h"
#include "model/DRangeList.h"
#include "model/DSSDimension.h"
#include "model/DWorksheetList.h"
#include "numfmt/DNumFmtMapper.h"
#include "settings/DDocInfo.h"
#include "settings/DPrintData.h"
#include "settings/DViewInfo.h"

class SSMODEL_API DWorkbook {
public:
    // Protection values.
    enum EProtection { PROTECTED = 0, NOTPROTECTED = 1 };
    // The order in which the source application moves between cells.
    enum ETraverseDirection { TRAVERSE_ACROSS = 0, TRAVERSE_DOWN = 1 };

    // Rows added after each sheet's used rows when the sheets are laid out as one.
    static constexpr long NUM_ROWS_SHEET_SEPERATOR = 4;

    // Not protected, traversing across, no lazy members yet. The three relational databases
    // are filled with the border-line, underline and alignment fallback tables; the font
    // database reads "KPL.kfd" from the working directory (or uses its built-in font).
    DWorkbook();
    // Deletes everything the workbook owns.
    ~DWorkbook();
    // A workbook owns its services and settings: it is neither copied nor assigned.
    DWorkbook(const DWorkbook&) = delete;
    DWorkbook& operator=(const DWorkbook&) = delete;

    // Store the protection (0 PROTECTED, 1 NOTPROTECTED) unchecked; returns 0.
    long SetProtection(long protection);
    long GetProtection() const;
    // Stores the traverse direction unchecked; returns 0. It shows in the dump only.
    long SetTraverseDirection(long direction);

    // The members, each created empty on first call and owned by the workbook.
    DDocInfo* GetDocInfo();
    DWorksheetList* GetWorksheetList();
    DStyleMgr* GetStyleMgr();
    DPrintData* GetPrintData();
    DRangeList* GetRangeList();
    DDefaults* GetDefaults();
    DViewInfo* GetViewInfo();

    // Copy the argument into the workbook's own object (created if absent); null: 0x80220401.
    // Return 0 otherwise.
    long SetPrintData(const DPrintData* printData);
    long SetViewInfo(DViewInfo* viewInfo);
    long SetDefaults(DDefaults* defaults);

    // The embedded services.
    DRelationalDB* GetBorderLineRLDB();
    DRelationalDB* GetUnderlineRLDB();
    DRelationalDB* GetAlignmentRLDB();
    DNumFmtMapper* GetNumFmtMapper();
    DRelationalFontDB* GetFontRLDB();
    DColorPalette* GetColorPalette();

    // The largest maxRow / maxCol over the worksheets, and their sums; 0 without worksheets.
    // They walk the worksheet list, leaving its cursor on the last worksheet.
    long MaxRow();
    long MaxCol();
    long TotalRows();
    long TotalCols();

    // Gives the workbook defaults, print data and view info it lacks from the first worksheet
    // that has them and a non-empty extent (else the last that has them). 0x00220000.
    long FillWorkbookPrintViewDefaults();

    // Flattening to one sheet. Sheet k starts at row offset(k) = offset(k-1) + maxRow(k-1) + 4.
    // Moves named ranges, fills workbook defaults and merges page breaks; 0x00220000.
    long Convert3DTo2D();
    // Merges every sheet's row page breaks, shifted by the sheet offsets and separated by a
    // break at each sheet start, into the workbook's print data; 0x00220000.
    long Move3DPageBreaksTo2D();
    // Moves a block down by the offset of its start corner's sheet; a block without a start
    // corner, without a sheet or on a sheet that does not exist is left alone. 0x00220000.
    long ConvertSSDTo2D(DSSDimension* dimension);
    // Moves the rows of a reference token in a formula of the cell at `cell`: absolute rows by
    // the referenced sheet's offset, relative rows by the distance between the two sheets. A
    // token without a start corner or sheet, or naming a missing sheet, is left alone. 0x00220000.
    long ConvertLocationTo2D(DLocationToken& token, const DCoord& cell);

    // Writes the workbook dump: protection, traverse direction, the settings members (or a
    // notice for each missing one), the style manager and the colour palette.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    void SetupBorderLineRLDB();
    void SetupUnderlinRLDB();
    void SetupAlignmentRLDB();
    // The first row of sheet `sheet` on the flattened sheet, or -1 when it does not exist.
    long SheetOffset(long sheet);

    long protection_ = NOTPROTECTED;
    long traverseDirection_ = TRAVERSE_ACROSS;
    std::unique_ptr<DDocInfo> docInfo_;
    std::unique_ptr<DWorksheetList> worksheetList_;
    std::unique_ptr<DStyleMgr> styleMgr_;
    std::unique_ptr<DPrintData> printData_;
    std::unique_ptr<DRangeList> rangeList_;
    std::unique_ptr<DDefaults> defaults_;
    std::unique_ptr<DViewInfo> viewInfo_;
    DRelationalDB borderLineRLDB_;
    DRelationalDB underlineRLDB_;
    DRelationalDB alignmentRLDB_;
    DNumFmtMapper numFmtMapper_;
    DRelationalFontDB fontRLDB_;
    DColorPalette colorPalette_;
};

#endif  // SSMODEL_MODEL_DWORKBOOK_H
