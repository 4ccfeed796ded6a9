// The style import: fonts, fills, borders, protection, number formats and cell formats (xf)
// turned into format records of the workbook's style manager.
#ifndef SSMOD_ORCUS_READER_STYLES_H
#define SSMOD_ORCUS_READER_STYLES_H

#include "orcus_reader/ReaderState.h"

#include <orcus/spreadsheet/import_interface.hpp>

#include <map>
#include <string>
#include <vector>

namespace ssmod {

// Collects the file's style tables and adds one DStyle per cell format to the style manager,
// under the cell format's index (the reader's style ID that cells carry). Fonts, borders,
// number formats and cell attributes are added under their own table indexes.
class Styles : public orcus::spreadsheet::iface::import_styles {
public:
    // Keeps a reference, so the state must outlive this object.
    explicit Styles(ReaderState& state) : state_(state) {}
    using color_elem_t = orcus::spreadsheet::color_elem_t;

    // The count setters do nothing because the tables grow as records are committed.
    void set_font_count(size_t) override {}
    // The font setters write to the pending font_; nothing reaches fonts_ until commit_font. The
    // same split between pending record and commit holds for fills, borders, protections and
    // formats.
    void set_font_bold(bool b) override { font_.bold = b; }
    void set_font_italic(bool b) override { font_.italic = b; }
    // Copies the text, since the view isn't guaranteed to stay valid after the call.
    void set_font_name(std::string_view s) override { font_.name = std::string(s); }
    void set_font_size(double point) override { font_.size = point; }
    void set_font_underline(orcus::spreadsheet::underline_t e) override;
    void set_font_underline_width(orcus::spreadsheet::underline_width_t) override {}
    void set_font_underline_mode(orcus::spreadsheet::underline_mode_t) override {}
    void set_font_underline_type(orcus::spreadsheet::underline_type_t e) override;
    void set_font_underline_color(color_elem_t, color_elem_t, color_elem_t, color_elem_t) override {}
    void set_font_color(color_elem_t alpha, color_elem_t red, color_elem_t green, color_elem_t blue) override;
    void set_strikethrough_style(orcus::spreadsheet::strikethrough_style_t s) override;
    void set_strikethrough_type(orcus::spreadsheet::strikethrough_type_t s) override;
    void set_strikethrough_width(orcus::spreadsheet::strikethrough_width_t) override {}
    void set_strikethrough_text(orcus::spreadsheet::strikethrough_text_t) override {}
    size_t commit_font() override;

    void set_fill_count(size_t) override {}
    void set_fill_pattern_type(orcus::spreadsheet::fill_pattern_t fp) override;
    void set_fill_fg_color(color_elem_t alpha, color_elem_t red, color_elem_t green, color_elem_t blue) override;
    void set_fill_bg_color(color_elem_t alpha, color_elem_t red, color_elem_t green, color_elem_t blue) override;
    size_t commit_fill() override;

    void set_border_count(size_t) override {}
    void set_border_style(orcus::spreadsheet::border_direction_t dir, orcus::spreadsheet::border_style_t style) override;
    void set_border_color(orcus::spreadsheet::border_direction_t dir, color_elem_t alpha, color_elem_t red,
                          color_elem_t green, color_elem_t blue) override;
    void set_border_width(orcus::spreadsheet::border_direction_t dir, double width, orcus::length_unit_t unit) override;
    size_t commit_border() override;

    void set_cell_hidden(bool) override {}
    // Turns the flag into 1 or 0 so that the -1 in locked_ can still mean not stated.
    void set_cell_locked(bool b) override { locked_ = b ? 1 : 0; }
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    size_t commit_cell_protection() override;

    void set_number_format_count(size_t) override {}
    // Optional before commit_number_format, which falls back to the running count when no
    // identifier came.
    void set_number_format_identifier(size_t id) override { numFmtID_ = static_cast<long>(id); }
    void set_number_format_code(std::string_view s) override { numFmtCode_ = std::string(s); }
    size_t commit_number_format() override;

