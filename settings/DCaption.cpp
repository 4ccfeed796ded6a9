// A page header or footer: its height and its left, centre and right parts.
#include "settings/DCaption.h"

#include <new>
#include <utility>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "formula/DTokenStream.h"

using ssmodel_detail::EndLine;
using ssmodel_detail::IndentScope;

namespace {

// The stream held by `slot`, created empty when absent.
DTokenStream* Ensure(std::unique_ptr<DTokenStream>& slot) {
    // The nothrow form yields null when memory runs out, so the slot can stay empty and callers
    // must be ready for a null result.
    if (!slot) slot.reset(new (std::nothrow) DTokenStream());
    return slot.get();
}

// A copy of the stream, or none when there is none.
std::unique_ptr<DTokenStream> CopyOf(const std::unique_ptr<DTokenStream>& stream) {
    if (!stream) return nullptr;
    // A failed allocation also gives an empty pointer, which then looks the same as a source
    // without a stream.
    return std::unique_ptr<DTokenStream>(new (std::nothrow) DTokenStream(*stream));
}

}  // namespace

// The value -1 marks a style as unset, and DumpData prints it as UNDEFINED. The streams start
// absent and are created by the first call of their getter.
DCaption::DCaption() : leftStyle_(-1), centerStyle_(-1), rightStyle_(-1) {}

DCaption::~DCaption() = default;

// Each stream is duplicated, so the two captions share none. A part absent in the source stays
// absent here, whereas Copy creates it.
DCaption::DCaption(const DCaption& other)
    : height_(other.height_),
      leftStyle_(other.leftStyle_),
      centerStyle_(other.centerStyle_),
      rightStyle_(other.rightStyle_),
      leftStream_(CopyOf(other.leftStream_)),
      centerStream_(CopyOf(other.centerStream_)),
      rightStream_(CopyOf(other.rightStream_)) {}

DCaption& DCaption::operator=(const DCaption& other) {
    if (this != &other) {
        // The copy is built in full before this caption changes; after the swap it carries the old
        // streams and deletes them when it leaves scope.
        DCaption copy(other);
        Swap(copy);
    }
    return *this;
}

// Assignment works through this method, so a new field has to be added here as well as to the copy
// constructor, or assignment would leave its old value in place.
void DCaption::Swap(DCaption& other) noexcept {
    std::swap(height_, other.height_);
    std::swap(leftStyle_, other.leftStyle_);
    std::swap(centerStyle_, other.centerStyle_);
    std::swap(rightStyle_, other.rightStyle_);
    leftStream_.swap(other.leftStream_);
    centerStream_.swap(other.centerStream_);
    rightStream_.swap(other.rightStream_);
}

long DCaption::SetLeftStyle(long styleID) {
    leftStyle_ = styleID;
    return SS_OK;
}

long DCaption::SetCenterStyle(long styleID) {
    centerStyle_ = styleID;
    return SS_OK;
}

long DCaption::SetRightStyle(long styleID) {
    rightStyle_ = styleID;
    return SS_OK;
}

long DCaption::SetHeight(const DTwip* height) {
    height_.Copy(height);
    return SS_OK;
}

// Asking for a stream creates it when missing, so even a caller that only reads turns the part
// from undefined to present in later dumps. The caption keeps ownership of the returned stream.
DTokenStream* DCaption::GetLeftPrintStream() { return Ensure(leftStream_); }
DTokenStream* DCaption::GetCenterPrintStream() { return Ensure(centerStream_); }
DTokenStream* DCaption::GetRightPrintStream() { return Ensure(rightStream_); }

// Unlike assignment, this fills the stream objects already held, so pointers obtained earlier from
// the getters stay valid. A null source or the caption itself counts as success and changes
// nothing.
long DCaption::Copy(const DCaption* src) {
    if (src == nullptr || src == this) return SS_OK;
    height_.Copy(&src->height_);
    leftStyle_ = src->leftStyle_;
    centerStyle_ = src->centerStyle_;
    rightStyle_ = src->rightStyle_;
    DTokenStream* left = GetLeftPrintStream();
    // The source stream is read straight from its member and may be null, since the getter would
    // create one and the source is const.
    if (left != nullptr) left->Copy(src->leftStream_.get());
    DTokenStream* center = GetCenterPrintStream();
    if (center != nullptr) center->Copy(src->centerStream_.get());
    DTokenStream* right = GetRightPrintStream();
    if (right != nullptr) right->Copy(src->rightStream_.get());
    return SS_OK;
}

void DCaption::DumpData(std::ofstream& out, long depth, char* indent) {
    out << indent << "<<** Caption Data : **>>";
    EndLine(out);
    {
        // The inner block ends this scope before the closing of the record is written.
        IndentScope deeper(indent, depth);
        out << indent << "Height : ";
        height_.DumpData(out, deeper.Depth(), indent);
        EndLine(out);

        const struct {
            const char* label;
            long id;
        } styles[] = {
            {"Left Style ID : ", leftStyle_},
            {"Center Style ID : ", centerStyle_},
            {"Right Style ID : ", rightStyle_},
        };
        for (const auto& style : styles) {
            out << indent << style.label;
            if (style.id == -1) {
                out << "UNDEFINED";
            } else {
                out << style.id;
            }
            EndLine(out);
        }

        // The members are read directly because the getters would create missing streams, and the
        // undefined texts could then hardly appear. The texts carry their own newline, so no
        // EndLine follows them.
        const struct {
            DTokenStream* stream;
            const char* heading;
            const char* undefined;
        } parts[] = {
            {leftStream_.get(), "LeftStream Data\n", "** LeftStream Object is Undefined\n"},
            {centerStream_.get(), "CenterStream Data\n", "** CenterStream Object is Undefined\n"},
            {rightStream_.get(), "RightStream Data\n", "** pRightStream Object is Undefined\n"},
        };
        for (const auto& part : parts) {
            if (part.stream != nullptr) {
                out << indent << part.heading;
                part.stream->DumpData(out, deeper.Depth(), indent);
            } else {
                out << indent << part.undefined;
            }
        }
    }
    ssmodel_detail::WriteRecordClosing(out, indent);
}
