#pragma once
// A thread of its own that does work handed to it in order, so that the reader can read the next block of a
// file while it decodes the one before. Each job's end (or its exception) is taken with its future. A reader
// whose thread cannot be started does the work at once instead.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace VornDSG {

class ReadAhead {
  public:
    ReadAhead();
    // Drops the jobs not yet begun and waits for the one under way.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Runs job after those handed over before it; its future rethrows what the job threw.
    std::future<void> Submit(std::function<void()> job);

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> jobs_;
    bool stop_ = false;
    bool started_ = false;
    std::thread thread_;
};

}  // namespace VornDSG
