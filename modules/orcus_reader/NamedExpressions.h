// The named-expression import: named ranges and named formulas into the workbook's range list.
#ifndef SSMOD_ORCUS_READER_NAMEDEXPRESSIONS_H
#define SSMOD_ORCUS_READER_NAMEDEXPRESSIONS_H

#include "orcus_reader/ReaderState.h"

#include <orcus/spreadsheet/import_interface.hpp>

#include <string>

namespace ssmod {

// Each committed name becomes a DRange with the next free ID: a name that is one reference
// gets that block as its dimension; any other expression is kept as its description.
// Formulas read later refer to the name through a KPL_NAMED_RANGE token with that ID.
class NamedExpressions : public orcus::spreadsheet::iface::import_named_expression {
public:
    explicit NamedExpressions(ReaderState& state) : state_(state) {}
    void set_base_position(const orcus::spreadsheet::src_address_t& pos) override;
    void set_named_expression(std::string_view name, std::string_view expression) override;
    void set_named_range(std::string_view name, std::string_view range) override;
    void commit() override;

private:
    ReaderState& state_;
    std::string name_, expression_;
    bool isRange_ = false;
    long baseSheet_ = -1;
};

}  // namespace ssmod

#endif  // SSMOD_ORCUS_READER_NAMEDEXPRESSIONS_H
