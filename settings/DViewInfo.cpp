// How a sheet (or, as a default, the workbook) is shown on screen.
#include "settings/DViewInfo.h"

#include <new>
#include <utility>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "format/DColor.h"
#include "settings/DSplitInfo.h"

using ssmodel_detail::EndLine;

// A new view shows both grids and both headings. Zoom -1 means unset, and neither a grid colour
// nor a split exists until one is set.
DViewInfo::DViewInfo() : grids_(BOTH_GRIDS), headings_(BOTH_HEADINGS), zoom_(-1) {}

DViewInfo::~DViewInfo() = default;

DViewInfo::DViewInfo(const DViewInfo& other)
    : grids_(other.grids_), headings_(other.headings_), zoom_(other.zoom_) {
    // The split is deep-copied, so the two views never share one. It stays null if the source has
    // none or the allocation fails.
    if (other.splitInfo_) splitInfo_.reset(new (std::nothrow) DSplitInfo(*other.splitInfo_));
    // gridColor_ is still null at this point, so the setter creates a new colour or, for a null
    // source, leaves none.
    SetGridColor(other.gridColor_.get());
}

// Copy and swap: the old colour and split die with the temporary, so pointers from GetGridColor or
// GetSplitInfo must be fetched again after an assignment.
DViewInfo& DViewInfo::operator=(const DViewInfo& other) {
    if (this != &other) {
        DViewInfo copy(other);
        Swap(copy);
    }
    return *this;
}

// Has to cover each field of the class, since assignment moves its result into place through this
// swap alone.
void DViewInfo::Swap(DViewInfo& other) noexcept {
    splitInfo_.swap(other.splitInfo_);
    std::swap(grids_, other.grids_);
    std::swap(headings_, other.headings_);
    gridColor_.swap(other.gridColor_);
    std::swap(zoom_, other.zoom_);
}

long DViewInfo::SetZoom(long z) {
    // Negative values all collapse to the unset mark: -25 is stored as -1, while 0 is kept as 0.
    zoom_ = z < 0 ? -1 : z;
    return SS_OK;
}

long DViewInfo::SetGrids(long grids) {
    grids_ = grids;
    return SS_OK;
}

long DViewInfo::SetHeadings(long headings) {
    headings_ = headings;
    return SS_OK;
}

// The caller keeps its colour; the view stores a copy. Null removes the stored colour.
long DViewInfo::SetGridColor(const DColor* c) {
    if (c == nullptr) {
        gridColor_.reset();
        return SS_OK;
    }
    // A caller may pass back the pointer it got from GetGridColor; nothing needs copying then.
    if (c == gridColor_.get()) return SS_OK;
    // The owned colour is reused when there is one, so a pointer from GetGridColor stays valid
    // when the colour changes to another one.
    if (!gridColor_) gridColor_.reset(new (std::nothrow) DColor());
    if (gridColor_) gridColor_->Copy(c);
    return SS_OK;
}

DColor* DViewInfo::GetGridColor() { return gridColor_.get(); }

long DViewInfo::SetSplitInfo(DSplitInfo* s) {
    if (s == nullptr || s == splitInfo_.get()) return SS_OK;
    // The view owns its split and copies the values of s into it, so s stays with the caller and
    // later changes to it don't show here.
    if (!splitInfo_) splitInfo_.reset(new (std::nothrow) DSplitInfo());
    if (splitInfo_) splitInfo_->Copy(s);
    return SS_OK;
}

DSplitInfo* DViewInfo::GetSplitInfo() { return splitInfo_.get(); }

// Goes through the setters for the owned objects, so a colour or split already present is updated
// in place instead of being replaced as in assignment.
long DViewInfo::Copy(DViewInfo* src) {
    if (src == nullptr || src == this) return SS_OK;
    grids_ = src->grids_;
    headings_ = src->headings_;
    zoom_ = src->zoom_;
    SetGridColor(src->gridColor_.get());
    SetSplitInfo(src->splitInfo_.get());
    return SS_OK;
}

namespace {

const char* GridsName(long grids) {
    switch (grids) {
        case DViewInfo::BOTH_GRIDS: return "BOTH_GRIDS";
        case DViewInfo::HORIZONTAL: return "HORIZONTAL";
        case DViewInfo::VERTICAL: return "VERTICAL";
        case DViewInfo::NO_GRIDS: return "NO_GRIDS";
        default: return nullptr;
    }
}

const char* HeadingsName(long headings) {
    switch (headings) {
        case DViewInfo::BOTH_HEADINGS: return "BOTH_HEADINGS";
        case DViewInfo::NO_HEADINGS: return "NO_HEADINGS";
        case DViewInfo::ROW: return "ROW";
        case DViewInfo::COLUMN: return "COLUMN";
        default: return nullptr;
    }
}

}  // namespace

void DViewInfo::DumpData(std::ofstream& out, long depth, char* indent) {
    out << "\n" << indent << "<<******** ViewInfo Data *********>>\n";
    {
        // The indent is deeper for the fields only; the block ends before the closing line is
        // written.
        ssmodel_detail::IndentScope deeper(indent, depth);

        out << indent << "Zoom : ";
        if (zoom_ == -1) {
            out << "**Undefined";
        } else {
            out << zoom_;
        }
        EndLine(out);

        out << indent << "Grids : ";
        if (const char* name = GridsName(grids_)) {
            out << name;
        } else {
            ssmodel_detail::WriteIllegalValue(out, "grids");
        }
        EndLine(out);

        out << indent << "Headings : ";
        if (const char* name = HeadingsName(headings_)) {
            out << name;
        } else {
            ssmodel_detail::WriteIllegalValue(out, "headings");
        }
        EndLine(out);

        if (gridColor_) {
            // No line break follows, so the colour's own dump carries on directly after this word.
            out << indent << "Grid ";
            gridColor_->DumpData(out, deeper.Depth(), indent);
        } else {
            out << indent << "** GridCoor Object is Undefined\n";
        }

        if (splitInfo_) {
            splitInfo_->DumpData(out, deeper.Depth(), indent);
        } else {
            out << indent << "** Split Object is Undefined\n";
        }
    }
    ssmodel_detail::WriteRecordClosing(out, indent);
}
