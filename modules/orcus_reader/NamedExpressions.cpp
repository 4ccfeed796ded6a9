// Named ranges and named expressions.
#include "orcus_reader/NamedExpressions.h"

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

namespace ssmod {

void NamedExpressions::set_base_position(const orcus::spreadsheet::src_address_t& pos) { baseSheet_ = pos.sheet; }

void NamedExpressions::set_named_expression(std::string_view name, std::string_view expression) {
    name_ = std::string(name);
    expression_ = std::string(expression);
    isRange_ = false;
}

void NamedExpressions::set_named_range(std::string_view name, std::string_view range) {
    name_ = std::string(name);
    expression_ = std::string(range);
    isRange_ = true;
}

void NamedExpressions::commit() {
    if (name_.empty()) return;
    DRange range;
    range.SetName(Utf8ToDString(name_));
    long id = state_.nextRangeID++;
    range.SetID(id);
    // Names are read with the top left cell of the first sheet as their base, so relative
    // parts are positions.
    FormulaPosition pos;
    pos.sheet = 0;
    std::string text = expression_;
    FormulaGrammar grammar = state_.grammar;
    if (isRange_ && grammar == FormulaGrammar::OPENFORMULA) text = "[" + text + "]";
    DFormulaStream stream;
    bool plainBlock = false;
    if (state_.parser.Parse(text, grammar, pos, stream) == 0) {
        DToken* root = stream.GetLast();
        if (root != nullptr && root->IsLocationToken() && root->GetType() != KPL_NAMED_RANGE) {
            auto* loc = static_cast<DLocationToken*>(root);
            DSSDimension block;
            DCoord start, end;
            DLocationCoord* a = loc->GetStartCoord();
            DLocationCoord* b = loc->GetEndCoord();
            start.SetSheet(a->GetSheet());
            start.SetColumn(a->GetColumn());
            start.SetRow(a->GetRow());
            block.SetStart(&start);
            if (b != nullptr && (root->GetType() == KPL_RANGE || root->GetType() == KPL_RANGE3D)) {
                end.SetSheet(b->GetSheet());
                end.SetColumn(b->GetColumn());
                end.SetRow(b->GetRow());
                block.SetEnd(&end);
            }
            range.SetDimension(&block);
            plainBlock = true;
        }
    }
    if (!plainBlock) range.SetDescription(Utf8ToDString(expression_));
    state_.workbook.GetRangeList()->AddRange(&range);
    state_.names.AddName(name_, id);
    name_.clear();
    expression_.clear();
    isRange_ = false;
}

}  // namespace ssmod
