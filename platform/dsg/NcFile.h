#pragma once
// One NetCDF file opened read-only through ncio (its header check and memo of failed opens). The values of a
// plain classic-format file are read straight from the file (ncio::ClassicDataReader), from any number of
// threads at once; whatever that reader declines goes to NetCDF-C. Every NetCDF-C call holds ncio's lock;
// every status is checked where it is returned and turned into a VornDSG::Exception naming the file and the
// cause; every hyperslab is bounds-checked before it is read.

#include <netcdf.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dsg/NcSchema.h"
#include "platform/ncio/ClassicDataReader.h"
#include "platform/ncio/NcHandle.h"

namespace VornNetCDFDSG {

// Raw values of a hyperslab, in the variable's external type, row-major.
struct RawBlock {
    nc_type type = NC_DOUBLE;
    size_t count = 0;                  // number of elements read
    std::vector<unsigned char> bytes;  // numeric and char types
    std::vector<std::string> strings;  // NC_STRING

    template <typename T>
    const T* As() const {
        return reinterpret_cast<const T*>(bytes.data());
    }
};

// True for the types the reader decodes (the classic and NetCDF-4 atomic types).
bool IsAtomicType(nc_type type);

class NcFile {
  public:
    // Throws when the file cannot be opened as NetCDF.
    static std::shared_ptr<NcFile> Open(const std::filesystem::path& path);
    NcFile(const NcFile&) = delete;
    NcFile& operator=(const NcFile&) = delete;

    const std::string& PathText() const { return pathText_; }

    // Dimensions, variables and attributes of the root group.
    NcSchema ReadSchema() const;

    // Reads var[start .. start+count) (one start and count per dimension of the variable). Values the overlay
    // made come from the schema. Throws for a hyperslab outside the variable.
    void Read(const NcSchema& schema, const NcVariableInfo& var, const std::vector<size_t>& start,
              const std::vector<size_t>& count, RawBlock& out) const;

    [[noreturn]] void Fail(const std::string& cause) const;
    void Check(int status, const char* what) const;

  private:
    explicit NcFile(ncio::NcHandle handle);
    std::vector<NcAttribute> ReadAttributes(int varid, int count) const;

    ncio::NcHandle handle_;
    int ncid_;
    std::string pathText_;
    std::unique_ptr<const ncio::ClassicDataReader> direct_;
};

}  // namespace VornNetCDFDSG