    void set_cell_xf_count(size_t) override {}
    void set_cell_style_xf_count(size_t) override {}
    void set_dxf_count(size_t) override {}
    // The xf setters only note table indexes. They are resolved and range-checked when AddStyle
    // runs.
    void set_xf_font(size_t index) override { xf_.font = static_cast<long>(index); }
    void set_xf_fill(size_t index) override { xf_.fill = static_cast<long>(index); }
    void set_xf_border(size_t index) override { xf_.border = static_cast<long>(index); }
    void set_xf_protection(size_t index) override { xf_.protection = static_cast<long>(index); }
    // Holds a number format identifier, looked up in numFmts_ and then among the built-in formats,
    // not a position in a vector.
    void set_xf_number_format(size_t index) override { xf_.numFmt = static_cast<long>(index); }
    // The parent link isn't kept, so a cell format inherits nothing and is built from its own
    // indexes alone.
    void set_xf_style_xf(size_t) override {}
    // The flag isn't consulted: an alignment that is given is used.
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(orcus::spreadsheet::hor_alignment_t align) override;
    void set_xf_vertical_alignment(orcus::spreadsheet::ver_alignment_t align) override;
    size_t commit_cell_xf() override;
    size_t commit_cell_style_xf() override;
    size_t commit_dxf() override;

    void set_cell_style_count(size_t) override {}
    void set_cell_style_name(std::string_view s) override { styleName_ = std::string(s); }
    // Index into styleXfs_, the formats from commit_cell_style_xf, not into the cell formats.
    void set_cell_style_xf(size_t index) override { styleXf_ = static_cast<long>(index); }
    void set_cell_style_builtin(size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    size_t commit_cell_style() override;

private:
    // A font as the file gives it. Size -1 and colour 0xFFFFFFFF mean not given, and FontTextAttr
    // then leaves those attributes unset.
    struct Font {
        std::string name;
        double size = -1;
        bool bold = false, italic = false, strike = false;
        long underline = 0;
        unsigned long color = 0xFFFFFFFF;
    };
    // Either colour may be missing, marked by 0xFFFFFFFF; AddStyle picks one of the two as the
    // cell background.
    struct Fill {
        int pattern = 0;
        unsigned long fg = 0xFFFFFFFF, bg = 0xFFFFFFFF;
    };
    struct Side {
        long kind = -1;  // -1: side not given
        // In points; -1 when no width was given or it couldn't be converted.
        double widthPoints = -1;
        unsigned long color = 0xFFFFFFFF;
    };
    struct Border {
        Side top, bottom, left, right;
    };
    // The zeros are real indexes: a format that names no font, fill or border takes the first of
    // each table. The -1 values mean none, so protection is skipped and the alignments get their
    // fallbacks.
    struct Xf {
        long font = 0, fill = 0, border = 0, protection = -1, numFmt = 0;
        long hAlign = -1, vAlign = -1;
    };
    // Null for directions the model can't hold; the setters then ignore the call.
    Side* SideOf(orcus::spreadsheet::border_direction_t dir);
    // The DStyle of a cell format, added to the style manager under `id` (-1: no ID).
    void AddStyle(const Xf& xf, long id, const std::string& name);
    // This and the next function return an index in the style manager's lists, or -1 when the
    // table has no such entry.
    long FontTextAttr(long fontIndex);
    long BorderIndex(long borderIndex);
    // Never reports a missing entry: an unknown ID is given the General format.
    long NumFmtIndex(long numFmtID);

    ReaderState& state_;
    // Pending record, reset by each commit_font; the fonts_ vector after it keeps the finished
    // ones in file order, so positions equal the file's indexes.
    Font font_;
    std::vector<Font> fonts_;
    Fill fill_;
    std::vector<Fill> fills_;
    Border border_;
    std::vector<Border> borders_;
    long locked_ = -1;
    std::vector<long> protections_;
    // Identifier of the pending format, -1 when none was given.
    long numFmtID_ = -1;
    std::string numFmtCode_;
    // Counts commits, not map entries: two formats with the same identifier raise it twice but
    // leave one entry in numFmts_.
    long numFmtCount_ = 0;
    // Keyed by identifier because those may be sparse; a later code for the same identifier
    // replaces the earlier one.
    std::map<long, std::string> numFmts_;
    // Shared by cell, cell style and conditional formats, so each of the three commits must reset
    // it.
    Xf xf_;
    // Index and style ID of the next cell format. Finished cell formats go straight to the style
    // manager and aren't kept here.
    long xfCount_ = 0;
    std::vector<Xf> styleXfs_;
    std::string styleName_;
    long styleXf_ = -1;
    // Caches: source table index to style-manager list index.
    std::map<long, long> textAttrOfFont_, borderOf_, numFmtOf_;
};

}  // namespace ssmod

#endif  // SSMOD_ORCUS_READER_STYLES_H
