// The shared-string import: the string table of a workbook, with rich-text runs.
#ifndef SSMOD_ORCUS_READER_SHAREDSTRINGS_H
#define SSMOD_ORCUS_READER_SHAREDSTRINGS_H

#include "orcus_reader/ReaderState.h"

#include <orcus/spreadsheet/import_interface.hpp>

#include <string>

namespace ssmod {

// Collects shared strings as UTF-16 text; formatted segments become format runs whose values
// are text-attribute indexes in the workbook's style manager.
class SharedStrings : public orcus::spreadsheet::iface::import_shared_strings {
public:
    explicit SharedStrings(ReaderState& state) : state_(state) {}
    size_t append(std::string_view s) override;
    size_t add(std::string_view s) override;
    void set_segment_font(size_t font_index) override;
    void set_segment_bold(bool b) override;
    void set_segment_italic(bool b) override;
    void set_segment_font_name(std::string_view s) override;
    void set_segment_font_size(double point) override;
    void set_segment_font_color(orcus::spreadsheet::color_elem_t alpha, orcus::spreadsheet::color_elem_t red,
                                orcus::spreadsheet::color_elem_t green,
                                orcus::spreadsheet::color_elem_t blue) override;
    void append_segment(std::string_view s) override;
    size_t commit_segments() override;

private:
    // The text attribute of the segment attributes set so far, as a list index.
    long SegmentTextAttr();
    void ResetSegment();

    ReaderState& state_;
    SharedString pending_;
    bool formatted_ = false;
    bool bold_ = false;
    bool italic_ = false;
    double size_ = -1;
    unsigned long color_ = 0xFFFFFFFF;
    std::string fontName_;
};

}  // namespace ssmod

#endif  // SSMOD_ORCUS_READER_SHAREDSTRINGS_H
