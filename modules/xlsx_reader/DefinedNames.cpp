// Defined names.
#include "xlsx_reader/DefinedNames.h"

#include "formula/DFormulaStream.h"
#include "formula/DLocationToken.h"
#include "formula/DToken.h"
#include "formula/TextUtf8.h"
#include "model/DCoord.h"
#include "model/DLocationCoord.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "model/DSSDimension.h"
#include "model/DWorkbook.h"
#include "xlsx_reader/ReadContext.h"
#include "xlsx_reader/XlsxText.h"

namespace ssmod {
namespace xlsx {
namespace {

bool StartsWithFold(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && FoldName(s.substr(0, prefix.size())) == FoldName(prefix);
}

// The parts of a reference list "A!$A$1:$B$2,A!$1:$3", split at commas outside quotes, each
// without its sheet prefix.
std::vector<std::string_view> Areas(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '\'') quoted = !quoted;
        if (i == text.size() || (!quoted && text[i] == ',')) {
            std::string_view part = text.substr(start, i - start);
            size_t bang = part.rfind('!');
            if (bang != std::string_view::npos) part = part.substr(bang + 1);
            while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
            while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
            if (!part.empty() && out.size() < 16) out.push_back(part);
            start = i + 1;
        }
    }
    return out;
}

std::string_view NoDollar(std::string_view s) {
    if (!s.empty() && s.front() == '$') s.remove_prefix(1);
    return s;
}

// "$1:$3" as rows, or "$A:$C" as columns.
bool LineSpan(std::string_view s, bool rows, long& first, long& last) {
    size_t colon = s.find(':');
    if (colon == std::string_view::npos) return false;
    std::string_view a = NoDollar(s.substr(0, colon)), b = NoDollar(s.substr(colon + 1));
    if (rows) {
        if (!ParseRowNumber(a, first) || !ParseRowNumber(b, last)) return false;
    } else {
        long r = 0;
        std::string ra = std::string(a) + "1", rb = std::string(b) + "1";
        if (!ParseCellRef(ra, r, first) || !ParseCellRef(rb, r, last)) return false;
    }
    if (last < first) std::swap(first, last);
    return true;
}

std::unique_ptr<DSSDimension> Block(long sheet, long r1, long c1, long r2, long c2) {
    auto block = std::make_unique<DSSDimension>();
    DCoord a, b;
    a.SetSheet(sheet);
    a.SetRow(r1);
    a.SetColumn(c1);
    b.SetSheet(sheet);
    b.SetRow(r2);
    b.SetColumn(c2);
    block->SetStart(&a);
    block->SetEnd(&b);
    return block;
}

}  // namespace

void DefinedNames::PrintRanges(const DefinedName& name, long sheet, bool titles) {
    if (sheet < 0 || sheet >= static_cast<long>(ctx_.printNames.size())) return;
    PrintNames& p = ctx_.printNames[static_cast<size_t>(sheet)];
    for (std::string_view area : Areas(name.text)) {
        long r1, c1, r2, c2;
        if (!titles) {
            if (!p.area && ParseBlockRef(area, r1, c1, r2, c2)) p.area = Block(sheet, r1, c1, r2, c2);
            continue;
        }
        if (LineSpan(area, true, r1, r2)) {
            p.rowTitles = Block(sheet, r1, 0, r2, kMaxColumns - 1);
        } else if (LineSpan(area, false, c1, c2)) {
            p.columnTitles = Block(sheet, 0, c1, kMaxRows - 1, c2);
        }
    }
}

void DefinedNames::Apply(const std::vector<DefinedName>& names, const std::vector<long>& modelSheet) {
    auto scope = [&](const DefinedName& n) -> long {
        if (n.localSheet < 0 || n.localSheet >= static_cast<long>(modelSheet.size())) return -1;
        return modelSheet[static_cast<size_t>(n.localSheet)];
    };
    std::vector<long> ids(names.size(), -1);
    for (size_t i = 0; i < names.size(); ++i) {
        const DefinedName& n = names[i];
        if (StartsWithFold(n.name, "_xlnm.")) {
            if (FoldName(n.name) == "_XLNM.PRINT_AREA") PrintRanges(n, scope(n), false);
            if (FoldName(n.name) == "_XLNM.PRINT_TITLES") PrintRanges(n, scope(n), true);
            continue;
        }
        // A sheet-scoped name of a sheet the model does not keep is left out.
        if (n.localSheet >= 0 && scope(n) < 0) continue;
        ids[i] = ctx_.nextRangeID++;
        if (scope(n) >= 0) ctx_.names.AddSheetName(scope(n), n.name, ids[i]);
        else ctx_.names.AddName(n.name, ids[i]);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (ids[i] < 0) continue;
        const DefinedName& n = names[i];
        DRange range;
        range.SetName(Utf8ToDString(n.name));
        range.SetID(ids[i]);
        long sheet = scope(n);
        ctx_.names.SetCurrentSheet(sheet);
        FormulaPosition pos;
        pos.sheet = sheet >= 0 ? sheet : 0;
        DFormulaStream stream;
        bool plainBlock = false;
        std::string_view text = ctx_.text.Prepare(n.text, pos.sheet, 0, 0);
        if (ctx_.parser.Parse(text, FormulaGrammar::A1, pos, stream) == 0) {
            DToken* root = stream.GetLast();
            if (root != nullptr && root->IsLocationToken() && root->GetType() != KPL_NAMED_RANGE) {
                auto* loc = static_cast<DLocationToken*>(root);
                DSSDimension block;
                DCoord start, end;
                DLocationCoord* a = loc->GetStartCoord();
                DLocationCoord* b = loc->GetEndCoord();
                start.SetSheet(a->GetSheet() >= 0 ? a->GetSheet() : pos.sheet);
                start.SetColumn(a->GetColumn());
                start.SetRow(a->GetRow());
                block.SetStart(&start);
                if (b != nullptr && (root->GetType() == KPL_RANGE || root->GetType() == KPL_RANGE3D)) {
                    end.SetSheet(b->GetSheet() >= 0 ? b->GetSheet() : start.GetSheet());
                    end.SetColumn(b->GetColumn());
                    end.SetRow(b->GetRow());
                    block.SetEnd(&end);
                }
                range.SetDimension(&block);
                plainBlock = true;
            }
        }
        if (!plainBlock) range.SetDescription(Utf8ToDString(n.text));
        ctx_.workbook.GetRangeList()->AddRange(&range);
    }
    ctx_.names.SetCurrentSheet(-1);
}

}  // namespace xlsx
}  // namespace ssmod
