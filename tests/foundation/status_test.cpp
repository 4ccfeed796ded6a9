// Status values keep their 32-bit patterns in a long and their names.
#include "SSStatus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StatusCase {
    long status;
    const char* name;
    bool error;
    long reason;
};

// The plain and the _ERR form of a status share name and reason and differ in the error flag:
// 0x80220401 has the reason 0x0401, its low 16 bits.
const StatusCase kCases[] = {
    {SS_OK, "SS_OK", false, 0x0000},
    {SSR_NULL_ARG, "SSR_NULL_ARG", false, 0x0401},
    {SSR_NULL_ARG_ERR, "SSR_NULL_ARG", true, 0x0401},
    {SSR_NO_SUCH_ITEM, "SSR_NO_SUCH_ITEM", true, 0x0208},
    {SSR_CONVERSION_ERROR, "SSR_CONVERSION_ERROR", true, 0x060A},
    {SSR_VALUE_OUT_OF_RANGE, "SSR_VALUE_OUT_OF_RANGE", false, 0x060C},
    {SSR_VALUE_OUT_OF_RANGE_ERR, "SSR_VALUE_OUT_OF_RANGE", true, 0x060C},
    {SSR_BAD_POSITION, "SSR_BAD_POSITION", true, 0x0611},
    {SSR_BAD_CHARSET, "SSR_BAD_CHARSET", false, 0x061B},
};

TEST(Status, ValuesTestAndNameAsTheirPatterns) {
    for (const StatusCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SSIsError(c.status), c.error);
        EXPECT_EQ(SSReason(c.status), c.reason);
        EXPECT_EQ(SSFacility(c.status), SS_FACILITY);
        EXPECT_EQ(std::string(SSStatusName(c.status)), c.name);
    }
}

TEST(Status, ErrorFormsStayThirtyTwoBit) {
    EXPECT_EQ(SSR_NULL_ARG_ERR, 0x80220401L);
    // Positive although bit 31 is set, which holds only where long is wider than 32 bits; sign
    // extension would make it negative.
    EXPECT_GT(SSR_NULL_ARG_ERR, 0L);
    EXPECT_EQ(SSAsError(SSR_NULL_ARG), SSR_NULL_ARG_ERR);
    // Converting a status that is already an error changes nothing, so the call may be repeated.
    EXPECT_EQ(SSAsError(SSR_NULL_ARG_ERR), SSR_NULL_ARG_ERR);
    // Zero is named "0" and an unlisted value gets a fixed text.
    EXPECT_EQ(std::string(SSStatusName(0)), "0");
    EXPECT_EQ(std::string(SSStatusName(0x00229999L)), "UNKNOWN_STATUS");
}

}  // namespace
