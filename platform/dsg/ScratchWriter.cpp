/*
 * A filler queues filled slots, and one writer thread passes those that adjoin in the file to
 * pwritev together. A slot goes from the filler to jobs_, then taken_, then free_, and only its
 * current holder touches its bytes, so the write itself runs without the lock. The writer sleeps
 * until a full group is queued or the filler is blocked, so writes that matter need a Wait before
 * destruction.
 */
#include "platform/dsg/ScratchWriter.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace VornDSG {
namespace {

constexpr size_t kGroup = 32;  // jobs written in one call at most, and waited for while the filler goes on

std::vector<size_t> MakeFree(size_t taken, size_t slots) {
    std::vector<size_t> free;
    for (size_t s = taken; s < slots; ++s) free.push_back(s);
    return free;
}

}  // namespace

ScratchWriter::ScratchWriter(int fd, size_t slots, size_t slotBytes, size_t taken)
    : fd_(fd), slotBytes_(slotBytes), buffer_(slots * slotBytes), free_(MakeFree(taken, slots)) {
    taken_.reserve(kGroup);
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
    if (jobs_.size() >= kGroup) wake_.notify_one();
    // Fewer than kGroup jobs may be queued here; without starved_ the writer would sleep on while
    // the filler waits for a slot.
    if (free_.empty()) {
        starved_ = true;
        wake_.notify_one();
        changed_.wait(lock, [&] { return !free_.empty(); });
        starved_ = false;
    }
    s = free_.back();
    free_.pop_back();
    return error_;
}

int ScratchWriter::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    draining_ = true;
    wake_.notify_one();
    // The jobs under way have already left jobs_, so taken_ must be empty too.
    changed_.wait(lock, [&] { return jobs_.empty() && taken_.empty(); });
    draining_ = false;
    return error_;
}

void ScratchWriter::TakeNeighbours() {
    taken_.push_back(jobs_.front());
    jobs_.pop_front();
    // Jobs of 4096 bytes at 0 and 4096 go together; a next one at 12288 leaves a gap and starts
    // another group.
    while (!jobs_.empty() && taken_.size() < kGroup &&
           jobs_.front().at == taken_.back().at + static_cast<off_t>(taken_.back().bytes)) {
        taken_.push_back(jobs_.front());
        jobs_.pop_front();
    }
}

int ScratchWriter::WriteTaken() {
    iovec parts[kGroup];
    size_t count = taken_.size(), first = 0;
    for (size_t k = 0; k < count; ++k) parts[k] = iovec{Slot(taken_[k].slot), taken_[k].bytes};
    off_t at = taken_.front().at;
    while (first < count) {
        const ssize_t done = pwritev(fd_, parts + first, static_cast<int>(count - first), at);
        if (done < 0 && errno == EINTR) continue;
        // A call that writes nothing would repeat forever, so it ends as ENOSPC.
        if (done <= 0) return done < 0 ? errno : ENOSPC;
        at += done;
        // A short write can end inside a part: with parts of 100 and 50 bytes and 120 written, the
        // second resumes at its byte 20 with 30 left.
        for (size_t left = static_cast<size_t>(done); left > 0;) {  // past what was written
            const size_t step = std::min(left, parts[first].iov_len);
            parts[first].iov_base = static_cast<unsigned char*>(parts[first].iov_base) + step;
            parts[first].iov_len -= step;
            left -= step;
            if (parts[first].iov_len == 0) ++first;
        }
        while (first < count && parts[first].iov_len == 0) ++first;
    }
    return 0;
}

void ScratchWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] {
            return stop_ || jobs_.size() >= kGroup || ((starved_ || draining_) && !jobs_.empty());
        });
        if (stop_) return;
        TakeNeighbours();
        const bool failed = error_ != 0;  // once a write failed the rest are of no use
        lock.unlock();
        const int error = failed ? 0 : WriteTaken();
        lock.lock();
        if (error != 0 && error_ == 0) error_ = error;
        // Slots are freed after a failure as well, or the filler would block for good.
        for (const Job& job : taken_) free_.push_back(job.slot);
        taken_.clear();
        changed_.notify_all();
    }
}

}  // namespace VornDSG
