#include "platform/dsg/BatchSpool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace VornDSG {
namespace {

// Bytes buffered for writing, over all batches: within the memory the cursor's batch takes anyway.
constexpr size_t kBufferBytes = size_t{4} << 20;

// Closing the file frees its pages and its room on disk, a good part of a second for a large one: a thread
// of its own does it, so that the reader's caller goes on meanwhile.
void CloseAside(int fd) {
    try {
        std::thread([fd] { close(fd); }).detach();
    } catch (const std::system_error&) {
        close(fd);
    }
}

}  // namespace

std::unique_ptr<BatchSpool> BatchSpool::Create(const VornNetCDFDSG::NcFile& file,
                                               std::vector<size_t> fieldBytes, std::vector<uint64_t> parts) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/ncgp-dsg-XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    unlink(path.c_str());
    std::unique_ptr<BatchSpool> spool;
    try {
        spool.reset(new BatchSpool(fd, std::move(path), file, std::move(fieldBytes), std::move(parts)));
    } catch (const std::system_error&) {  // no thread to write with: the reader does without the file
        close(fd);
        return nullptr;
    }
    // The whole file at once, so that a folder without the room fails here rather than after a long pass.
    const off_t size = static_cast<off_t>(spool->parts_.back() * spool->recordBytes_);
    if (size > 0 && fallocate(fd, 0, 0, size) != 0 && errno != EOPNOTSUPP) spool->Fail("write", errno);
    return spool;
}

BatchSpool::BatchSpool(int fd, std::string path, const VornNetCDFDSG::NcFile& file,
                       std::vector<size_t> fieldBytes, std::vector<uint64_t> parts)
    : fd_(fd), path_(std::move(path)), file_(file), parts_(std::move(parts)) {
    for (size_t bytes : fieldBytes) {
        fieldOffset_.push_back(recordBytes_);
        recordBytes_ += bytes;
    }
    // Two buffers a batch: the batches of a file whose features take turns fill theirs together.
    const size_t batches = parts_.size() - 1;
    room_ = std::clamp<size_t>(kBufferBytes / (2 * batches * recordBytes_), 16, 4096);  // fits Span
    chunkRecords_ = room_;
    writer_ = std::make_unique<ScratchWriter>(fd_, 2 * batches, room_ * recordBytes_, batches);
    for (size_t b = 0; b < batches; ++b) slotOf_.push_back(b);
    held_.assign(batches, 0);
    released_.assign(batches, false);
    written_.assign(batches, 0);
    chunks_.resize(batches);
    for (size_t b = 0; b < batches; ++b) chunks_[b].reserve((parts_[b + 1] - parts_[b] + room_ - 1) / room_);
}

BatchSpool::~BatchSpool() {
    writer_.reset();
    CloseAside(fd_);
}

void BatchSpool::Fail(const std::string& what, int error) const {
    file_.Fail("cannot " + what + " the scratch file " + path_ + " that groups the observations (" +
               (error != 0 ? std::strerror(error) : "it ended early") + ")");
}

void BatchSpool::Flush(size_t b) {
    if (parts_[b] + written_[b] + held_[b] > parts_[b + 1]) Fail("fill", EOVERFLOW);
    if (held_[b] == 0) return;
    if (held_[b] < room_) Close(writer_->Slot(slotOf_[b]), held_[b]);
    int error = 0;
    {
        // The chunks are handed over in the order of their places in the file, which the writer joins.
        std::lock_guard<std::mutex> lock(endMutex_);
        chunks_[b].push_back(Span{static_cast<uint32_t>(end_), static_cast<uint16_t>(held_[b])});
        const off_t at = static_cast<off_t>(end_ * recordBytes_);
        error = writer_->Write(slotOf_[b], held_[b] * recordBytes_, at);
        end_ += held_[b];
    }
    if (error != 0) Fail("write", error);
    written_[b] += held_[b];
    held_[b] = 0;
}

void BatchSpool::Close(unsigned char* slot, size_t n) const {
    for (size_t v = 1; v < fieldOffset_.size(); ++v) {
        const size_t bytes =
            (v + 1 < fieldOffset_.size() ? fieldOffset_[v + 1] : recordBytes_) - fieldOffset_[v];
        std::memmove(slot + n * fieldOffset_[v], slot + room_ * fieldOffset_[v], n * bytes);
    }
}

void BatchSpool::Finish() {
    for (size_t b = 0; b < held_.size(); ++b) {
        Flush(b);
        if (parts_[b] + written_[b] != parts_[b + 1]) Fail("fill", EOVERFLOW);  // the index changed
    }
    if (const int error = writer_->Wait()) Fail("write", error);
    writer_->DropSlots();
    room_ = 0;
}

void BatchSpool::ReadRecords(uint64_t first, size_t n, std::vector<unsigned char>& piece) const {
    piece.resize(n * recordBytes_);
    unsigned char* data = piece.data();
    size_t bytes = piece.size();
    off_t at = static_cast<off_t>(first * recordBytes_);
    while (bytes > 0) {
        const ssize_t done = pread(fd_, data, bytes, at);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) Fail("read back", done < 0 ? errno : 0);
        data += done, at += done, bytes -= static_cast<size_t>(done);
    }
}

}  // namespace VornDSG
