/*
 * Wraps one open NetCDF-C handle, ncid_, and one temporary file, writer_, through a define, write
 * and finish sequence. Dimensions come first because DefineVariable takes their ids. Attributes,
 * chunking, compression and fill settings follow, then EndDefinitions, then the Write calls, and
 * Commit last. A status other than success leaves as an exception, so a caller that reaches Commit
 * has seen no failed call. After Commit has run, ncid_ is -1 and the object can write nothing
 * more.
 */
#include "platform/netcdf/NetCDFOutputFile.h"

#include <cstdint>
#include <utility>

#include "platform/ncio/NcLock.h"
#include "platform/ncio/NcStatusError.h"
#include "platform/netcdf/NcError.h"

namespace {

// Converting a double outside T's range is undefined in C++, so the range must have been checked
// before PutFill calls this.
template <class T>
T Cast(double value) {
    return static_cast<T>(value);
}

}  // namespace

NetCDFOutputFile::NetCDFOutputFile(const std::string& target, const std::vector<std::string>& inputs)
    : target_(target) {
    // Open must come first: it settles the temporary path that nc_create is given.
    if (!writer_.Open(target, inputs)) throw NcError(E_FAIL, writer_.Error());
    ncio::NcLock lock;
    const int status = nc_create(writer_.TemporaryPath().c_str(), NC_NETCDF4 | NC_CLOBBER, &ncid_);
    if (status != NC_NOERR) {
        // No destructor runs for an object whose constructor throws, so the temporary file is
        // discarded here before Check raises the error.
        ncid_ = -1;
        writer_.Discard();
        Check(status, "cannot create the file");
    }
}

// ncid_ is still set only if Commit never got as far as closing. The file is closed before Discard
// so that it is not removed while the library holds it open, and the close status is dropped
// because the contents are being thrown away.
NetCDFOutputFile::~NetCDFOutputFile() {
    if (ncid_ >= 0) {
        ncio::NcLock lock;
        nc_close(ncid_);
    }
    writer_.Discard();
}

void NetCDFOutputFile::Check(int status, const std::string& what) const {
    ncio::CheckStatus<NcError>(status, target_, what);
}

// A size of 0 is NC_UNLIMITED to NetCDF-C, which makes a growing dimension and not an empty one.
// Bad or repeated names become E_INVALIDARG, as the caller can cure them with another name.
int NetCDFOutputFile::DefineDimension(const std::string& name, std::size_t size) {
    ncio::NcLock lock;
    int id = -1;
    const int status = nc_def_dim(ncid_, name.c_str(), size, &id);
    if (status == NC_EBADNAME)
        throw NcError(E_INVALIDARG, "NetCDF refuses the dimension name \"" + name + "\"");
    if (status == NC_ENAMEINUSE) throw NcError(E_INVALIDARG, "two dimensions are named \"" + name + "\"");
    Check(status, "cannot define dimension " + name);
    return id;
}

// The order of the ids, slowest varying first, is the order in which every later start, count and
// chunk list is read. An empty list defines a scalar.
int NetCDFOutputFile::DefineVariable(const std::string& name, nc_type type,
                                     const std::vector<int>& dimensions, const std::string& role) {
    ncio::NcLock lock;
    int id = -1;
    const int status =
        nc_def_var(ncid_, name.c_str(), type, static_cast<int>(dimensions.size()), dimensions.data(), &id);
    if (status == NC_EBADNAME)
        throw NcError(E_INVALIDARG, "NetCDF refuses the " + role + " name \"" + name + "\"");
    if (status == NC_ENAMEINUSE)
        throw NcError(E_INVALIDARG, "the " + role + " name \"" + name + "\" is used twice in the file");
    Check(status, "cannot define variable " + name);
    return id;
}

// The length is passed explicitly, so no terminating null is stored.
void NetCDFOutputFile::PutText(int variable, const std::string& name, const std::string& text) {
    ncio::NcLock lock;
    Check(nc_put_att_text(ncid_, variable, name.c_str(), text.size(), text.data()),
          "cannot write attribute " + name);
}

// The library converts each double to type; one that does not fit comes back as a range error,
// which Check reports.
void NetCDFOutputFile::PutNumbers(int variable, const std::string& name, nc_type type,
                                  const std::vector<double>& values) {
    ncio::NcLock lock;
    Check(nc_put_att_double(ncid_, variable, name.c_str(), type, values.size(), values.data()),
          "cannot write attribute " + name);
}

