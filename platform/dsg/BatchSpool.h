#pragma once
// The scratch file that groups the observations of an indexed ragged file by batch of features: one record
// an observation, of fields of fixed sizes (its feature within the batch and its raw value of each spooled
// variable, for example). One pass along the file fills a buffer per batch; each full buffer is appended to
// the file as a chunk, by a thread of its own that writes neighbouring chunks in one call (see
// ScratchWriter), so that the file system takes long writes however many batches share the buffers. Ranges
// of batches go to files of their own, each with a writer of its own, since writing is a copy of every byte
// that one thread alone is slow at. A chunk
// holds its records field by field (each field of every record, then the next field), so that runs of
// values are copied in and out whole. Each batch is then read back chunk by chunk, in the order of the file.
// The file is removed from its folder as soon as it is made, so that nothing is left behind however the
// reader ends.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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

    const std::string& Path() const { return files_.front()->path; }
    // The scratch files, and the batches [FirstBatchOf(f), FirstBatchOf(f + 1)) that file f holds: the
    // batches of one file are best appended by one thread, since their buffers go to one writer.
    size_t Files() const { return files_.size(); }
    size_t FirstBatchOf(size_t f) const { return fileStart_[f]; }
    size_t RecordBytes() const { return recordBytes_; }
    // Where field v starts within a chunk of n records: the field of record k is at n * FieldOffset(v) + k *
    // its size.
    size_t FieldOffset(size_t v) const { return fieldOffset_[v]; }

    // Records that batch b's buffer has room for, at least one: the buffer is written out first when full.
    // Throws when the scratch file cannot be written, naming it. Room, AppendRun and Field may be called for
    // different batches from different threads at once.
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
    unsigned char* Field(size_t b, size_t v) { return Slot(b) + room_ * fieldOffset_[v]; }
    // Writes out every buffer and ends the appending: every batch can then be read back.
    void Finish();

    // Records of batch b before part j of its chunks cut into `parts` (part j starting at chunk C * j / parts
    // of its C), known from the start: every chunk of a batch but the last is full.
    uint64_t PartStart(size_t b, size_t j, size_t parts) const {
        const uint64_t n = parts_[b + 1] - parts_[b], chunks = (n + chunkRecords_ - 1) / chunkRecords_;
        return std::min<uint64_t>(n, chunks * j / parts * chunkRecords_);
    }
    // Records of batch b appended so far.
    uint64_t Appended(size_t b) const { return written_[b] + held_[b]; }

    // Where a chunk is: its file, its first record there and its records.
    struct Span {
        uint32_t first;
        uint16_t count;
        uint16_t file;
    };
    // Whether batch b can be read back: a batch is read once, and its list of chunks dropped.
    bool Held(size_t b) const { return !released_[b]; }
    // Hands batch b's chunks over for reading back, in order; those of its later half start at
    // chunks.size() / 2.
    std::vector<Span> TakeChunks(size_t b) {
        released_[b] = true;
        std::vector<Span> chunks = std::move(chunks_[b]);
        chunks_[b] = {};
        return chunks;
    }
    // Reads chunks [begin, end) back into piece one at a time, calling visit(chunk, n) for each; safe to call
    // from several threads at once, each with a piece of its own.
    template <typename Visit>
    void ReadChunks(const Span* begin, const Span* end, std::vector<unsigned char>& piece,
                    Visit visit) const {
        for (const Span* c = begin; c != end; ++c) {
            ReadRecords(*files_[c->file], c->first, c->count, piece);
            visit(static_cast<const unsigned char*>(piece.data()), size_t{c->count});
        }
    }

  private:
    // One of the scratch files, with the writer of its batches' buffers.
    struct File {
        int fd = -1;
        std::string path;
        std::unique_ptr<ScratchWriter> writer;
        std::mutex mutex;  // for end and the writer's queue
        uint64_t end = 0;  // records in the file
        ~File();
    };
    BatchSpool(const VornNetCDFDSG::NcFile& file, std::vector<size_t> fieldBytes,
               std::vector<uint64_t> parts);
    // Makes the scratch files and their writers; false when a file cannot be made or a thread started.
    bool Open(const std::string& folder);
    unsigned char* Slot(size_t b) { return files_[fileOf_[b]]->writer->Slot(slotOf_[b]); }
    void Flush(size_t b);
    // Moves the fields of a buffer that holds fewer records than it has room for next to one another.
    void Close(unsigned char* slot, size_t n) const;
    void ReadRecords(const File& from, uint64_t first, size_t n, std::vector<unsigned char>& piece) const;
    [[noreturn]] void Fail(const File& of, const std::string& what, int error) const;

    const VornNetCDFDSG::NcFile& file_;
    std::vector<uint64_t> parts_;
    std::vector<size_t> fieldOffset_;
    size_t recordBytes_ = 0;
    size_t room_ = 0;          // records buffered per batch, while appending
    size_t chunkRecords_ = 0;  // records of each chunk but a batch's last
    std::vector<std::unique_ptr<File>> files_;
    std::vector<size_t> fileStart_;  // each file's first batch, and the batches
    std::vector<uint16_t> fileOf_;   // each batch's file
    std::vector<size_t> slotOf_;     // each batch's slot of its file's writer
    std::vector<size_t> held_;
    std::vector<bool> released_;
    std::vector<uint64_t> written_;          // records written per batch
    std::vector<std::vector<Span>> chunks_;  // each batch's
};

}  // namespace VornDSG
