/*
 * Gives the tests two independent ways to the same fixture: through the data source under test,
 * and straight through NetCDF-C, so that results of the one can be compared with the other.
 * Workspaces come from the factory, and string arrays are turned into standard vectors for
 * comparison. The helpers report failures with EXPECT and carry on, so a caller must check what it
 * gets before using it.
 */
#pragma once
// Opening the fixtures through the data source, and reading them back independently with NetCDF-C.

#include <gtest/gtest.h>
#include <netcdf.h>

#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/netcdf/INetCDFWorkspace.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/netcdf/IStringArray.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

inline std::string FixturePath(const std::string& name) {
    return std::string(NCGP_NETCDF_FIXTURE_DIR) + "/" + name;
}

// A name without a slash is looked up among the fixtures, and anything with a slash is used as a
// path unchanged. "./a.nc" therefore depends on the current folder.
inline ComPtr<INetCDFWorkspace> OpenWorkspace(const std::string& pathOrName) {
    ComPtr<INetCDFWorkspaceFactory> factory;
    EXPECT_EQ(AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put()), S_OK);
    if (!factory) return {};
    const std::string path = pathOrName.find('/') == std::string::npos ? FixturePath(pathOrName) : pathOrName;
    ComPtr<IUnknown> object;
    // S_OK does not prove that the source was opened: the factory also returns it with no object,
    // so tests assert on the workspace itself.
    EXPECT_EQ(factory->Open(BString::FromUtf8(path), 0, object.Put()), S_OK);
    return ComPtr<INetCDFWorkspace>::QueryFrom(object);
}

inline ComPtr<INetCDFHelper> MakeHelper() {
    ComPtr<INetCDFHelper> helper;
    EXPECT_EQ(AfCreateInstance(CLSID_NetCDFHelper, helper.Put()), S_OK);
    return helper;
}

inline std::vector<std::string> Texts(IStringArray* array) {
    std::vector<std::string> out;
    LONG n = 0;
    // A null array or a failed count gives an empty list, so the caller's comparison fails instead
    // of crashing.
    if (array == nullptr || FAILED(array->GetCount(&n))) return out;
    for (LONG i = 0; i < n; ++i) {
        BString text;
        array->GetElement(i, &text);
        out.push_back(text.Utf8());
    }
    return out;
}

// Empty text gives no parts, while empty parts inside or at the end are kept: "a,,b," split at ","
// gives "a", "", "b" and "". The separator must not be empty, or the search would never advance.
inline std::vector<std::string> Split(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    for (size_t pos; (pos = text.find(sep, start)) != std::string::npos; start = pos + sep.size())
        out.push_back(text.substr(start, pos - start));
    out.push_back(text.substr(start));
    return out;
}

inline BString B(const char* utf8) {
    return BString::FromUtf8(utf8);
}

// Reads a hyperslab of a variable as doubles straight through NetCDF-C.
inline std::vector<double> ReadDirect(const std::string& fixture, const char* variable,
                                      const std::vector<size_t>& start, const std::vector<size_t>& count) {
    int ncid = -1, varid = -1;
    EXPECT_EQ(nc_open(FixturePath(fixture).c_str(), NC_NOWRITE, &ncid), NC_NOERR);
    EXPECT_EQ(nc_inq_varid(ncid, variable, &varid), NC_NOERR);
    // The number of values is the product of the counts, so {2, 3} gives 6. An empty count leaves
    // 1, which suits a scalar variable.
    size_t n = 1;
    for (size_t c : count) n *= c;
    std::vector<double> values(n);
    // Both vectors need one entry for each dimension of the variable. NetCDF-C converts the stored
    // numbers to double but does not apply scale or offset, so packed values come back packed.
    EXPECT_EQ(nc_get_vara_double(ncid, varid, start.data(), count.data(), values.data()), NC_NOERR);
    nc_close(ncid);
    return values;
}
