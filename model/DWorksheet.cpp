// DWorksheet: the settings of one sheet.
#include "model/DWorksheet.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

using ssmodel_detail::EndLine;

namespace {

// A copy of an optional owned object.
template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source) {
    // Copies the object itself, so the two sheets can change independently; a missing object stays
    // missing.
    return source ? std::make_unique<T>(*source) : nullptr;
}

}  // namespace

DWorksheet::DWorksheet() = default;

DWorksheet::~DWorksheet() = default;

DWorksheet::DWorksheet(const DWorksheet& other) { CopyFrom(other); }

DWorksheet& DWorksheet::operator=(const DWorksheet& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

// Copy construction and assignment both depend on this list, so a new member has to be added here
// or copies will lose it. On assignment the owned settings and charts are replaced by new objects,
// and pointers obtained earlier from their getters no longer hold.
void DWorksheet::CopyFrom(const DWorksheet& other) {
    name_ = other.name_;
    tabColor_ = other.tabColor_;
    printData_ = CopyOf(other.printData_);
    viewInfo_ = CopyOf(other.viewInfo_);
    defaults_ = CopyOf(other.defaults_);
    maxRow_ = other.maxRow_;
    maxCol_ = other.maxCol_;
    protection_ = other.protection_;
    type_ = other.type_;
    chartList_ = CopyOf(other.chartList_);
}

long DWorksheet::SetName(const DString* name) {
    if (name == nullptr) return SSR_NULL_ARG_ERR;
    name_ = *name;
    return 0;
}

// This points at the sheet's own name, so writing through it renames the sheet. It must not be
// used after the sheet is gone.
DString* DWorksheet::GetName() { return &name_; }

void DWorksheet::SetType(long type) { type_ = type; }

long DWorksheet::GetType() const { return type_; }

long DWorksheet::SetTabColor(const DColor* color) {
    if (color == nullptr) return SSR_NULL_ARG_ERR;
    tabColor_.Copy(color);
    return 0;
}

DColor* DWorksheet::GetTabColor() { return &tabColor_; }

// Copies into the existing object where there is one, so a pointer from an earlier GetPrintData
// call stays usable and shows the new settings. SetViewInfo and SetDefaults work alike.
long DWorksheet::SetPrintData(const DPrintData* printData) {
    if (printData == nullptr) return SSR_NULL_ARG_ERR;
    if (!printData_) printData_ = std::make_unique<DPrintData>();
    printData_->Copy(printData);
    return 0;
}

long DWorksheet::SetViewInfo(DViewInfo* viewInfo) {
    if (viewInfo == nullptr) return SSR_NULL_ARG_ERR;
    if (!viewInfo_) viewInfo_ = std::make_unique<DViewInfo>();
    viewInfo_->Copy(viewInfo);
    return 0;
}

long DWorksheet::SetDefaults(DDefaults* defaults) {
    if (defaults == nullptr) return SSR_NULL_ARG_ERR;
    if (!defaults_) defaults_ = std::make_unique<DDefaults>();
    defaults_->Copy(defaults);
    return 0;
}

// The three settings getters return null until the matching setter has run, unlike those of
// DWorkbook. DWorkbook relies on this when it skips sheets that have nothing to offer, so creating
// objects here would change which sheet supplies the workbook's settings.
DPrintData* DWorksheet::GetPrintData() { return printData_.get(); }

DViewInfo* DWorksheet::GetViewInfo() { return viewInfo_.get(); }

DDefaults* DWorksheet::GetDefaults() { return defaults_.get(); }

// The number is stored as given and not derived from cells. DWorkbook::SheetOffset uses it as the
// sheet's height in the stacked grid, so it must be set before any offset is computed.
long DWorksheet::SetMaxRow(long maxRow) {
    maxRow_ = maxRow;
    return 0;
}

long DWorksheet::SetMaxCol(long maxCol) {
    maxCol_ = maxCol;
    return 0;
}

long DWorksheet::SetProtection(long protection) {
    protection_ = protection;
    return 0;
}

long DWorksheet::GetMaxRow() { return maxRow_; }

long DWorksheet::GetMaxCol() { return maxCol_; }

long DWorksheet::GetProtection() const { return protection_; }

// Created on first use, so the result is not null. The charts are copied along with the sheet but
// do not appear in DumpData.
DChartList* DWorksheet::GetChartList() {
    if (!chartList_) chartList_ = std::make_unique<DChartList>();
    return chartList_.get();
}

void DWorksheet::DumpData(std::ofstream& out, long depth, char* indent) {
    // A sheet dumped on its own gets a banner here and a closing line at the end; a nested one
    // gets a plain heading.
    if (depth == 0) {
        out << indent << "<<********** Worksheet **********>>";
        EndLine(out);
    } else {
        out << indent << "Worksheet:\n";
    }
    {
        // The block ends this scope before the closing banner is written.
        ssmodel_detail::IndentScope scope(indent, depth);
        const long nested = scope.Depth();
        out << indent << "Worksheet Name: ";
        // A Unicode name goes through DString's own dump on a fresh line; other names are written
        // straight after the label.
        if (name_.GetType() == TYPE_UNICODE) {
            EndLine(out);
            name_.DumpData(out, nested, indent);
        } else {
            out << name_.GetString();
            EndLine(out);
        }
        out << indent << "Tab Color: ";
        tabColor_.DumpData(out, nested, indent);
        out << indent << (protection_ == PROTECTED ? "The Sheet is protected\n" : "The Sheet is NOT protected\n");
        if (printData_) {
            printData_->DumpData(out, nested, indent);
        } else {
            out << indent << "**Print Data is UNDEFINED**";
            EndLine(out);
        }
        if (viewInfo_) {
            viewInfo_->DumpData(out, nested, indent);
        } else {
            out << indent << "**View Info is UNDEFINED**";
            EndLine(out);
        }
        if (defaults_) {
            defaults_->DumpData(out, nested, indent);
        } else {
            out << indent << "**Defaults are UNDEFINED**";
            EndLine(out);
        }
        EndLine(out);
        out << "<<********** Maximum Row And Column ***********>>";
        EndLine(out);
        out << indent << "Max Row: " << maxRow_ << "\n";
        out << indent << "Max Column: " << maxCol_ << "\n";
        // Both extents must be 0: a sheet with 5 rows and 0 columns is still dumped in full. The
        // return leaves out the worksheet type and, at depth 0, the closing banner as well.
        if (maxRow_ == 0 && maxCol_ == 0) {
            out << indent << "EMPTY WORKSHEET\n\n";
            return;
        }
        out << indent << "Worksheet type: ";
        if (type_ == WORKSHEET) {
            out << "WORKSHEET";
        } else if (type_ == CHART) {
            out << "CHART";
        } else {
            // A type other than the two known ones is shown by its number, since SetType accepts
            // any value.
            out << "OTHER - " << type_;
        }
        EndLine(out);
    }
    if (depth == 0) out << indent << "<<***************************>>\n\n";
}
