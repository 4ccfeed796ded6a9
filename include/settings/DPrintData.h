// The page setup of a workbook or worksheet, with the paper-size table.
#ifndef SSMODEL_SETTINGS_DPRINTDATA_H
#define SSMODEL_SETTINGS_DPRINTDATA_H

#include <fstream>
#include <memory>
#include <vector>

#include "SSExport.h"
#include "foundation/DDimension.h"
#include "foundation/DTwip.h"

class DCaption;
class DMargins;
class DPageBreakList;
class DSSDimension;

// The page setup of a workbook or of one worksheet: orientation, centering, grids, headings,
// copies, page range, paper, margins, header and footer, page breaks, print titles and area.
// Every number starts undefined (-1) and every sub-object absent; sub-objects, once created
// by their setters, live as long as this object.
class SSMODEL_API DPrintData {
public:
    // The value of every setting that was not given.
    enum { UNDEFINED = -1 };
    // Orientation values.
    enum { PORTRAIT = 0, LANDSCAPE = 1, ROTATED = 2 };
    // Centering values.
    enum { NO_CENTERING = 0, LEFT_TO_RIGHT = 1, TOP_TO_BOTTOM = 2, BOTH_CENTERING = 3 };
    // Grid values.
    enum { BOTH_GRIDS = 0, HORIZONTAL = 1, VERTICAL = 2, NO_GRIDS = 3 };
    // Heading values.
    enum { BOTH_HEADINGS = 0, NO_HEADINGS = 1, ROW = 2, COLUMN = 3 };
    // Paper types: indexes of the paper-size table.
    enum {
        PAPER_A0 = 0,
        PAPER_A1 = 1,
        PAPER_A2 = 2,
        PAPER_A3 = 3,
        PAPER_A4 = 4,
        PAPER_A5 = 5,
        PAPER_A6 = 6,
        PAPER_A7 = 7,
        PAPER_A8 = 8,
        PAPER_A9 = 9,
        PAPER_A10 = 10,
        PAPER_B0 = 11,
        PAPER_B1 = 12,
        PAPER_B2 = 13,
        PAPER_B3 = 14,
        PAPER_B4 = 15,
        PAPER_B5 = 16,
        PAPER_B6 = 17,
        PAPER_B7 = 18,
        PAPER_B8 = 19,
        PAPER_B9 = 20,
        PAPER_B10 = 21,
        PAPER_C0 = 22,
        PAPER_C1 = 23,
        PAPER_C2 = 24,
        PAPER_C3 = 25,
        PAPER_C4 = 26,
        PAPER_C5 = 27,
        PAPER_C6 = 28,
        PAPER_C7 = 29,
        PAPER_C6_5 = 30,
        PAPER_C7_6 = 31,
        PAPER_DL = 32,
        PAPER_LETTER = 33,
        PAPER_LETTER_SMALL = 34,
        PAPER_TABLOID = 35,
        PAPER_LEDGER = 36,
        PAPER_LEGAL = 37,
        PAPER_STATEMENT = 38,
        PAPER_EXECUTIVE = 39,
        PAPER_FOLIO = 40,
        PAPER_QUARTO = 41,
        PAPER_10x14 = 42,
        PAPER_10x11 = 43,
        PAPER_12x11 = 44,
        PAPER_15x11 = 45,
        PAPER_9x11 = 46,
        PAPER_11x17 = 47,
        PAPER_NOTE = 48,
        PAPER_ENV_9 = 49,
        PAPER_ENV_10 = 50,
        PAPER_ENV_11 = 51,
        PAPER_ENV_12 = 52,
        PAPER_ENV_14 = 53,
        PAPER_C_SHEET = 54,
        PAPER_D_SHEET = 55,
        PAPER_E_SHEET = 56,
        PAPER_ENVELOPE = 57,
        PAPER_ENV_MONARCH = 58,
        PAPER_ENV_PERSONAL = 59,
        PAPER_ENV_INVITE = 60,
        PAPER_FANFOLD_US = 61,
        PAPER_FANFOLD_STD_GERM = 62,
        PAPER_FANFOLD_LGL_GERM = 63,
        PAPER_JAP_POSTCARD = 64,
        PAPER_JAP_POSTCARD_DBL = 65,
        PAPER_LETTER_XTR = 66,
        PAPER_LEGAL_XTR = 67,
        PAPER_TABLOID_XTR = 68,
        PAPER_A3_XTR = 69,
        PAPER_A4_XTR = 70,
        PAPER_A5_XTR = 71,
        PAPER_B5_XTR = 72,
        PAPER_A_PLUS = 73,
        PAPER_A4_PLUS = 74,
        PAPER_B_PLUS = 75,
        PAPER_LETTER_PLUS = 76,
        PAPER_B5_JIS = 77,
        PAPER_B6_JIS = 78,
        PAPER_P16K = 79,
        PAPER_P32K = 80,
        PAPER_PENV_1 = 81,
        PAPER_PENV_2 = 82,
        PAPER_PENV_3 = 83,
        PAPER_PENV_4 = 84,
        PAPER_PENV_5 = 85,
        PAPER_PENV_6 = 86,
        PAPER_PENV_7 = 87,
        PAPER_PENV_8 = 88,
        PAPER_PENV_9 = 89,
        PAPER_PENV_10 = 90,
    };
    // The number of paper types (the length of the paper-size table).
    enum { NUM_PAPER_TYPES = 91 };

