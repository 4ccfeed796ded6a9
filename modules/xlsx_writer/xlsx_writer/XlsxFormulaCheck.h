// The xlsx writer's formula check: the function the formula streams are validated with.
// It rejects what xlsx cannot hold and, for one-sheet output, moves references' rows.
#ifndef SSMODULES_XLSX_WRITER_XLSXFORMULACHECK_H
#define SSMODULES_XLSX_WRITER_XLSXFORMULACHECK_H

#include <string>

class DCoord;
class DFormulaStream;
class DToken;
class DWorkbook;

namespace ssxlsx {

// Validates formula streams for xlsx. A rejected formula is left as the invalid marker in
// its stream (the cell then keeps its cached value); the reason of the last rejection is kept.
class XlsxFormulaCheck {
public:
    // The last column and row (0-based) that an xlsx sheet has.
    static const long kMaxColumn = 16383;
    static const long kMaxRow = 1048575;

    // True when xlsx has no function for token type `type` (Lotus-only functions, the
    // unnamed function types, header/footer fields and the invalid marker).
    static bool IsRejectedType(long type);
    // The name of a rejected token type, for reports ("CTERM", "FUNC_167", ...).
    static std::string TypeName(long type);

    // With `oneSheet`, references are moved with the workbook's flattening (the workbook
    // must then be given and must outlive the check) and lose their sheet.
    XlsxFormulaCheck(DWorkbook* workbook, bool oneSheet) : workbook_(workbook), oneSheet_(oneSheet) {}

    // Validates `stream`, a formula of the cell at `cell`. Returns true when the formula can
    // be written; false when it was rejected (the stream then holds the invalid marker, or
    // was not a single formula tree) with the reason in LastReason().
    bool Validate(DFormulaStream* stream, const DCoord& cell);
    // One-sheet output while later sheets are still unread: references to sheets after
    // `sheet` cannot be moved yet and are rejected. Sheets up to `sheet` have final extents.
    void SetLatestKnownSheet(long sheet) { latestKnownSheet_ = sheet; }
    // Why the last formula was rejected.
    const std::string& LastReason() const { return reason_; }

private:
    static long Check(DToken** token);
    long CheckToken(DToken* token);

    DWorkbook* workbook_;
    bool oneSheet_;
    const DCoord* cell_ = nullptr;
    long latestKnownSheet_ = -1;  // -1: every sheet's extent is known
    std::string reason_;
};

}  // namespace ssxlsx

#endif
