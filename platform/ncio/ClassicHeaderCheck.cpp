/*
 * Walks a classic header front to back in one pass, and judges from its numbers alone whether the
 * lists and the variables' data fit in the file. Check reads the magic bytes and hands the stream
 * to a HeaderReader, whose position must match the bytes consumed; Walk then takes the parts in
 * the order the format lays them down. A broken rule throws a Failure, which Check turns into its
 * message. When a ClassicHeader is wanted it is filled during the same walk, but reaches the
 * caller only if the walk completes.
 */
#include "platform/ncio/ClassicHeaderCheck.h"

#include <netcdf.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ncio/ClassicHeader.h"
#include "platform/ncio/ClassicHeaderAttributes.h"
#include "platform/ncio/NcTypeDispatch.h"
#include "platform/ncio/SequentialFileReader.h"

namespace ncio {
namespace {

constexpr uint32_t kDimensionTag = 0x0A;
constexpr uint32_t kVariableTag = 0x0B;
constexpr uint32_t kAttributeTag = 0x0C;

struct Failure {
    std::string text;
};

class HeaderReader {
  public:
    HeaderReader(SequentialFileReader& in, uint64_t fileSize, int version, ClassicHeader* header)
        : in_(in),
          fileSize_(fileSize),
          version_(version),
          header_(header),
          attributes_(header != nullptr ? &header->MutableAttributes() : nullptr) {}

    // Reads a big-endian number of at most 8 bytes: 00 00 01 02 gives 258. The bounds are tested
    // before the read, and pos_ moves only after it succeeds.
    uint64_t Word(int bytes) {
        unsigned char b[8] = {};
        Need(static_cast<uint64_t>(bytes));
        if (!in_.Read(b, static_cast<std::size_t>(bytes))) throw Failure{"header ends early"};
        pos_ += static_cast<uint64_t>(bytes);
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | b[i];
        return v;
    }
    // Counts widen to 8 bytes in version 5 alone, while file offsets are already 8 bytes in
    // version 2.
    uint64_t Count() { return Word(version_ == 5 ? 8 : 4); }
    uint64_t Offset() { return Word(version_ == 1 ? 4 : 8); }

    void Need(uint64_t bytes) const {
        // Subtracting from fileSize_ after the first test keeps a huge length from wrapping, as
        // pos_ + bytes could.
        if (bytes > fileSize_ || pos_ > fileSize_ - bytes)
            throw Failure{"header runs past the end of the file"};
    }
    void Skip(uint64_t bytes) {
        Need(bytes);
        if (!in_.Skip(bytes)) throw Failure{"header ends early"};
        pos_ += bytes;
    }
    // The name, when the header is kept; else it is passed over.
    const std::string& Name() {
        const uint64_t n = Count();
        if (n == 0 || n > NC_MAX_NAME) throw Failure{"a name of " + std::to_string(n) + " bytes"};
        if (header_ == nullptr) {
            // Names are padded to a multiple of 4: a name of 5 bytes takes 8 in the file.
            Skip((n + 3) / 4 * 4);
            return name_;
        }
        Need(n);
        name_.resize(static_cast<std::size_t>(n));
        if (!in_.Read(name_.data(), name_.size())) throw Failure{"header ends early"};
        pos_ += n;
        Skip((n + 3) / 4 * 4 - n);
        // The reference is to the one shared buffer, so it holds the name only until the next call
        // of Name.
        return name_;
    }
    // The classic formats know the six types of CDF-1; CDF-5 adds the unsigned and 64-bit integers.
    static uint64_t TypeSize(uint64_t type, int version) {
        // The type codes run without gaps from NC_BYTE, so one upper bound per version is enough;
        // 0 tells the caller that the type is unknown.
        const uint64_t last = version == 5 ? NC_UINT64 : NC_DOUBLE;
        if (type < NC_BYTE || type > last) return 0;
        return NcTypeSize(static_cast<nc_type>(type));
    }
    void Attributes() {
        // The list is started before the early return below, so that a variable without attributes
        // still takes its index and later variables keep theirs.
        if (attributes_ != nullptr) attributes_->StartList();
        const uint64_t tag = Word(4), n = Count();
        if (tag == 0 && n == 0) return;
        if (tag != kAttributeTag) throw Failure{"an attribute list with a bad tag"};
        for (uint64_t i = 0; i < n; ++i) {
            const std::string& name = Name();
            const uint64_t type = Word(4);
            const uint64_t size = TypeSize(type, version_);
            if (size == 0) throw Failure{"an attribute of unknown type"};
            const uint64_t count = Count();
            // Dividing avoids an overflow in count * size: in a file of 100 bytes, at most 12
            // doubles pass.
            if (count > fileSize_ / size) throw Failure{"an attribute longer than the file"};
            const uint64_t bytes = count * size;
            if (attributes_ != nullptr) {
                // Checked before Add, which allocates the bytes, so a false length cannot claim
                // more memory than the file has left.
                Need(bytes);
                unsigned char* to = attributes_->Add(name, static_cast<nc_type>(type), count,
                                                     static_cast<std::size_t>(bytes));
                if (bytes > 0 && !in_.Read(to, static_cast<std::size_t>(bytes)))
                    throw Failure{"header ends early"};
                pos_ += bytes;
                Skip((bytes + 3) / 4 * 4 - bytes);
            } else {
                Skip((bytes + 3) / 4 * 4);
            }
        }
    }
    uint64_t Position() const { return pos_; }
    uint64_t FileSize() const { return fileSize_; }
    int Version() const { return version_; }
    ClassicHeader* Kept() const { return header_; }

