// One OpenDocument spreadsheet read into a workbook and a sink: the parts of a package (or the
// sections of a flat document) are read in turn by one Document, which keeps the styles, the
// sheet and name tables formulas resolve against, and the view settings until the end.
#ifndef SSMOD_ODS_READER_ODSDOCUMENT_H
#define SSMOD_ODS_READER_ODSDOCUMENT_H

#include "formula/DFormulaCell.h"
#include "formula/FormulaContext.h"
#include "formula/FormulaParser.h"
#include "format/DFormatRunList.h"
#include "foundation/DString.h"
#include "model/DCell.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DNote.h"
#include "model/DValueCell.h"
#include "ods_reader/OdsStyles.h"
#include "package/Xml.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class DWorkbook;
class DWorksheet;

namespace ssmod {
class CellSink;
}

namespace ssods {

constexpr long kMaxRows = 1048576;
constexpr long kMaxColumns = 16384;
constexpr long kMaxSheets = 10000;
constexpr long kMaxNames = 100000;

// Sheet names and named ranges for formulas. A formula may name a later sheet or a name the
// body defines at its end: the first lookup that misses runs the miss handler once (a quick
// scan of the content's raw bytes for table and name tags), then looks again.
class Names : public ssmod::FormulaContext {
public:
    // The handler run on the first lookup that misses (it adds what it finds to the names).
    void SetMissHandler(std::function<void(Names&)> handler) { onMiss_ = std::move(handler); }
    // Appends a sheet; its number is the count before the call.
    void AddSheet(std::string_view name);
    // An ID for a name, the existing one when the name is known.
    long Intern(std::string_view name);
    long FindSheet(std::string_view name) const override;
    std::string SheetName(long sheet) const override;
    long FindName(std::string_view name) const override;
    std::string NameOf(long id) const override;
    long SheetCount() const { return static_cast<long>(sheets_.size()); }
    long NameCount() const { return static_cast<long>(names_.size()); }

private:
    std::vector<std::string> sheets_;
    std::unordered_map<std::string, long> sheetIndex_;
    std::unordered_map<std::string, long> nameIndex_;
    std::vector<std::string> names_;
    std::function<void(Names&)> onMiss_;
    mutable bool missed_ = false;
    // Runs the miss handler on the first miss; true when it ran now.
    bool Miss() const;
};

// Finds table names and named-range names in the raw bytes of a content part, fed in chunks
// (tags cut by a chunk's end are carried into the next); what it finds goes to the names.
class Prescan {
public:
    explicit Prescan(Names& names) : names_(names) {}
    void Feed(std::string_view chunk);

private:
    void Tag(std::string_view tag);
    Names& names_;
    std::string carry_;
    long tables_ = 0;  // tables seen; those the names already hold are not added again
};

// The view settings of one table from settings.xml.
struct TableView {
    long hMode = 0, vMode = 0;    // 0 none, 1 split, 2 frozen
    long hPos = 0, vPos = 0;      // frozen: columns / rows; split: pixels
    long activePane = -1;
    long left = 0, right = 0, top = 0, bottom = 0;
    long zoom = -1;
    int grid = -1;
    unsigned long tabColor = kNoColor;
};

class Document {
public:
    Document(DWorkbook& workbook, ssmod::CellSink& sink);
    ~Document();

    // Reads one XML part or a flat document: its root element's sections (meta, settings,
    // font faces, styles, automatic and master styles, body). False with Error() set when
    // the XML is malformed or the sink refused something.
    bool ReadPart(sspkg::ByteSource& source, const char* what);
    // Applies the view settings and named ranges collected, after every part was read.
    void Complete();

    Names& GetNames() { return names_; }
    // Why the read failed ("" while all is well); SinkStatus() is non-zero when the sink refused.
    const std::string& Error() const { return error_; }
    long SinkStatus() const { return sinkStatus_; }
    long Cells() const { return cells_; }
    long InvalidFormulas() const { return invalidFormulas_; }
    long ActiveSheet() const { return activeSheet_; }
    long Sheets() const { return sheetCount_; }
    // True once an office:spreadsheet body was read.
    bool SawSpreadsheet() const { return sawSpreadsheet_; }
    void SetProgress(void (*progress)(long, void*), void* data) {
        progress_ = progress;
        progressData_ = data;
    }

