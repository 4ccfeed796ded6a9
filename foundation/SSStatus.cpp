// Names of the status values.
#include "SSStatus.h"

namespace {

// Turns a status number into a printable name by a linear search of a constant table. The first
// entry with the number wins, so the order matters if two constants are ever equal. Two numbers
// may share one name, as the plain and _ERR forms of SSR_NULL_ARG do, so a name does not always
// lead back to one status.
struct StatusName {
    long status;
    const char* name;
};

constexpr StatusName kStatusNames[] = {
    {SS_OK, "SS_OK"},
    {SSR_NEGATIVE_COUNT, "SSR_NEGATIVE_COUNT"},
    {SSR_NO_SUCH_ITEM, "SSR_NO_SUCH_ITEM"},
    {SSR_NULL_ARG, "SSR_NULL_ARG"},
    {SSR_NULL_ARG_ERR, "SSR_NULL_ARG"},
    {SSR_COLOR_DISPLACED, "SSR_COLOR_DISPLACED"},
    {SSR_COLOR_DELETED, "SSR_COLOR_DELETED"},
    {SSR_INDEX_OUT_OF_RANGE, "SSR_INDEX_OUT_OF_RANGE"},
    {SSR_ALREADY_DEFINED, "SSR_ALREADY_DEFINED"},
    {SSR_BAD_COUNT, "SSR_BAD_COUNT"},
    {SSR_TOKEN_NOT_FOUND, "SSR_TOKEN_NOT_FOUND"},
    {SSR_DUPLICATE_ID, "SSR_DUPLICATE_ID"},
    {SSR_NEGATIVE_SIZE, "SSR_NEGATIVE_SIZE"},
    {SSR_ARGS_RESIZED, "SSR_ARGS_RESIZED"},
    {SSR_ARGS_UNCHANGED, "SSR_ARGS_UNCHANGED"},
    {SSR_CONVERSION_ERROR, "SSR_CONVERSION_ERROR"},
    {SSR_VALUE_OUT_OF_RANGE, "SSR_VALUE_OUT_OF_RANGE"},
    {SSR_VALUE_OUT_OF_RANGE_ERR, "SSR_VALUE_OUT_OF_RANGE"},
    {SSR_NOT_SET_UP, "SSR_NOT_SET_UP"},
    {SSR_ALREADY_SET, "SSR_ALREADY_SET"},
    {SSR_FONT_RESOURCE, "SSR_FONT_RESOURCE"},
    {SSR_BAD_POSITION, "SSR_BAD_POSITION"},
    {SSR_INVALID_FORMULA, "SSR_INVALID_FORMULA"},
    {SSR_BAD_STRING_TYPE, "SSR_BAD_STRING_TYPE"},
    {SSR_BAD_FAMILY, "SSR_BAD_FAMILY"},
    {SSR_BAD_PLATFORM, "SSR_BAD_PLATFORM"},
    {SSR_BAD_CHARSET, "SSR_BAD_CHARSET"},
};

}  // namespace

const char* SSStatusName(long status) {
    // Answered before the table is searched, so zero prints as a digit whatever the entries hold.
    if (status == 0) return "0";
    for (const StatusName& entry : kStatusNames) {
        if (entry.status == status) return entry.name;
    }
    return "UNKNOWN_STATUS";
}