  private:
    SequentialFileReader& in_;
    uint64_t fileSize_;
    int version_;
    ClassicHeader* header_;
    ClassicHeaderAttributes* attributes_;
    std::string name_;
    // Starts at 4 because Check has already read the magic bytes from the same stream.
    uint64_t pos_ = 4;
};

void Walk(HeaderReader& r) {
    // The streaming marker (all bits set) is taken at its value: NetCDF-C reports it as the record count.
    const uint64_t numrecs = r.Count();
    ClassicHeader* kept = r.Kept();
    if (kept != nullptr) kept->SetRecordCount(numrecs);
    std::vector<uint64_t> dims;
    const uint64_t dimTag = r.Word(4), ndims = r.Count();
    // An absent list is a zero tag with a zero count; a zero tag with any other count is refused.
    if (!(dimTag == 0 && ndims == 0)) {
        if (dimTag != kDimensionTag) throw Failure{"a dimension list with a bad tag"};
        // The count needs no limit of its own: each turn consumes bytes, so a false one ends at
        // the end of the file.
        for (uint64_t i = 0; i < ndims; ++i) {
            const std::string& name = r.Name();
            dims.push_back(r.Count());
            if (kept != nullptr) kept->AddDimension(name, dims.back());
        }
    }
    r.Attributes();
    const uint64_t varTag = r.Word(4), nvars = r.Count();
    if (varTag == 0 && nvars == 0) return;
    if (varTag != kVariableTag) throw Failure{"a variable list with a bad tag"};
    struct RecordVar {
        uint64_t begin;
        long double bytes;  // per record
    };
    std::vector<RecordVar> recordVars;
    for (uint64_t v = 0; v < nvars; ++v) {
        const std::string& name = r.Name();
        ClassicHeader::Variable* variable = kept != nullptr ? &kept->AddVariable(name) : nullptr;
        const uint64_t rank = r.Count();
        if (rank > NC_MAX_VAR_DIMS) throw Failure{"a variable of " + std::to_string(rank) + " dimensions"};
        // Floating point, because a product of large dimensions would wrap in 64 bits and seem to
        // fit.
        long double elements = 1;
        bool record = false;
        for (uint64_t d = 0; d < rank; ++d) {
            const uint64_t id = r.Count();
            if (id >= dims.size()) throw Failure{"a variable with an unknown dimension"};
            if (variable != nullptr) variable->dimensionIds.push_back(static_cast<std::uint32_t>(id));
            // Length 0 marks the record dimension, which counts as such only in first place. With
            // lengths (0, 3, 4) elements is 12, the size of one record; a 0 further on makes
            // elements 0.
            if (dims[id] == 0 && d == 0) {
                record = true;
            } else {
                elements *= static_cast<long double>(dims[id]);
            }
        }
        r.Attributes();
        const uint64_t type = r.Word(4);
        const uint64_t size = HeaderReader::TypeSize(type, r.Version());
        if (size == 0) throw Failure{"a variable of unknown type"};
        r.Count();  // vsize: NetCDF-C computes its own
        const uint64_t begin = r.Offset();
        if (variable != nullptr) {
            variable->type = static_cast<nc_type>(type);
            variable->begin = begin;
        }
        // Record variables wait until the loop ends, since the size of a record depends on all of
        // them.
        if (record) {
            recordVars.push_back({begin, elements * size});
            continue;
        }
        // A variable without elements has no data to place, so its begin is not tested.
        if (elements > 0 &&
            static_cast<long double>(begin) + elements * size > static_cast<long double>(r.FileSize())) {
            throw Failure{"a variable whose data lie past the end of the file (a truncated file?)"};
        }
    }
    if (recordVars.empty() || numrecs == 0) return;
    // Records interleave the record variables; each one's part is padded to 4 bytes unless it is the only
    // one.
    long double recordSize = 0;
    for (const RecordVar& rv : recordVars) {
        // Two short variables of 3 values each take 8 bytes per record, 16 together; one alone
        // takes 6.
        recordSize += recordVars.size() == 1 ? rv.bytes : std::ceil(rv.bytes / 4) * 4;
    }
    for (const RecordVar& rv : recordVars) {
        // The end of the variable's part in the last record, without padding: begin 100, 3 records
        // of 16 bytes and a part of 6 give 100 + 32 + 6 = 138.
        const long double end = static_cast<long double>(rv.begin) +
                                static_cast<long double>(numrecs - 1) * recordSize + rv.bytes;
        if (rv.bytes > 0 && end > static_cast<long double>(r.FileSize())) {
            throw Failure{"records whose data lie past the end of the file (a truncated file?)"};
        }
    }
}

}  // namespace

std::optional<std::string> ClassicHeaderCheck::Check(const std::filesystem::path& path,
                                                     std::size_t bufferBytes) {
    // The cast picks the overload; a bare nullptr would fit both pointer versions.
    return Check(path, static_cast<std::optional<ClassicHeader>*>(nullptr), bufferBytes);
}

std::optional<std::string> ClassicHeaderCheck::Check(const std::filesystem::path& path,
                                                     std::optional<ClassicHeaderAttributes>* attributes,
                                                     std::size_t bufferBytes) {
    if (attributes == nullptr)
        return Check(path, static_cast<std::optional<ClassicHeader>*>(nullptr), bufferBytes);
    attributes->reset();
    std::optional<ClassicHeader> header;
    auto verdict = Check(path, &header, bufferBytes);
    // The header is filled only when the check succeeds on a classic file, so in other cases
    // attributes stays empty.
    if (header) attributes->emplace(std::move(header->MutableAttributes()));
    return verdict;
}

std::optional<std::string> ClassicHeaderCheck::Check(const std::filesystem::path& path,
                                                     std::optional<ClassicHeader>* header,
                                                     std::size_t bufferBytes) {
    // Emptied first, so that every early return below leaves the caller without a stale header.
    if (header != nullptr) header->reset();
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;  // NetCDF-C reports what is wrong with the path
    SequentialFileReader in(path, bufferBytes);
    char magic[4] = {};
    // No problem is reported for a file too short for the magic bytes or of another format; the
    // header stays empty.
    if (!in.Read(magic, 4) || magic[0] != 'C' || magic[1] != 'D' || magic[2] != 'F') return std::nullopt;
    const int version = magic[3];
    if (version != 1 && version != 2 && version != 5) return std::nullopt;
    std::optional<ClassicHeader> met;
    if (header != nullptr) met.emplace(version);
    // The reader points into met, which must therefore stay in place until the walk is over.
    HeaderReader reader(in, size, version, met ? &*met : nullptr);
    try {
        Walk(reader);
    } catch (const Failure& f) {
        return "damaged NetCDF header: " + f.text;
    }
    if (header != nullptr) {
        // The walk stops right after the last variable's entry, so the position is the header's
        // length, magic bytes included.
        met->SetBytes(reader.Position());
        met->SetFileBytes(size);
        std::uint64_t device = 0, inode = 0;
        if (in.Identify(device, inode)) met->SetFileIdentity(device, inode);
        *header = std::move(met);
    }
    return std::nullopt;
}

}  // namespace ncio
