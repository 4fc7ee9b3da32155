#pragma once
// A new NetCDF-4 file written in place of a target path only when complete: NetCDF-C writes a temporary file
// beside the target (ReplacingFileWriter's, so that signals and crashes remove it too), which Commit closes
// and renames over the target. Destroyed without Commit, the file leaves nothing behind and the target as it
// was. Every NetCDF-C call holds NcLock; the file is closed here rather than by an NcHandle, as a write
// fails only at closing when HDF5 flushes its last blocks, and that failure must be seen; a failed call
// throws NcError naming the target.

#include <netcdf.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/com/ReplacingFileWriter.h"

class NetCDFOutputFile {
  public:
    // inputs are the files the export reads, which the target must not be.
    NetCDFOutputFile(const std::string& target, const std::vector<std::string>& inputs);
    ~NetCDFOutputFile();
    NetCDFOutputFile(const NetCDFOutputFile&) = delete;
    NetCDFOutputFile& operator=(const NetCDFOutputFile&) = delete;

    const std::string& Target() const { return target_; }

    int DefineDimension(const std::string& name, std::size_t size);
    // role says what the name is for in a refusal ("variable", "x dimension").
    int DefineVariable(const std::string& name, nc_type type, const std::vector<int>& dimensions,
                       const std::string& role = "variable");
    void PutText(int variable, const std::string& name, const std::string& text);
    void PutNumbers(int variable, const std::string& name, nc_type type, const std::vector<double>& values);
    // _FillValue in the variable's own type (value is cast; the caller has checked that it fits).
    void PutFill(int variable, nc_type type, double value);
    void Deflate(int variable, int level, const std::vector<std::size_t>& chunks);
    // No fill of new storage before it is written: for a variable whose every value is written.
    void WriteWithoutPrefill(int variable);
    void EndDefinitions();
    void Write(int variable, const std::vector<std::size_t>& start, const std::vector<std::size_t>& count,
               const void* data);
    // One-dimensional values from start, converted to the variable's type.
    void WriteDoubles(int variable, std::size_t start, const std::vector<double>& values);
    // A block of values (start and count per dimension) converted to the variable's type.
    void WriteDoubleBlock(int variable, const std::vector<std::size_t>& start,
                          const std::vector<std::size_t>& count, const std::vector<double>& values);
    void WriteWholes(int variable, const std::vector<std::size_t>& start,
                     const std::vector<std::size_t>& count, const std::vector<long long>& values);
    void WriteStringBlock(int variable, const std::vector<std::size_t>& start,
                          const std::vector<std::size_t>& count, const std::vector<std::string>& texts);

    void Commit();

  private:
    void Check(int status, const std::string& what) const;

    std::string target_;
    ReplacingFileWriter writer_;
    int ncid_ = -1;
};