    // The paper-size table: width x height in twips, portrait, indexed by paper type;
    // filled on first need and never changed afterwards.
    static std::vector<DDimension> paperSizeVector;
    // False until the paper-size table has been filled.
    static bool paperSizeVectorDifined;

    // Everything undefined, no sub-objects; fills the paper-size table if needed.
    DPrintData();
    // Deletes the sub-objects that exist.
    ~DPrintData();
    // A full copy (print area and titles included) with sub-objects of its own.
    DPrintData(const DPrintData& other);
    // Replaces the whole state by a full copy of other; pointers obtained from the getters
    // become invalid.
    DPrintData& operator=(const DPrintData& other);

    // The orientation, -1 when not given.
    long GetOrientation() const { return orientation_; }
    // The compression, -1 when not given.
    long GetCompression() const { return compression_; }
    // The number of copies, -1 when not given.
    long GetNumOfCopies() const { return numOfCopies_; }
    // The first page to print, -1 when not given.
    long GetPageFrom() const { return pageFrom_; }
    // The last page to print, -1 when not given.
    long GetPageTo() const { return pageTo_; }
    // The centering, -1 when not given.
    long GetCentering() const { return centering_; }
    // The grid setting, -1 when not given.
    long GetGrids() const { return grids_; }
    // The heading setting, -1 when not given.
    long GetHeadings() const { return headings_; }
    // The paper type, -1 when not given.
    long GetPaperType() const { return paperType_; }

    // Stores the orientation unchecked; SS_OK.
    long SetOrientation(long orientation);
    // Stores the centering unchecked; SS_OK.
    long SetCentering(long centering);
    // Stores the grid setting unchecked; SS_OK.
    long SetGrids(long grids);
    // Stores the heading setting unchecked; SS_OK.
    long SetHeadings(long headings);
    // Stores the compression, 1 for values below 1; SS_OK.
    long SetCompression(long compression);
    // Stores the number of copies, 1 for values below 1; SS_OK.
    long SetNumOfCopies(long copies);
    // Stores the first page, 0 for values below 0; SS_OK.
    long SetPageFrom(long page);
    // Stores the last page, 1 for values below 1; SS_OK.
    long SetPageTo(long page);

