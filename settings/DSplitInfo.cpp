// The window split of a sheet view: split bars or frozen panes.
#include "settings/DSplitInfo.h"

#include <new>
#include <utility>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "model/DCoord.h"

using ssmodel_detail::EndLine;

namespace {

// Sets `slot` to a plain coordinate with sheet, column and row of c, or deletes it for NULL.
void SetPaneCoord(std::unique_ptr<DCoord>& slot, const DCoord* c) {
    // Null means the pane has no coordinate: the owned one is freed, and pointers to it become
    // invalid.
    if (c == nullptr) {
        slot.reset();
        return;
    }
    // An existing coordinate is overwritten in place; allocation happens just for an empty slot.
    // If memory runs out, nothrow new yields null and the slot stays empty, with no error passed
    // to the caller.
    if (!slot) slot.reset(new (std::nothrow) DCoord());
    if (!slot) return;
    // The owned coordinate is a plain DCoord: only sheet, column and row are taken over.
    slot->SetSheet(c->GetSheet());
    slot->SetColumn(c->GetColumn());
    slot->SetRow(c->GetRow());
}

// A plain coordinate with the three fields of c, or none.
std::unique_ptr<DCoord> PaneCopyOf(const std::unique_ptr<DCoord>& c) {
    std::unique_ptr<DCoord> copy;
    // The slot starts empty, so this either allocates a fresh coordinate or, for a null source,
    // leaves the result null.
    SetPaneCoord(copy, c.get());
    return copy;
}

}  // namespace

// -1 marks these four fields as unset, and DumpData has its own text for it. Both pane pointers
// start null, and the two distances start with DTwip's default value.
DSplitInfo::DSplitInfo() : numColFromLeft_(-1), numRowsFromTop_(-1), activePane_(-1), mode_(-1) {}

// Defined here, where DCoord is a complete type, because unique_ptr needs that to delete the
// panes.
DSplitInfo::~DSplitInfo() = default;

// The panes are held by unique_ptr and can't be copied member by member, so PaneCopyOf gives the
// new object coordinates of its own.
DSplitInfo::DSplitInfo(const DSplitInfo& other)
    : topLeftPaneCoord_(PaneCopyOf(other.topLeftPaneCoord_)),
      bottomRightPaneCoord_(PaneCopyOf(other.bottomRightPaneCoord_)),
      numColFromLeft_(other.numColFromLeft_),
      numRowsFromTop_(other.numRowsFromTop_),
      distFromLeft_(other.distFromLeft_),
      distFromTop_(other.distFromTop_),
      activePane_(other.activePane_),
      mode_(other.mode_) {}

// All copying happens in a temporary, which then trades contents with this object. The old panes
// are freed when the temporary goes, so pointers to them don't survive an assignment.
DSplitInfo& DSplitInfo::operator=(const DSplitInfo& other) {
    if (this != &other) {
        DSplitInfo copy(other);
        Swap(copy);
    }
    return *this;
}

// Assignment relies on this swap, so a field added to the class has to be added here and in the
// copy constructor, or it would be lost on assignment.
void DSplitInfo::Swap(DSplitInfo& other) noexcept {
    topLeftPaneCoord_.swap(other.topLeftPaneCoord_);
    bottomRightPaneCoord_.swap(other.bottomRightPaneCoord_);
    std::swap(numColFromLeft_, other.numColFromLeft_);
    std::swap(numRowsFromTop_, other.numRowsFromTop_);
    std::swap(distFromLeft_, other.distFromLeft_);
    std::swap(distFromTop_, other.distFromTop_);
    std::swap(activePane_, other.activePane_);
    std::swap(mode_, other.mode_);
}

long DSplitInfo::SetNumColFromLeft(long n) {
    // -1 passes because it is the unset mark. A value such as -2 is refused, and the stored count
    // stays as it was.
    if (n < -1) return SSR_VALUE_OUT_OF_RANGE;
    numColFromLeft_ = n;
    return SS_OK;
}

long DSplitInfo::SetNumRowsFromTop(long n) {
    numRowsFromTop_ = n;
    return SS_OK;
}

long DSplitInfo::SetDistFromLeft(const DTwip& d) {
    distFromLeft_ = d;
    return SS_OK;
}

long DSplitInfo::SetDistFromTop(const DTwip& d) {
    if (d.GetTwips() == -1) return SSR_VALUE_OUT_OF_RANGE;
    distFromTop_ = d;
    return SS_OK;
}

