// DStyle: a complete cell format made of indexes into the style manager's lists.
#include "format/DStyle.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

using ssmodel_detail::EndLine;

// Stores a cell format as four list indexes (border, number format, text attributes, cell
// attributes) plus a special value and a name. The records themselves live in the lists of
// DStyleMgr, which turns each index back into a record. Clone builds on Copy, and IsEqual compares
// a narrower set of fields than Copy transfers. The setters accept an index without checking that
// a record exists for it.
DStyle::DStyle() = default;

DStyle::~DStyle() = default;

bool DStyle::IsEqual(const DFormat* other) {
    const DStyle* style = dynamic_cast<const DStyle*>(other);
    if (style == nullptr) return false;
    // special_ takes no part, so styles that differ only there are equal. GetEqualityKey hashes
    // the four indexes but not the name, so keep the two in step when a compared field changes.
    return border_ == style->border_ && numFmt_ == style->numFmt_ && textAttr_ == style->textAttr_ &&
           cellAttr_ == style->cellAttr_ && name_ == style->name_;
}

DFormat* DStyle::Clone() const {
    DStyle* clone = new DStyle();
    clone->Copy(this);
    return clone;
}

long DStyle::Copy(const DFormat* source) {
    const DStyle* style = dynamic_cast<const DStyle*>(source);
    // A null source or one that is not a DStyle leaves this style unchanged and still reports
    // SS_OK.
    if (style == nullptr) return SS_OK;
    border_ = style->border_;
    numFmt_ = style->numFmt_;
    textAttr_ = style->textAttr_;
    cellAttr_ = style->cellAttr_;
    special_ = style->special_;
    name_ = style->name_;
    // The base class copies its own part last, and its status becomes the result.
    return DFormat::Copy(source);
}

long DStyle::SetBorder(long index) {
    border_ = index;
    return SS_OK;
}

long DStyle::SetNumFmt(long index) {
    numFmt_ = index;
    return SS_OK;
}

long DStyle::SetTextAttr(long index) {
    textAttr_ = index;
    return SS_OK;
}

long DStyle::SetCellAttr(long index) {
    cellAttr_ = index;
    return SS_OK;
}

long DStyle::SetSpecial(long value) {
    special_ = value;
    return SS_OK;
}

long DStyle::GetBorder() const { return border_; }
long DStyle::GetNumFmt() const { return numFmt_; }
long DStyle::GetTextAttr() const { return textAttr_; }
long DStyle::GetCellAttr() const { return cellAttr_; }
long DStyle::GetSpecial() const { return special_; }

long DStyle::SetName(const DString& name) {
    name_ = name;
    return SS_OK;
}

DString DStyle::GetName() const { return name_; }

void DStyle::DumpData(std::ofstream& out, long depth, char* indent) {
    ssmodel_detail::WriteRecordHeader(out, indent, "<<** Style Data : **>>\n");
    {
        ssmodel_detail::IndentScope scope(indent, depth);
        if (name_ != DString("")) {
            out << indent << "Name : " << name_;
            EndLine(out);
        }
        // The row order is the output order; a further index needs only a further row.
        const struct {
            const char* label;
            long value;
        } references[] = {
            {"Border ID : ", border_},
            {"Number Format ID : ", numFmt_},
            {"Text Attr ID : ", textAttr_},
            {"Cell Attr ID : ", cellAttr_},
        };
        for (const auto& reference : references) {
            out << indent << reference.label;
            if (reference.value == -1) {
                out << indent << "UNDEFINED";
            } else {
                out << reference.value;
            }
            EndLine(out);
        }
        DumpFormatData(out, scope.Depth(), indent);
    }
    ssmodel_detail::WriteRecordClosing(out, indent);
}