    // The margins or NULL; owned by this object.
    DMargins* GetMargins() const { return margins_.get(); }
    // The page header or NULL; owned by this object.
    DCaption* GetHeader() const { return header_.get(); }
    // The page footer or NULL; owned by this object.
    DCaption* GetFooter() const { return footer_.get(); }
    // The paper size or NULL; owned by this object.
    DDimension* GetPaperSize() const { return paperSize_.get(); }
    // The row (horizontal) page breaks or NULL; owned by this object.
    DPageBreakList* GetRowPageBreakList() const { return rowPageBreaks_.get(); }
    // The column (vertical) page breaks or NULL; owned by this object.
    DPageBreakList* GetColumnPageBreakList() const { return columnPageBreaks_.get(); }
    // The rows repeated on every page or NULL; owned by this object.
    DSSDimension* GetRowTitles() const { return rowTitles_.get(); }
    // The columns repeated on every page or NULL; owned by this object.
    DSSDimension* GetColumnTitles() const { return columnTitles_.get(); }
    // The block of cells to print or NULL; owned by this object.
    DSSDimension* GetPrintArea() const { return printArea_.get(); }

    // Copies margins into the owned margins (created if absent); NULL is ignored. SS_OK.
    long SetMargins(const DMargins* margins);
    // Copies header into the owned header (created if absent); NULL is ignored. SS_OK.
    long SetHeader(const DCaption* header);
    // Copies footer into the owned footer (created if absent); NULL is ignored. SS_OK.
    long SetFooter(const DCaption* footer);
    // Copies list into the owned row breaks (created if absent); NULL is ignored. SS_OK.
    long SetRowPageBreakList(DPageBreakList* list);
    // Copies list into the owned column breaks (created if absent); NULL is ignored. SS_OK.
    long SetColumnPageBreakList(DPageBreakList* list);
    // Copies block into the owned row titles (created if absent); NULL is ignored. SS_OK.
    long SetRowTitles(const DSSDimension* block);
    // Copies block into the owned column titles (created if absent); NULL is ignored. SS_OK.
    long SetColumnTitles(const DSSDimension* block);
    // Copies block into the owned print area (created if absent); NULL is ignored. SS_OK.
    long SetPrintArea(const DSSDimension* block);

    // Creates the paper size if absent and sets width and height (a NULL or negative length
    // leaves that one as it was); the paper type is not changed. SS_OK.
    long SetPaperSize(const DTwip* width, const DTwip* height);
    // Creates the paper size if absent (also for NULL) and copies size into it; the paper
    // type is not changed. SS_OK.
    long SetPaperSize(const DDimension* size);
    // Sets the paper type (PAPER_LETTER for a type above 90 or below -1) and, for a type of
    // the table, the paper size from the table; -1 leaves the paper size as it was. SS_OK.
    long SetPaperType(long type);
    // Sets the paper type of a Windows paper code 1..41; SS_OK. Refuses any other code with
    // SSR_NO_SUCH_ITEM (error) and changes nothing.
    long SetStdWinPaperType(long code);
    // The Windows paper code of the paper type (of the paper size when no type is given);
    // 1 for a type that has no code.
    long GetStdWinPaperType() const;
    // The paper type whose table size matches the paper size within 1..5 %; PAPER_LETTER
    // when there is no paper size or nothing matches.
    long MapPaperSizeToPaperType() const;

    // Copies the settings, margins, header, footer, paper size, paper type and page breaks of
    // src (sub-objects absent in src stay as they are here); print area and titles are not
    // copied. NULL changes nothing. SS_OK.
    long Copy(const DPrintData* src);

    // Writes the "PrintInfo Data" record with every sub-object.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    static void InitPaperSizeVector();
    static void RecordPaperSize(long type, DTwip width, DTwip height);
    void Swap(DPrintData& other) noexcept;

    std::unique_ptr<DMargins> margins_;
    std::unique_ptr<DCaption> header_;
    std::unique_ptr<DCaption> footer_;
    std::unique_ptr<DDimension> paperSize_;
    long paperType_;
    long orientation_;
    long compression_;
    long numOfCopies_;
    long pageFrom_;
    long pageTo_;
    long centering_;
    long grids_;
    long headings_;
    std::unique_ptr<DPageBreakList> rowPageBreaks_;
    std::unique_ptr<DPageBreakList> columnPageBreaks_;
    std::unique_ptr<DSSDimension> rowTitles_;
    std::unique_ptr<DSSDimension> columnTitles_;
    std::unique_ptr<DSSDimension> printArea_;
};

#endif  // SSMODEL_SETTINGS_DPRINTDATA_H
