#pragma once
// Reads the steps of a copy in order on a thread of its own, one step ahead of the writer: two buffers, the
// one being written and the one being read. Without a thread (for inputs read through the libraries that
// write the output, which take one thread at a time) each step is read when it is asked for.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class RasterReadAhead {
  public:
    using Read = std::function<void(std::size_t step, unsigned char* buffer)>;

    RasterReadAhead(std::size_t steps, std::size_t bytes, Read read, bool threaded);
    ~RasterReadAhead();
    RasterReadAhead(const RasterReadAhead&) = delete;
    RasterReadAhead& operator=(const RasterReadAhead&) = delete;

    // The cells of the next step, valid until the following call; rethrows the failure of its read.
    const unsigned char* Next();

  private:
    void Run();

    std::size_t steps_;
    Read read_;
    std::vector<unsigned char> buffers_[2];
    bool full_[2] = {false, false};
    std::exception_ptr failure_;
    std::size_t next_ = 0;  // the step Next hands out
    bool taken_ = false;    // the writer holds the buffer of step next_ - 1
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread reader_;
};
