#include "xlsx_writer/XlsxColors.h"

#include <xlsxwriter.h>

#include "SSStatus.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"

namespace ssxlsx {

namespace {
// Spare writer places for colours that readers register after the palette is declared.
const unsigned long kSpare = 1024;
// The largest writer palette the library accepts.
const unsigned long kMaxPalette = 32766;
}  // namespace

long XlsxColors::Declare() {
    if (declared_ || palette_ == nullptr) return SS_OK;
    declared_ = true;
    unsigned long entries = static_cast<unsigned long>(palette_->GetCount());
    unsigned long size = entries + 2 + kSpare;
    if (size > kMaxPalette) size = kMaxPalette;
    long status = palette_->SetWriterPaletteSize(size);
    if (status != SS_OK) return status;
    // Every place beyond the first two that holds white is a filler: keep it for later colours.
    for (unsigned long i = 0; i < size; ++i) {
        unsigned long rgb = palette_->GetColorInWriterPalette(i);
        if (i >= 2 && rgb == 0x00FFFFFFul) {
            spare_.push_back(i);
        } else {
            present_.insert(rgb);
        }
    }
    return SS_OK;
}

uint32_t XlsxColors::Resolve(DColor* color) {
    if (color == nullptr) return kNone;
    Declare();
    unsigned long stored = color->GetStoredRGB() & 0xFFFFFFFFul;
    if (stored != 0xFFFFFFFFul && palette_ != nullptr && present_.count(stored) == 0 && !spare_.empty()) {
        palette_->SetColorInWriterPalette(spare_.back(), static_cast<long>(stored));
        spare_.pop_back();
        present_.insert(stored);
    }
    unsigned long rgb = color->GetRGB(palette_ != nullptr ? palette_ : color->GetPalette()) & 0xFFFFFFFFul;
    if (rgb == 0xFFFFFFFFul) {
        // A colour that no palette knows keeps its own value.
        rgb = stored;
    }
    if (rgb == 0xFFFFFFFFul) return kNone;
    rgb &= 0x00FFFFFFul;
    // The xlsx library reads 0 as "no colour": black has a value of its own there.
    return rgb == 0 ? static_cast<uint32_t>(LXW_COLOR_BLACK) : static_cast<uint32_t>(rgb);
}

}  // namespace ssxlsx
