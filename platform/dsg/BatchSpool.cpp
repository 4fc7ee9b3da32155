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
constexpr size_t kFiles = 3;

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
    std::unique_ptr<BatchSpool> spool(new BatchSpool(file, std::move(fieldBytes), std::move(parts)));
    if (!spool->Open(tmp && *tmp ? tmp : "/tmp")) return nullptr;
    // The whole files at once, so that a folder without the room fails here rather than after a long pass.
    for (const std::unique_ptr<File>& f : spool->files_) {
        uint64_t records = 0;
        for (size_t b = 0; b < spool->fileOf_.size(); ++b) {
            if (spool->files_[spool->fileOf_[b]] == f) records += spool->parts_[b + 1] - spool->parts_[b];
        }
        const off_t size = static_cast<off_t>(records * spool->recordBytes_);
        if (size > 0 && fallocate(f->fd, 0, 0, size) != 0 && errno != EOPNOTSUPP)
            spool->Fail(*f, "write", errno);
    }
    return spool;
}

BatchSpool::BatchSpool(const VornNetCDFDSG::NcFile& file, std::vector<size_t> fieldBytes,
                       std::vector<uint64_t> parts)
    : file_(file), parts_(std::move(parts)) {
    for (size_t bytes : fieldBytes) {
        fieldOffset_.push_back(recordBytes_);
        recordBytes_ += bytes;
    }
    // Two buffers a batch: the batches of a file whose features take turns fill theirs together.
    const size_t batches = parts_.size() - 1;
    room_ = std::clamp<size_t>(kBufferBytes / (2 * batches * recordBytes_), 16, 4096);  // fits Span
    chunkRecords_ = room_;
    held_.assign(batches, 0);
    released_.assign(batches, false);
    written_.assign(batches, 0);
    chunks_.resize(batches);
    for (size_t b = 0; b < batches; ++b) chunks_[b].reserve((parts_[b + 1] - parts_[b] + room_ - 1) / room_);
}

bool BatchSpool::Open(const std::string& folder) {
    // File f takes the batches from the one that starts its share of the records on.
    const size_t batches = parts_.size() - 1;
    fileStart_.assign(1, 0);
    for (size_t f = 1; f < kFiles; ++f) {
        size_t b = fileStart_.back() + 1;
        while (b < batches && parts_[b] < parts_.back() * f / kFiles) ++b;
        if (b >= batches) break;
        fileStart_.push_back(b);
    }
    const size_t files = fileStart_.size();
    fileStart_.push_back(batches);
    std::vector<size_t> taken(files, 0);
    for (size_t f = 0; f < files; ++f) {
        for (size_t b = fileStart_[f]; b < fileStart_[f + 1]; ++b) {
            fileOf_.push_back(static_cast<uint16_t>(f));
            slotOf_.push_back(taken[f]++);
        }
    }
    for (size_t f = 0; f < files; ++f) {
        auto into = std::make_unique<File>();
        into->path = folder + "/ncgp-dsg-XXXXXX";
        into->fd = mkostemp(into->path.data(), O_CLOEXEC);
        if (into->fd < 0) return false;
        unlink(into->path.c_str());
        try {
            into->writer =
                std::make_unique<ScratchWriter>(into->fd, 2 * taken[f], room_ * recordBytes_, taken[f]);
        } catch (const std::system_error&) {  // no thread to write with: the reader does without the file
            return false;
        }
        files_.push_back(std::move(into));
    }
    return true;
}

BatchSpool::File::~File() {
    writer.reset();
    if (fd >= 0) CloseAside(fd);
}

BatchSpool::~BatchSpool() = default;

void BatchSpool::Fail(const File& of, const std::string& what, int error) const {
    file_.Fail("cannot " + what + " the scratch file " + of.path + " that groups the observations (" +
               (error != 0 ? std::strerror(error) : "it ended early") + ")");
}

void BatchSpool::Flush(size_t b) {
    File& to = *files_[fileOf_[b]];
    if (parts_[b] + written_[b] + held_[b] > parts_[b + 1]) Fail(to, "fill", EOVERFLOW);
    if (held_[b] == 0) return;
    if (held_[b] < room_) Close(Slot(b), held_[b]);
    int error = 0;
    {
        // The chunks are handed over in the order of their places in the file, which the writer joins.
        std::lock_guard<std::mutex> lock(to.mutex);
        chunks_[b].push_back(
            Span{static_cast<uint32_t>(to.end), static_cast<uint16_t>(held_[b]), fileOf_[b]});
        const off_t at = static_cast<off_t>(to.end * recordBytes_);
        error = to.writer->Write(slotOf_[b], held_[b] * recordBytes_, at);
        to.end += held_[b];
    }
    if (error != 0) Fail(to, "write", error);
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
        // The index changed.
        if (parts_[b] + written_[b] != parts_[b + 1]) Fail(*files_[fileOf_[b]], "fill", EOVERFLOW);
    }
    for (const std::unique_ptr<File>& f : files_) {
        if (const int error = f->writer->Wait()) Fail(*f, "write", error);
    }
    for (const std::unique_ptr<File>& f : files_) f->writer->DropSlots();
    room_ = 0;
}

void BatchSpool::ReadRecords(const File& from, uint64_t first, size_t n,
                             std::vector<unsigned char>& piece) const {
    piece.resize(n * recordBytes_);
    unsigned char* data = piece.data();
    size_t bytes = piece.size();
    off_t at = static_cast<off_t>(first * recordBytes_);
    while (bytes > 0) {
        const ssize_t done = pread(from.fd, data, bytes, at);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) Fail(from, "read back", done < 0 ? errno : 0);
        data += done, at += done, bytes -= static_cast<size_t>(done);
    }
}

}  // namespace VornDSG