long DSplitInfo::SetTopLeftPaneCoord(const DCoord* c) {
    SetPaneCoord(topLeftPaneCoord_, c);
    return SS_OK;
}

long DSplitInfo::SetBottomRightPaneCoord(const DCoord* c) {
    SetPaneCoord(bottomRightPaneCoord_, c);
    return SS_OK;
}

long DSplitInfo::SetActivePane(long p) {
    // A value outside the range is replaced by BOTTOM_RIGHT rather than refused. The test relies
    // on TOP_LEFT being the lowest and BOTTOM_RIGHT the highest pane value.
    activePane_ = (p >= TOP_LEFT && p <= BOTTOM_RIGHT) ? p : static_cast<long>(BOTTOM_RIGHT);
    return SS_OK;
}

long DSplitInfo::SetMode(long m) {
    // Unknown modes are stored too; DumpData later reports them as illegal.
    mode_ = m;
    return SS_OK;
}

long DSplitInfo::Copy(DSplitInfo* src) {
    if (src == nullptr || src == this) return SS_OK;
    // Plain fields are taken directly, so an active pane that is unset in the source isn't turned
    // into BOTTOM_RIGHT by SetActivePane.
    numColFromLeft_ = src->numColFromLeft_;
    numRowsFromTop_ = src->numRowsFromTop_;
    activePane_ = src->activePane_;
    mode_ = src->mode_;
    SetDistFromLeft(src->distFromLeft_);
    SetDistFromTop(src->distFromTop_);
    // Unlike assignment, this reuses a pane coordinate the target already owns, and drops it when
    // the source has none.
    SetTopLeftPaneCoord(src->topLeftPaneCoord_.get());
    SetBottomRightPaneCoord(src->bottomRightPaneCoord_.get());
    return SS_OK;
}

namespace {

const char* PaneName(long pane) {
    switch (pane) {
        case DSplitInfo::TOP_LEFT: return "TOP_LEFT";
        case DSplitInfo::TOP_RIGHT: return "TOP_RIGHT";
        case DSplitInfo::BOTTOM_LEFT: return "BOTTOM_LEFT";
        case DSplitInfo::BOTTOM_RIGHT: return "BOTTOM_RIGHT";
        default: return nullptr;
    }
}

void WriteCount(std::ostream& out, long n) {
    if (n == -1) {
        out << "Undefined";
    } else {
        out << n;
    }
}

}  // namespace

void DSplitInfo::DumpData(std::ofstream& out, long depth, char* indent) {
    out << indent << "<<** SplitInfo Data : **>>\n";
    {
        // The braces end this object's lifetime before the closing line is written after the
        // block.
        ssmodel_detail::IndentScope deeper(indent, depth);
        const long nested = deeper.Depth();

        if (topLeftPaneCoord_) {
            out << indent << "TopLeftPaneCoord : \n";
            topLeftPaneCoord_->DumpData(out, nested, indent);
        } else {
            out << indent << "** TopLeftPaneCoord Object is Undefined\n";
        }
        if (bottomRightPaneCoord_) {
            out << indent << "BottomRightPaneCoord : \n";
            bottomRightPaneCoord_->DumpData(out, nested, indent);
        } else {
            out << indent << "** BottomRightPaneCoord Object is Undefined\n";
        }

        out << indent << "NumColFromLeft : ";
        WriteCount(out, numColFromLeft_);
        EndLine(out);
        out << indent << "NumRowsFromTop : ";
        WriteCount(out, numRowsFromTop_);
        EndLine(out);

        out << indent << "DistFromLeft : ";
        distFromLeft_.DumpData(out, nested, indent);
        EndLine(out);
        out << indent << "DistFromTop : ";
        distFromTop_.DumpData(out, nested, indent);
        EndLine(out);

        out << indent << "ActivePane : ";
        // Unset is tested first, because PaneName returns null for it just as it does for an
        // illegal value.
        if (activePane_ == -1) {
            out << "UNDEFINED";
        } else if (const char* name = PaneName(activePane_)) {
            out << name;
        } else {
            ssmodel_detail::WriteIllegalValue(out, "activePane");
        }
        EndLine(out);

        out << indent << "Mode : ";
        switch (mode_) {
            case -1: out << "No split or a freeze"; break;
            case SPLIT: out << "SPLIT"; break;
            case FREEZE: out << "FREEZE"; break;
            default: ssmodel_detail::WriteIllegalValue(out, "mode"); break;
        }
        EndLine(out);
    }
    ssmodel_detail::WriteRecordClosing(out, indent);
}
