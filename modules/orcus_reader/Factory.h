// The import factory: hands liborcus the reader's import objects and creates the sheets.
#ifndef SSMOD_ORCUS_READER_FACTORY_H
#define SSMOD_ORCUS_READER_FACTORY_H

#include "orcus_reader/NamedExpressions.h"
#include "orcus_reader/ReaderState.h"
#include "orcus_reader/SharedStrings.h"
#include "orcus_reader/Sheet.h"
#include "orcus_reader/Styles.h"

#include <orcus/spreadsheet/import_interface.hpp>

#include <memory>
#include <vector>

namespace ssmod {

// The file's global settings: the date origin and the default formula grammar.
class GlobalSettings : public orcus::spreadsheet::iface::import_global_settings {
public:
    explicit GlobalSettings(ReaderState& state) : state_(state) {}
    void set_origin_date(int year, int month, int day) override;
    void set_default_formula_grammar(orcus::spreadsheet::formula_grammar_t grammar) override;
    orcus::spreadsheet::formula_grammar_t get_default_formula_grammar() const override { return grammar_; }
    void set_character_set(orcus::character_set_t) override {}

private:
    ReaderState& state_;
    orcus::spreadsheet::formula_grammar_t grammar_ = orcus::spreadsheet::formula_grammar_t::unknown;
};

// Cell and block addresses in the file's own notation (A1, or OpenFormula $Sheet.A1) as
// positions; a bad address is refused with the exception liborcus expects.
class ReferenceResolver : public orcus::spreadsheet::iface::import_reference_resolver {
public:
    explicit ReferenceResolver(ReaderState& state) : state_(state) {}
    orcus::spreadsheet::src_address_t resolve_address(std::string_view address) override;
    orcus::spreadsheet::src_range_t resolve_range(std::string_view range) override;

private:
    ReaderState& state_;
};

// One per read: owns the import objects, and the sheet objects as the file names them.
class Factory : public orcus::spreadsheet::iface::import_factory {
public:
    explicit Factory(ReaderState& state);
    ~Factory() override;
    orcus::spreadsheet::iface::import_global_settings* get_global_settings() override { return &settings_; }
    orcus::spreadsheet::iface::import_shared_strings* get_shared_strings() override { return &strings_; }
    orcus::spreadsheet::iface::import_named_expression* get_named_expression() override { return &names_; }
    orcus::spreadsheet::iface::import_styles* get_styles() override { return &styles_; }
    orcus::spreadsheet::iface::import_reference_resolver* get_reference_resolver(
        orcus::spreadsheet::formula_ref_context_t) override {
        return &resolver_;
    }
    orcus::spreadsheet::iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t sheet_index,
                                                          std::string_view name) override;
    orcus::spreadsheet::iface::import_sheet* get_sheet(std::string_view name) override;
    orcus::spreadsheet::iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t sheet_index) override;
    void finalize() override;
    // Hands over whatever is still waiting (finalize does this; also used when a format
    // ends without calling it).
    void Complete();

private:
    ReaderState& state_;
    GlobalSettings settings_;
    SharedStrings strings_;
    NamedExpressions names_;
    Styles styles_;
    ReferenceResolver resolver_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
    bool completed_ = false;
};

}  // namespace ssmod

#endif  // SSMOD_ORCUS_READER_FACTORY_H
