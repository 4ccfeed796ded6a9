// DCellLine: one row or column handed from reader to writer.
#include "model/DCellLine.h"

#include "SSStatus.h"

// Carries the size, index, default style and hidden mark of one row or column as plain values. The
// setters store what they are given without range checks, and only SetSize can fail, on a null
// pointer.
DCellLine::DCellLine() : size_(0) {}

DCellLine::~DCellLine() = default;

long DCellLine::SetSize(const DTwip* size) {
    if (size == nullptr) return SSR_NULL_ARG_ERR;
    // The size is copied, so the caller's object may go away afterwards.
    size_.Copy(size);
    return 0;
}

const DTwip* DCellLine::GetSize() const { return &size_; }

long DCellLine::SetIndex(long index) {
    index_ = index;
    return 0;
}

long DCellLine::GetIndex() const { return index_; }

long DCellLine::SetDefaultStyle(long style) {
    defaultStyle_ = style;
    return 0;
}

long DCellLine::GetDefaultStyle() const { return defaultStyle_; }

long DCellLine::SetHidden() {
    // Bit 0 holds the hidden mark. Setting and clearing it with masks leaves the other flag bits
    // as they are.
    flags_ |= 1UL;
    return SS_OK;
}

long DCellLine::SetNotHidden() {
    flags_ &= ~1UL;
    return SS_OK;
}

bool DCellLine::IsHidden() const { return (flags_ & 1UL) != 0; }

void DCellLine::DumpData(std::ofstream& out, long depth, char* indent) {
    out << indent << (depth == 0 ? "<<********** CellLine Data **********>>\n" : "CellLine Data:\n");
    out << indent << "Index: " << index_ << "\n";
    out << indent << "Size: ";
    size_.DumpData(out, depth, indent);
    out << "\n";
    out << indent << "Default Style ID:" << defaultStyle_ << "\n";
    // The banners belong to a top-level dump, at depth 0. The hidden mark is not printed.
    if (depth == 0) out << indent << "<<***********************************>>\n\n";
}
