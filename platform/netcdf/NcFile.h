#pragma once
// An open NetCDF data set (file or OPeNDAP URL), read-only, with the names and shapes of its root group read
// once at opening. Every NetCDF-C call of the data source goes through here, under ncio::NcLock (the library
// is not thread-safe), and every status is checked where it is returned (NcError on failure). Coordinate
// values are read on first use per dimension and kept.

#include <netcdf.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Variant.h"
#include "platform/ncio/NcHandle.h"
#include "platform/ncio/NcSource.h"

#include "platform/netcdf/DimensionValues.h"
#include "platform/netcdf/NameLookup.h"

class NcFile {
  public:
    struct Dimension {
        std::string name;
        int id = -1;
        size_t size = 0;
    };
    struct Variable {
        std::string name;
        int id = -1;
        nc_type type = NC_NAT;
        std::vector<int> dims;  // indexes into Dimensions(), in the variable's order
    };

    // Opens read-only; NcError when the source does not open as NetCDF.
    static std::shared_ptr<NcFile> Open(const std::string& pathOrUrl);
    ~NcFile();
    NcFile(const NcFile&) = delete;
    NcFile& operator=(const NcFile&) = delete;

    // The path or URL it was opened from, as given to a later open (a URL with its credentials, if any).
    const std::string& Path() const { return path_; }
    // The path or URL as messages name it (a URL without credentials).
    const std::string& Shown() const { return handle_.Source(); }
    // True for a data set read from a server: every read is a request, so reads are best made large.
    bool IsRemote() const { return remote_; }
    int Id() const { return handle_.Id(); }
    const std::vector<Dimension>& Dimensions() const { return dims_; }
    const std::vector<Variable>& Variables() const { return vars_; }

    // Names as NameLookup matches them; -1 when none matches or the name is ambiguous.
    int FindDimension(std::string_view name) const;
    int FindVariable(std::string_view name) const;
    // Index of dimension `dim` among the variable's own dimensions (the variable's names are searched, so
    // a file dimension the variable lacks is never taken for one of its own).
    int FindDimensionOf(const Variable& var, std::string_view dim) const;
    NameLookup::Match MatchDimension(std::string_view name) const;
    NameLookup::Match MatchVariable(std::string_view name) const;
    NameLookup::Match MatchDimensionOf(const Variable& var, std::string_view dim) const;

    // The coordinate variable of a dimension (see INetCDFWorkspace::GetCoordinateVariable); -1 when none.
    int CoordinateVariable(int dim) const;
    // True for a dimension that only some text variables use as their last (string length) dimension.
    bool IsStringLengthDimension(int dim) const;

    // Attributes of variable `varid` (NC_GLOBAL for the file's own).
    bool HasAttribute(int varid, const char* name) const;
    std::optional<std::string> TextAttribute(int varid, const char* name) const;
    std::optional<std::vector<double>> NumberAttribute(int varid, const char* name) const;
    nc_type AttributeType(int varid, const char* name) const;
    // A numeric attribute read in its own type and held exactly (64-bit integers included).
    std::optional<std::vector<long double>> ExactNumberAttribute(int varid, const char* name) const;
    // As INetCDFWorkspace::GetAttribute: S_OK with a value, S_FALSE (VT_EMPTY) when absent.
    HRESULT AttributeAsVariant(int varid, const char* name, VARIANT* value) const;

    const DimensionValues& Coordinates(int dim) const;

    // Reads a hyperslab converted to `memType` (NC_BYTE..NC_UINT64, NC_FLOAT, NC_DOUBLE). With `imap`
    // (element distances in memory per dimension) the data is laid out as mapped; without, in the variable's
    // order.
    void Read(const Variable& var, const size_t* start, const size_t* count, const ptrdiff_t* imap,
              nc_type memType, void* buffer) const;
    // The characters of a hyperslab of a NC_CHAR variable, in the variable's order.
    void ReadChars(const Variable& var, const size_t* start, const size_t* count, char* buffer) const;
    // The texts of a hyperslab of a NC_STRING variable, in the variable's order.
    std::vector<std::string> ReadStrings(const Variable& var, const size_t* start, const size_t* count) const;
    std::vector<double> ReadAllAsDouble(const Variable& var) const;
    std::vector<std::string> ReadTexts(const Variable& var) const;

  private:
    NcFile(ncio::NcHandle handle, std::string path)
        : handle_(std::move(handle)),
          ncid_(handle_.Id()),
          path_(std::move(path)),
          remote_(ncio::NcSource(path_).IsUrl()) {}
    void LoadShape();
    void Check(int status, const std::string& what) const;
    HRESULT StringArrayAttribute(int varid, const char* name, size_t len, VARIANT* value) const;
    template <typename T>
    HRESULT NumberAttributeAsVariant(int varid, const char* name, size_t len, VARIANT* value) const;

    ncio::NcHandle handle_;
    int ncid_;
    std::string path_;
    bool remote_;
    std::vector<Dimension> dims_;
    std::vector<Variable> vars_;
    mutable std::map<int, std::unique_ptr<DimensionValues>> coordinates_;
};
