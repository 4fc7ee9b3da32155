#pragma once
// The futures of jobs handed to other threads that work on memory of the caller's (blocks read into, batches
// copied from): however the caller's scope ends, an exception included, none of them is still running when
// the memory goes.

#include <cstddef>
#include <future>
#include <vector>

namespace VornDSG {

class PendingJobs {
  public:
    // With `slots` empty places, each for one job at a time.
    explicit PendingJobs(size_t slots = 0) : jobs_(slots) {}
    ~PendingJobs() {
        for (std::future<void>& job : jobs_) {
            if (job.valid()) job.wait();
        }
    }
    PendingJobs(PendingJobs&&) = default;
    PendingJobs& operator=(PendingJobs&&) = delete;

    std::future<void>& operator[](size_t slot) { return jobs_[slot]; }
    void Add(std::future<void> job) { jobs_.push_back(std::move(job)); }
    // Waits for the jobs in turn and forgets them; rethrows what the first that failed threw (those after it
    // are still waited for when this goes).
    void GetAll() {
        for (std::future<void>& job : jobs_) job.get();
        jobs_.clear();
    }

  private:
    std::vector<std::future<void>> jobs_;
};

}  // namespace VornDSG
