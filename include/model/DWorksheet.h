// DWorksheet: the settings of one sheet - name, kind, tab colour, protection, used extent,
// page setup, view settings, defaults and charts. It holds no cells: cells travel separately.
#ifndef SSMODEL_MODEL_DWORKSHEET_H
#define SSMODEL_MODEL_DWORKSHEET_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "format/DColor.h"
#include "foundation/DString.h"
#include "model/DDefaults.h"
#include "settings/DChartList.h"
#include "settings/DPrintData.h"
#include "settings/DViewInfo.h"

class SSMODEL_API DWorksheet {
public:
    // Protection values (the same as the workbook's).
    enum EProtection { PROTECTED = 0, NOTPROTECTED = 1 };
    // Sheet kinds; other values are stored unchanged.
    enum ESheetType { WORKSHEET = 0, CHART = 1 };

    // Empty name, default tab colour, not protected, kind WORKSHEET, extent 0 x 0, no page
    // setup, view info, defaults or chart list yet.
    DWorksheet();
    // Deletes the owned print data, view info, defaults and chart list.
    ~DWorksheet();
    // A copy owns copies of the source's print data, view info, defaults and chart list.
    DWorksheet(const DWorksheet& other);
    DWorksheet& operator=(const DWorksheet& other);

    // Copies the name; null: 0x80220401. Returns 0 otherwise.
    long SetName(const DString* name);
    // The embedded name.
    DString* GetName();
    // Store and read the sheet kind, unchecked.
    void SetType(long type);
    long GetType() const;
    // Copies the tab colour; null: 0x80220401. Returns 0 otherwise.
    long SetTabColor(const DColor* color);
    // The embedded tab colour.
    DColor* GetTabColor();
    // Copy the argument into the sheet's own object, created on first use; null: 0x80220401.
    // Return 0 otherwise. DPrintData::Copy leaves print area and titles out.
    long SetPrintData(const DPrintData* printData);
    long SetViewInfo(DViewInfo* viewInfo);
    long SetDefaults(DDefaults* defaults);
    // The owned objects, or null when none was set (these never create).
    DPrintData* GetPrintData();
    DViewInfo* GetViewInfo();
    DDefaults* GetDefaults();
    // Store the used extent (rows and columns the sheet uses) and the protection; return 0.
    long SetMaxRow(long maxRow);
    long SetMaxCol(long maxCol);
    long SetProtection(long protection);
    long GetMaxRow();
    long GetMaxCol();
    long GetProtection() const;
    // The sheet's chart list, created empty on first call; owned by the sheet.
    DChartList* GetChartList();

    // Writes the sheet's dump. A missing view info is reported as "**View Info is UNDEFINED**"
    // and missing defaults as "**Defaults are UNDEFINED**", each on a line of its own.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    void CopyFrom(const DWorksheet& other);

    DString name_;
    DColor tabColor_;
    std::unique_ptr<DPrintData> printData_;
    std::unique_ptr<DViewInfo> viewInfo_;
    std::unique_ptr<DDefaults> defaults_;
    long maxRow_ = 0;
    long maxCol_ = 0;
    long protection_ = NOTPROTECTED;
    long type_ = WORKSHEET;
    std::unique_ptr<DChartList> chartList_;
};

#endif  // SSMODEL_MODEL_DWORKSHEET_H
