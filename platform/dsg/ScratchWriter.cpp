#include "platform/dsg/ScratchWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace VornDSG {
namespace {

std::vector<size_t> MakeFree(size_t taken, size_t slots) {
    std::vector<size_t> free;
    for (size_t s = taken; s < slots; ++s) free.push_back(s);
    return free;
}

}  // namespace

ScratchWriter::ScratchWriter(int fd, size_t slots, size_t slotBytes, size_t taken)
    : fd_(fd), slotBytes_(slotBytes), buffer_(slots * slotBytes), free_(MakeFree(taken, slots)) {
    thread_ = std::thread([this] { Run(); });
}

ScratchWriter::~ScratchWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

int ScratchWriter::Write(size_t& s, size_t bytes, off_t at) {
    std::unique_lock<std::mutex> lock(mutex_);
    jobs_.push_back(Job{s, bytes, at});
    wake_.notify_one();
    changed_.wait(lock, [&] { return !free_.empty(); });
    s = free_.back();
    free_.pop_back();
    return error_;
}

void ScratchWriter::Free(off_t at, size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(Job{kNoSlot, bytes, at});
    wake_.notify_one();
}

int ScratchWriter::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
    return error_;
}

int ScratchWriter::WriteAll(const Job& job) {
    const unsigned char* data = Slot(job.slot);
    size_t bytes = job.bytes;
    off_t at = job.at;
    while (bytes > 0) {
        const ssize_t done = pwrite(fd_, data, bytes, at);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return done < 0 ? errno : ENOSPC;
        data += done, at += done, bytes -= static_cast<size_t>(done);
    }
    return 0;
}

void ScratchWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        const Job job = jobs_.front();
        jobs_.pop_front();
        ++busy_;
        const bool failed = error_ != 0;  // once a write failed the rest are of no use
        lock.unlock();
        int error = 0;
        if (job.slot == kNoSlot) {
            fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, job.at, static_cast<off_t>(job.bytes));
        } else if (!failed) {
            error = WriteAll(job);
        }
        lock.lock();
        if (error != 0 && error_ == 0) error_ = error;
        if (job.slot != kNoSlot) free_.push_back(job.slot);
        --busy_;
        changed_.notify_all();
    }
}

}  // namespace VornDSG
