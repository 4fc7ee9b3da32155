/*
 * Compares the type helpers with what the netCDF library reports, then tries types that are no
 * numbers. VisitNcNumber calls its first callable with the C++ type matching a numeric nc_type,
 * and its second for anything else. Names and sizes come from separate functions that must agree
 * with that split.
 */
#include "platform/ncio/NcTypeDispatch.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <type_traits>

namespace {

// NetCDF-C's own account of the atomic types is the reference for sizes and names.
TEST(NcTypeDispatch, AgreesWithNetCDFOnEveryAtomicType) {
    for (nc_type type = NC_BYTE; type <= NC_STRING; ++type) {
        SCOPED_TRACE(type);
        char name[NC_MAX_NAME + 1] = {};
        size_t size = 0;
        ASSERT_EQ(nc_inq_type(NC_GLOBAL, type, name, &size), NC_NOERR);
        EXPECT_EQ(std::string(ncio::NcTypeName(type)), name);
        const bool number = type != NC_CHAR && type != NC_STRING;
        EXPECT_EQ(ncio::IsNcNumber(type), number);
        // The library gives NC_STRING the size of a pointer, while NcTypeSize answers 0 for it.
        EXPECT_EQ(ncio::NcTypeSize(type), type == NC_STRING ? 0 : size);
        if (number) {
            const bool signedness = ncio::VisitNcNumber(
                type, []<typename T>() { return std::numeric_limits<T>::is_signed; }, [] { return false; });
            const bool unsignedType =
                type == NC_UBYTE || type == NC_USHORT || type == NC_UINT || type == NC_UINT64;
            EXPECT_EQ(signedness, !unsignedType);
        }
    }
}

TEST(NcTypeDispatch, OtherTypesGoToTheFallback) {
    for (nc_type type : {NC_NAT, NC_CHAR, NC_STRING, nc_type{NC_FIRSTUSERTYPEID}, nc_type{-5}}) {
        bool visited = false;
        // The two callables return different numbers, so the result alone tells which ran; the
        // flag confirms that the template one was never entered.
        const int got = ncio::VisitNcNumber(
            type, [&]<typename>() { return visited = true, 1; }, [] { return 2; });
        EXPECT_EQ(got, 2) << type;
        EXPECT_FALSE(visited) << type;
        EXPECT_EQ(ncio::NcTypeSize(type), type == NC_CHAR ? 1u : 0u) << type;
    }
    EXPECT_STREQ(ncio::NcTypeName(nc_type{NC_FIRSTUSERTYPEID}), "");
}

}  // namespace
