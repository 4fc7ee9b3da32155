/*
 * Checks how a failing netCDF-C status becomes a C++ exception. CheckStatus lets NC_NOERR pass and
 * otherwise throws, by default an NcStatusError with the file, the action that failed and the
 * library's own text. Given a template argument, it throws that type instead, built from the
 * NcStatusError, so an area's error takes over both text and HRESULT.
 */
#include "platform/ncio/NcStatusError.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ncio/NcOpen.h"

namespace {

// An area's own error, made from the status failure as the data source's and the reader's errors are.
struct AreaError {
    explicit AreaError(const ncio::NcStatusError& failure) : text(failure.what()), result(failure.Result()) {}
    std::string text;
    HRESULT result;
};

TEST(NcStatusError, NamesTheFileWhatFailedAndNetCDFsText) {
    const std::string path = std::string(NCIO_FIXTURE_DIR) + "/grid.nc";
    ncio::NcHandle file = ncio::NcOpen(ncio::NcSource(path));
    int varid = -1;
    const int status = nc_inq_varid(file.Id(), "absent", &varid);
    ASSERT_EQ(status, NC_ENOTVAR);
    try {
        ncio::CheckStatus(status, file.Source(), "looking up absent");
        // Reached only when nothing was thrown. FAIL records the failure and returns, so the
        // handler below can't hide it.
        FAIL() << "no error for " << status;
    } catch (const ncio::NcStatusError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": looking up absent: " + nc_strerror(NC_ENOTVAR));
        EXPECT_EQ(e.Cause(), std::string("looking up absent: ") + nc_strerror(NC_ENOTVAR));
        EXPECT_EQ(e.File(), path);
        EXPECT_EQ(e.Status(), NC_ENOTVAR);
    }
    EXPECT_NO_THROW(ncio::CheckStatus(NC_NOERR, path, "anything"));
}

TEST(NcStatusError, BecomesTheCallersErrorAndResult) {
    const struct {
        int status;
        HRESULT result;
    } cases[] = {
        {NC_ENOMEM, E_OUTOFMEMORY}, {NC_EHDFERR, E_FAIL}, {NC_ENOTNC, E_FAIL}, {NC_EINVALCOORDS, E_FAIL}};
    // Running out of memory keeps its own HRESULT; the other three statuses become E_FAIL. With an
    // empty path the text starts at "reading: ", with no stray separator before it.
    for (const auto& c : cases) {
        try {
            ncio::CheckStatus<AreaError>(c.status, "", "reading");
            ADD_FAILURE() << "no error for " << c.status;
        } catch (const AreaError& e) {
            EXPECT_EQ(e.result, c.result) << c.status;
            EXPECT_EQ(e.text, std::string("reading: ") + nc_strerror(c.status)) << "no file, no file part";
        }
    }
}

}  // namespace
