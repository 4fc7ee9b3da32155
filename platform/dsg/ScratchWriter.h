#pragma once
// Writes buffers to a file on a thread of its own, so that the pass that fills them goes on meanwhile. The
// buffers are slots of one block: the filler hands a full slot over and gets a free one back. Slots handed
// over for neighbouring parts of the file are written in one call, a few dozen at a time, since the file
// system's cost of a write falls steeply with its length.

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace VornDSG {

class ScratchWriter {
  public:
    // Slots [0, taken) are the filler's to begin with. Throws std::system_error when the thread cannot be
    // started.
    ScratchWriter(int fd, size_t slots, size_t slotBytes, size_t taken);
    // Drops the writes not yet begun and waits for the one under way.
    ~ScratchWriter();
    ScratchWriter(const ScratchWriter&) = delete;
    ScratchWriter& operator=(const ScratchWriter&) = delete;

    unsigned char* Slot(size_t s) { return buffer_.data() + s * slotBytes_; }
    // Hands slot s over, its first `bytes` to be written at offset `at`, and sets s to a free slot. Returns
    // the error (an errno value) of the first write that failed so far, 0 while none did.
    int Write(size_t& s, size_t bytes, off_t at);
    // Waits for every write handed over and returns the same.
    int Wait();
    // Frees the slots once the writing is over (after Wait).
    void DropSlots() { buffer_ = {}; }

  private:
    struct Job {
        size_t slot;
        size_t bytes;
        off_t at;
    };
    void Run();
    // Takes the jobs at the front of the queue that follow one another in the file.
    void TakeNeighbours();
    int WriteTaken();

    int fd_;
    size_t slotBytes_;
    std::vector<unsigned char> buffer_;
    std::mutex mutex_;
    std::condition_variable wake_;     // jobs enough, the end, or a filler waiting, for the thread
    std::condition_variable changed_;  // a slot freed for the filler
    std::deque<Job> jobs_;
    std::vector<Job> taken_;  // the jobs being written
    std::vector<size_t> free_;
    bool starved_ = false;   // the filler waits for a free slot
    bool draining_ = false;  // the filler waits for every write
    int error_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace VornDSG
