#pragma once
// The scratch file that groups the observations of an indexed ragged file by batch of features: one record
// an observation, of fields of fixed sizes (its feature within the batch and its raw value of each spooled
// variable, for example). One pass along the file fills a buffer per batch; each full buffer is appended to
// the file as a chunk, by a thread of its own that writes neighbouring chunks in one call (see
// ScratchWriter), so that the file system takes long writes however many batches share the buffers. A chunk
// holds its records field by field (each field of every record, then the next field), so that runs of
// values are copied in and out whole. Each batch is then read back chunk by chunk, in the order of the file.
// The file is removed from its folder as soon as it is made, so that nothing is left behind however the
// reader ends.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dsg/NcFile.h"
#include "platform/dsg/ScratchWriter.h"

namespace VornDSG {

class BatchSpool {
  public:
    // A spool in the temporary folder ($TMPDIR, else /tmp) for records of fields of the given sizes, batch b
    // taking parts[b + 1] - parts[b] records; null when no scratch file can be made there.
    // Throws, naming the scratch file, when the folder lacks the room for it. file is the NetCDF file read,
    // named in errors too.
    static std::unique_ptr<BatchSpool> Create(const VornNetCDFDSG::NcFile& file,
                                              std::vector<size_t> fieldBytes, std::vector<uint64_t> parts);
    ~BatchSpool();
    BatchSpool(const BatchSpool&) = delete;
    BatchSpool& operator=(const BatchSpool&) = delete;

    const std::string& Path() const { return path_; }
    size_t RecordBytes() const { return recordBytes_; }
    // Where field v starts within a chunk of n records: the field of record k is at n * FieldOffset(v) + k *
    // its size.
    size_t FieldOffset(size_t v) const { return fieldOffset_[v]; }

    // Records that batch b's buffer has room for, at least one: the buffer is written out first when full.
    // Throws when the scratch file cannot be written, naming it.
    size_t Room(size_t b) {
        if (held_[b] == room_) Flush(b);
        return room_ - held_[b];
    }
    // Takes the next n records (at most Room(b)) of batch b and returns the first one's place in the buffer,
    // for Field.
    size_t AppendRun(size_t b, size_t n) {
        const size_t at = held_[b];
        held_[b] += n;
        return at;
    }
    // Field v of the records in batch b's buffer, valid until the next call of Room.
    unsigned char* Field(size_t b, size_t v) { return writer_->Slot(slotOf_[b]) + room_ * fieldOffset_[v]; }
    // Writes out every buffer and ends the appending: every batch can then be read back.
    void Finish();

    // Whether batch b can be read back: a batch is read once, and its list of chunks dropped.
    bool Held(size_t b) const { return !released_[b]; }
    // Reads batch b's records back a chunk at a time, calling visit(chunk, n) for each chunk in order.
    template <typename Visit>
    void ReadBatch(size_t b, Visit visit) {
        released_[b] = true;
        const std::vector<Span> chunks = std::move(chunks_[b]);
        chunks_[b] = {};
        for (const Span& c : chunks) {
            ReadRecords(c.first, c.count);
            visit(static_cast<const unsigned char*>(piece_.data()), size_t{c.count});
        }
    }

  private:
    BatchSpool(int fd, std::string path, const VornNetCDFDSG::NcFile& file, std::vector<size_t> fieldBytes,
               std::vector<uint64_t> parts);
    void Flush(size_t b);
    // Moves the fields of a buffer that holds fewer records than it has room for next to one another.
    void Close(unsigned char* slot, size_t n) const;
    void ReadRecords(uint64_t first, size_t n);
    [[noreturn]] void Fail(const std::string& what, int error) const;

    int fd_;
    std::string path_;
    const VornNetCDFDSG::NcFile& file_;
    std::vector<uint64_t> parts_;
    std::vector<size_t> fieldOffset_;
    size_t recordBytes_ = 0;
    size_t room_ = 0;  // records buffered per batch
    std::unique_ptr<ScratchWriter> writer_;
    std::vector<size_t> slotOf_;  // each batch's slot of the writer
    std::vector<size_t> held_;
    std::vector<bool> released_;
    std::vector<uint64_t> written_;  // records written per batch
    uint64_t end_ = 0;               // records in the file
    // Each batch's chunks: the first record of each and its records.
    struct Span {
        uint32_t first;
        uint16_t count;
    };
    std::vector<std::vector<Span>> chunks_;
    std::vector<unsigned char> piece_;
};

}  // namespace VornDSG