    // One cell of the row being read, kept until the row ends so that repeated rows can be
    // handed over once per repeat. Slots are reused from row to row.
    struct CellBuf {
        enum Kind { EMPTY, NUMBER, BOOLEAN, TEXT, FORMULA };
        Kind kind = EMPTY;
        long col = 0, repeat = 1;
        long style = -1;
        long colSpan = 1, rowSpan = 1;
        double number = 0;
        int result = 0;  // formulas: 0 none, 1 number, 2 text, 3 logical, 4 error
        std::basic_string<unsigned short> text;
        bool hasRuns = false;
        DFormatRunList runs;
        bool hasNote = false;
        std::basic_string<unsigned short> note;
        std::unique_ptr<DFormulaCell> formula;
        bool formulaValid = false;
    };
private:
    struct ColumnRun {
        long start, count;
        long style;   // default cell style ID
        long width;   // twips, -1 when not given
        bool hidden;
    };
    struct Run {
        long start, end, attr, depth;
    };

    bool ReadMeta(sspkg::XmlReader& xml);
    bool ReadSettings(sspkg::XmlReader& xml);
    bool ReadConfigItems(sspkg::XmlReader& xml, TableView* view, int level);
    bool ReadBody(sspkg::XmlReader& xml);
    bool ReadTable(sspkg::XmlReader& xml);
    bool ReadColumns(sspkg::XmlReader& xml, bool header);
    bool ReadColumn(sspkg::XmlReader& xml);
    bool ReadRows(sspkg::XmlReader& xml, bool header);
    bool ReadRow(sspkg::XmlReader& xml);
    bool ReadCell(sspkg::XmlReader& xml, bool covered);
    bool ReadCellContent(sspkg::XmlReader& xml, CellBuf& cell, bool skipText, bool& firstParagraph);
    bool ReadParagraph(sspkg::XmlReader& xml, std::basic_string<unsigned short>& out, bool runs);
    bool ReadAnnotation(sspkg::XmlReader& xml, CellBuf& cell);
    bool ReadNamedExpressions(sspkg::XmlReader& xml);
    // Hands the buffered cells of the row over as row `row` (repeated cells once per column),
    // charging their repeats to the budget when `chargeRepeats` (the row's first copy; later
    // copies are charged whole by the caller).
    bool EmitRow(long row, bool chargeRepeats);
    bool DeliverCell(CellBuf& cell, long row, long col);
    bool DeliverLine(bool isColumn, long index, long twips, bool hidden, long style);
    bool DeliverColumns();
    bool Refused(long status);
    bool Fail(const std::string& why);
    void ApplyViews();
    bool BlockOf(std::string_view address, long sheet, long& s1, long& c1, long& r1, long& c2, long& r2);

    DWorkbook& workbook_;
    ssmod::CellSink& sink_;
    Styles styles_;
    Names names_;
    ssmod::FormulaParser parser_;
    bool sawSpreadsheet_ = false;
    long originDays_;
    std::string error_;
    long sinkStatus_ = 0;
    long cells_ = 0;
    long invalidFormulas_ = 0;
    long activeSheet_ = -1;
    void (*progress_)(long, void*) = nullptr;
    void* progressData_ = nullptr;
    long repeatBudget_;
    long spaceBudget_;

    // The table being read.
    long sheetCount_ = 0;
    long sheet_ = -1;
    DWorksheet* worksheet_ = nullptr;
    long row_ = 0;
    long maxRow_ = 0, maxCol_ = 0;
    std::vector<ColumnRun> columns_;
    long columnCount_ = 0;
    bool columnsDelivered_ = false;
    long headerRowStart_ = -1, headerRowEnd_ = -1;  // repeated on every printed page
    long headerColStart_ = -1, headerColEnd_ = -1;
    std::vector<long> rowBreaks_, columnBreaks_;  // manual page breaks before these lines
    // The row being read.
    std::vector<CellBuf> buffer_;
    size_t used_ = 0;
    long col_ = 0;
    long rowDefaultStyle_ = -1;
    size_t columnCursor_ = 0;
    std::vector<Run> runs_;
    // Reused cells handed to the sink.
    DValueCell value_[2];  // [0]: cells without a style, [1]: cells with one
    DIntCell logical_[2];
    DLabelCell label_[2];
    DCell empty_[2];
    DString labelText_;
    DNote note_;
    // Named ranges, read from the body, added at the end.
    struct NamedRange {
        std::string name, expression, base;
        bool isRange;
        long sheet;
    };
    std::vector<NamedRange> namedRanges_;
    // View settings by table name, and the active table.
    std::map<std::string, TableView, std::less<>> views_;
    std::string activeTable_;
    TableView globalView_;
    bool haveGlobalView_ = false;
    // Tables in order: name, and whether the table style hides it (the model has no place
    // for hidden sheets yet, so they are read as visible ones).
    std::vector<std::pair<std::string, bool>> tables_;
};

}  // namespace ssods

#endif  // SSMOD_ODS_READER_ODSDOCUMENT_H
