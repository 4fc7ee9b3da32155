#pragma once
// Writes buffers to a file on a thread of its own, so that the pass that fills them goes on meanwhile. The
// buffers are slots of one block: the filler hands a full slot over and gets a free one back.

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
    // Gives bytes [at, at + bytes) of the file back to the file system, on the thread: the file keeps its
    // size and reads zeros there. A file system that cannot free a range keeps it until the file is closed.
    void Free(off_t at, size_t bytes);

  private:
    static constexpr size_t kNoSlot = ~size_t{0};  // a job that frees a range
    struct Job {
        size_t slot;
        size_t bytes;
        off_t at;
    };
    void Run();
    int WriteAll(const Job& job);

    int fd_;
    size_t slotBytes_;
    std::vector<unsigned char> buffer_;
    std::mutex mutex_;
    std::condition_variable wake_;     // a job or the end for the thread
    std::condition_variable changed_;  // a slot freed for the filler
    std::deque<Job> jobs_;
    std::vector<size_t> free_;
    size_t busy_ = 0;
    int error_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace VornDSG