void NetCDFOutputFile::PutFill(int variable, nc_type type, double value) {
    ncio::NcLock lock;
    // The fill value must be stored in the variable's own type, which nc_put_att_double would convert to;
    // 64-bit integers are cast here so that no value passes through a double rounding twice.
    int status = NC_NOERR;
    if (type == NC_INT64) {
        const auto fill = Cast<long long>(value);
        status = nc_put_att_longlong(ncid_, variable, "_FillValue", type, 1, &fill);
    } else if (type == NC_UINT64) {
        const auto fill = Cast<unsigned long long>(value);
        status = nc_put_att_ulonglong(ncid_, variable, "_FillValue", type, 1, &fill);
    } else {
        status = nc_put_att_double(ncid_, variable, "_FillValue", type, 1, &value);
    }
    Check(status, "cannot write the fill value");
}

// chunks needs one size per dimension of the variable; an empty list keeps the library's own
// layout.
void NetCDFOutputFile::Deflate(int variable, int level, const std::vector<std::size_t>& chunks) {
    ncio::NcLock lock;
    if (!chunks.empty())
        Check(nc_def_var_chunking(ncid_, variable, NC_CHUNKED, chunks.data()), "cannot set chunks");
    // The two ones switch on byte shuffling, which helps deflate on numeric data, and deflate
    // itself. Level 0 leaves the variable uncompressed.
    if (level > 0) Check(nc_def_var_deflate(ncid_, variable, 1, 1, level), "cannot set compression");
}

void NetCDFOutputFile::WriteWithoutPrefill(int variable) {
    ncio::NcLock lock;
    // The 1 means no fill, so no fill value has to be passed.
    Check(nc_def_var_fill(ncid_, variable, 1, nullptr), "cannot set the fill mode");
}

void NetCDFOutputFile::EndDefinitions() {
    ncio::NcLock lock;
    Check(nc_enddef(ncid_), "cannot write the header");
}

// Nothing is converted here: data must already be in the variable's own type and hold the product
// of count elements.
void NetCDFOutputFile::Write(int variable, const std::vector<std::size_t>& start,
                             const std::vector<std::size_t>& count, const void* data) {
    ncio::NcLock lock;
    Check(nc_put_vara(ncid_, variable, start.data(), count.data(), data), "cannot write values");
}

// The addresses of two single numbers serve as the start and count arrays, so the variable must
// have exactly one dimension.
void NetCDFOutputFile::WriteDoubles(int variable, std::size_t start, const std::vector<double>& values) {
    const std::size_t count = values.size();
    ncio::NcLock lock;
    Check(nc_put_vara_double(ncid_, variable, &start, &count, values.data()), "cannot write values");
}

// values must hold the product of count, last dimension fastest: count {2, 3} takes 6 numbers.
void NetCDFOutputFile::WriteDoubleBlock(int variable, const std::vector<std::size_t>& start,
                                        const std::vector<std::size_t>& count,
                                        const std::vector<double>& values) {
    ncio::NcLock lock;
    Check(nc_put_vara_double(ncid_, variable, start.data(), count.data(), values.data()),
          "cannot write values");
}

// Kept apart from the double route because a double is exact only up to 2^53: 9007199254740993
// would be rounded there.
void NetCDFOutputFile::WriteWholes(int variable, const std::vector<std::size_t>& start,
                                   const std::vector<std::size_t>& count,
                                   const std::vector<long long>& values) {
    ncio::NcLock lock;
    Check(nc_put_vara_longlong(ncid_, variable, start.data(), count.data(), values.data()),
          "cannot write values");
}

void NetCDFOutputFile::WriteStringBlock(int variable, const std::vector<std::size_t>& start,
                                        const std::vector<std::size_t>& count,
                                        const std::vector<std::string>& texts) {
    // The pointers borrow from texts and are used only during the call. Each text ends at its
    // first null character.
    std::vector<const char*> pointers;
    pointers.reserve(texts.size());
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    ncio::NcLock lock;
    Check(nc_put_vara_string(ncid_, variable, start.data(), count.data(), pointers.data()),
          "cannot write texts");
}

void NetCDFOutputFile::Commit() {
    {
        ncio::NcLock lock;
        // ncid_ is cleared before the close, so that if closing fails and Check throws, the
        // destructor does not close the same handle again but still discards the temporary file.
        const int ncid = std::exchange(ncid_, -1);
        Check(nc_close(ncid), "cannot finish the file");
    }
    // The rename waits until the handle is closed, when the temporary file is complete, and runs
    // with the lock released.
    if (!writer_.Commit()) throw NcError(E_FAIL, writer_.Error());
}
