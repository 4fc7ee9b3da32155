#pragma once
// A whole classic-format header as the header check met it: the format version, the record count, the
// dimensions, the variables and every attribute, each list in the header's order, which gives the ids that
// NetCDF-C gives them. Names are kept byte for byte: NetCDF-C hands out the names of a classic file as the
// header stores them, without normalising them.
//
// A header is plain when NetCDF-C would open it and show exactly what it holds: a reader may then take the
// file's facts from here and never call NetCDF-C. Anything NetCDF-C refuses on opening, reads differently
// (names it cuts at a zero byte, two items of one name of which lookups find only the first) or that this
// code has not been shown to agree with NetCDF-C on, is not plain.

#include <netcdf.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ncio/ClassicHeaderAttributes.h"

namespace ncio {

class ClassicHeader {
  public:
    struct Dimension {
        std::string name;
        std::uint64_t length = 0;  // 0 for the unlimited dimension
    };
    struct Variable {
        std::string name;
        std::vector<std::uint32_t> dimensionIds;
        nc_type type = NC_NAT;
        std::uint64_t begin = 0;  // of its data in the file
    };

    explicit ClassicHeader(int version = 1) : version_(version) {}

    // 1 (classic), 2 (64-bit offset) or 5 (CDF-5).
    int Version() const { return version_; }
    // As the header stores it; the streaming marker (all bits set) too.
    std::uint64_t RecordCount() const { return recordCount_; }
    const std::vector<Dimension>& Dimensions() const { return dimensions_; }
    const std::vector<Variable>& Variables() const { return variables_; }
    const ClassicHeaderAttributes& Attributes() const { return attributes_; }
    // The byte count of the header itself: where the first variable's data may begin.
    std::uint64_t Bytes() const { return bytes_; }
    // The size of the file the header was read from, and that file's device and inode, when the check that
    // read it could tell them (all 0 otherwise).
    std::uint64_t FileBytes() const { return fileBytes_; }
    std::uint64_t FileDevice() const { return fileDevice_; }
    std::uint64_t FileInode() const { return fileInode_; }
    // The id of the unlimited dimension, if any.
    std::optional<std::size_t> UnlimitedDimension() const;

    // Why NetCDF-C must read the file rather than this header; nothing when the header is plain.
    std::optional<std::string> NotPlain() const;

    // For the header check, in the order it meets the header's parts.
    void SetRecordCount(std::uint64_t count) { recordCount_ = count; }
    void AddDimension(std::string name, std::uint64_t length) {
        dimensions_.push_back({std::move(name), length});
    }
    Variable& AddVariable(std::string name) {
        Variable& variable = variables_.emplace_back();
        variable.name = std::move(name);
        return variable;
    }
    ClassicHeaderAttributes& MutableAttributes() { return attributes_; }
    void SetBytes(std::uint64_t bytes) { bytes_ = bytes; }
    void SetFileBytes(std::uint64_t bytes) { fileBytes_ = bytes; }
    void SetFileIdentity(std::uint64_t device, std::uint64_t inode) {
        fileDevice_ = device;
        fileInode_ = inode;
    }

  private:
    std::optional<std::string> NamesNotPlain() const;
    std::optional<std::string> LayoutNotPlain() const;

    int version_;
    std::uint64_t recordCount_ = 0;
    std::vector<Dimension> dimensions_;
    std::vector<Variable> variables_;
    ClassicHeaderAttributes attributes_;
    std::uint64_t bytes_ = 0;
    std::uint64_t fileBytes_ = 0;
    std::uint64_t fileDevice_ = 0;
    std::uint64_t fileInode_ = 0;
};

}  // namespace ncio
