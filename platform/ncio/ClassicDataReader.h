#pragma once
// The values of a plain classic-format file's variables (CDF-1, CDF-2, CDF-5; ClassicHeader::NotPlain), read
// straight from the file where its header puts them: pread on a descriptor of its own into the caller's
// buffer, then the big-endian values turned to the host's order in place. It takes no lock and keeps no state
// between reads, so any number of threads may read at once.
//
// It reads only what it knows NetCDF-C to read the same way, and declines the rest, for the caller to read
// through NetCDF-C: a file that is not the one the header was read from, a range that runs past the end of
// the file as it was then (which NetCDF-C fills), any read that fails or ends early.

#include <netcdf.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ncio/ClassicHeader.h"

namespace ncio {

class ClassicDataReader {
  public:
    // Nothing when the file is not read here: a header that is not plain or whose record count is the
    // streaming marker, or a file at `path` that is not the one, of the size, that the header check read.
    static std::unique_ptr<ClassicDataReader> Open(const std::string& path, const ClassicHeader& header);
    ~ClassicDataReader();
    ClassicDataReader(const ClassicDataReader&) = delete;
    ClassicDataReader& operator=(const ClassicDataReader&) = delete;

    // Reads variable[start .. start + count) (one start and count per dimension) row-major, in the variable's
    // type and the host's byte order, into `to`, which has room for the values. False, with `to` in any
    // state, when NetCDF-C must read it: an id or a type that is not the header's, a range outside the
    // variable or past the end of the file, a read that fails or ends early.
    bool Read(int varid, nc_type type, const std::size_t* start, const std::size_t* count, void* to) const;

    // The bytes between two records of the record variables, as NetCDF-C counts them; 0 without any.
    std::uint64_t RecordBytes() const { return recordBytes_; }

  private:
    struct Layout {
        std::uint64_t begin = 0;
        nc_type type = NC_NAT;
        std::size_t typeBytes = 0;
        bool readable = false;
        std::vector<std::uint64_t> shape;   // the record count first for a record variable
        std::vector<std::uint64_t> stride;  // the bytes from one index of each dimension to the next
    };

    ClassicDataReader(int fd, std::uint64_t fileBytes, const ClassicHeader& header);
    Layout MakeLayout(const ClassicHeader& header, const ClassicHeader::Variable& variable,
                      bool record) const;
    bool ReadRuns(const Layout& layout, const std::size_t* count, std::size_t outer, std::uint64_t offset,
                  std::uint64_t run, unsigned char* to) const;

    int fd_;
    std::uint64_t fileBytes_;
    std::uint64_t recordBytes_ = 0;
    std::vector<Layout> layouts_;
};

}  // namespace ncio
