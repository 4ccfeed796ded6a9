// Page margins of a page setup.
#include "settings/DMargins.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

using ssmodel_detail::EndLine;
using ssmodel_detail::IndentScope;

// Holds the four page margins as DTwip values. The setters share one helper that rejects null and
// otherwise returns the result of DTwip's Copy, while copying a whole set assigns the four values
// directly.
DMargins::DMargins() = default;
DMargins::~DMargins() = default;

namespace {

long SetMargin(DTwip& margin, const DTwip* value) {
    // A null value leaves the margin as it was and is reported to the caller.
    if (value == nullptr) return SSR_NULL_ARG;
    return margin.Copy(value);
}

}  // namespace

long DMargins::SetTop(const DTwip* top) { return SetMargin(top_, top); }
long DMargins::SetBottom(const DTwip* bottom) { return SetMargin(bottom_, bottom); }
long DMargins::SetLeft(const DTwip* left) { return SetMargin(left_, left); }
long DMargins::SetRight(const DTwip* right) { return SetMargin(right_, right); }

long DMargins::Copy(const DMargins* src) {
    // Unlike the single setters, a null source counts as success here and changes nothing.
    if (src == nullptr || src == this) return SS_OK;
    top_ = src->top_;
    bottom_ = src->bottom_;
    left_ = src->left_;
    right_ = src->right_;
    return SS_OK;
}

void DMargins::DumpData(std::ofstream& out, long depth, char* indent) {
    EndLine(out);
    out << indent << "<<** Margins Data : **>>";
    EndLine(out);
    {
        IndentScope deeper(indent, depth);
        const struct {
            const char* label;
            DTwip* value;
        } lines[] = {
            {"Top Margin : ", &top_},
            {"Bottom Margin : ", &bottom_},
            {"Left Margin : ", &left_},
            {"Right Margin : ", &right_},
        };
        // The label and the value share a line: the label is written without a line end, then the
        // DTwip adds its own text.
        for (const auto& line : lines) {
            out << indent << line.label;
            line.value->DumpData(out, deeper.Depth(), indent);
            EndLine(out);
        }
    }
    ssmodel_detail::WriteRecordClosing(out, indent);
}
