// DCharMapPkg: string types to converter codes, buffers prepared for kplConvertText.
#include "foundation/DCharMapPkg.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <vector>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "foundation/DString.h"
#include "foundation/StringTypes.h"
#include "kpllocale.h"

namespace ssmodel_detail {

namespace {

// One row per string type, in the order of the type values: dump name and converter codes.
struct StringTypeRow {
    long type;
    const char* name;
    int sourceCode;
    int destinationCode;
};
constexpr StringTypeRow kStringTypes[] = {
    {TYPE_UNICODE, "TYPE_UNICODE", 1200, 1200},
    {TYPE_WIN_ANSI, "TYPE_WIN_ANSI", 1252, 1252},
    {TYPE_MAC_ANSI, "TYPE_MAC_ANSI", 6, 5},
    {TYPE_CP437, "TYPE_CP437", 437, 437},
    {TYPE_CP850, "TYPE_CP850", 850, 850},
    {TYPE_LMBCS, "TYPE_LMBCS", 0, 0},
    {TYPE_SHIFT_JIS, "TYPE_SHIFT_JIS", 932, 932},
};
constexpr const char* kNoTypeName = "NO_TYPE";
constexpr int kUnknownTypeCode = 0;

const StringTypeRow* RowOf(long type) {
    for (const StringTypeRow& row : kStringTypes) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

}  // namespace

const char* StringTypeName(long type) {
    const StringTypeRow* row = RowOf(type);
    return row != nullptr ? row->name : kNoTypeName;
}

int SourceCode(long type) {
    const StringTypeRow* row = RowOf(type);
    return row != nullptr ? row->sourceCode : kUnknownTypeCode;
}

int DestinationCode(long type) {
    const StringTypeRow* row = RowOf(type);
    return row != nullptr ? row->destinationCode : kUnknownTypeCode;
}

}  // namespace ssmodel_detail

namespace {

using ssmodel_detail::kUnicodeCode;

// Output buffer sizes in bytes, never below the converter's minimum of 32.
constexpr std::size_t kMinOutputBytes = 32;
// Output buffers of up to this many units live on the stack.
constexpr std::size_t kStackUnits = 256;

// Calls the converter on the text of `in` (terminator included) with a zero-filled output
// buffer of `outBytes` bytes, and stores the text before the output's first terminator in
// `out` (empty after a failure).
template <class InUnit, class OutUnit>
long Convert(const std::basic_string<InUnit>& in, int srcCode, int dstCode, std::size_t outBytes,
             std::basic_string<OutUnit>* out) {
    const std::size_t inBytes = (in.size() + 1) * sizeof(InUnit);
    if (inBytes > static_cast<std::size_t>(INT_MAX) || outBytes > static_cast<std::size_t>(INT_MAX)) {
        out->clear();
        return SSR_CONVERSION_ERROR;
    }
    // The string's own buffer holds the text and its terminator. Short texts (labels) convert
    // in a buffer on the stack; longer ones in one on the heap.
    const std::size_t units = outBytes / sizeof(OutUnit);
    OutUnit small[kStackUnits];
    std::vector<OutUnit> large;
    OutUnit* output = small;
    if (units > kStackUnits) {
        large.resize(units);
        output = large.data();
    }
    std::fill(output, output + units, OutUnit(0));
    long inUsed = 0;
    long outUsed = 0;
    const int result = kplConvertText(0, srcCode, in.c_str(), static_cast<int>(inBytes), &inUsed, dstCode,
                                      output, static_cast<int>(outBytes), &outUsed);
    long status = 0;
    if (result == 1) {
        std::fill(output, output + units, OutUnit(0));
        status = SSR_CONVERSION_ERROR;
    }
    // The text ends at the first terminator inside the buffer, or at the buffer's end.
    const OutUnit* end = std::find(output, output + units, OutUnit(0));
    out->assign(static_cast<const OutUnit*>(output), end);
    return status;
}

}  // namespace

DCharMapPkg::DCharMapPkg() : srcType_(TYPE_WIN_ANSI), dstType_(TYPE_WIN_ANSI) {}

DCharMapPkg::DCharMapPkg(const DCharMapPkg& other) = default;

DCharMapPkg::~DCharMapPkg() = default;

DCharMapPkg& DCharMapPkg::operator=(const DCharMapPkg& other) = default;

long DCharMapPkg::SetSrcType(long type) {
    srcType_ = type;
    return 0;
}

long DCharMapPkg::SetDstType(long type) {
    dstType_ = type;
    return 0;
}

long DCharMapPkg::GetSrcType() const { return srcType_; }

long DCharMapPkg::GetDstType() const { return dstType_; }

long DCharMapPkg::MapCharString(std::string* in, std::string* out) {
    if (in == nullptr || out == nullptr) return SSR_NULL_ARG_ERR;
    const std::size_t outBytes = std::max<std::size_t>(2 * (in->size() + 1), kMinOutputBytes);
    return Convert(*in, ssmodel_detail::SourceCode(srcType_), ssmodel_detail::DestinationCode(dstType_), outBytes,
                   out);
}

long DCharMapPkg::MapCharString(std::string* in, std::basic_string<unsigned short>* out) {
    if (in == nullptr || out == nullptr) return SSR_NULL_ARG_ERR;
    const std::size_t outBytes = std::max<std::size_t>(2 * (in->size() + 1) + 2, kMinOutputBytes);
    return Convert(*in, ssmodel_detail::SourceCode(srcType_), kUnicodeCode, outBytes, out);
}

long DCharMapPkg::MapCharString(std::basic_string<unsigned short>* in, std::string* out) {
    if (in == nullptr || out == nullptr) return SSR_NULL_ARG_ERR;
    const std::size_t outBytes = std::max<std::size_t>(2 * in->size() + 2, kMinOutputBytes);
    return Convert(*in, kUnicodeCode, ssmodel_detail::DestinationCode(dstType_), outBytes, out);
}

void DCharMapPkg::DumpData(std::ofstream& out, long depth, char* indent) {
    ssmodel_detail::WriteHeading(out, depth, indent, "*** DCharMapPkg ***\n", "DCharMapPkg:\n");
    {
        ssmodel_detail::IndentScope scope(indent, depth);
        out << indent << "Source Type: " << ssmodel_detail::StringTypeName(srcType_) << "\n";
        out << indent << "Destination Type: " << ssmodel_detail::StringTypeName(dstType_) << "\n";
    }
    ssmodel_detail::WriteTopClosing(out, depth, indent, ssmodel_detail::kTopClosing);
}
