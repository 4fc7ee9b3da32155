/*
 * Submit and one worker thread share a mutex-guarded queue, and each job runs outside the lock, so
 * more can be queued meanwhile. A job's exception is caught by its packaged_task and kept for the
 * future, so it does not end the worker.
 */
#include "platform/dsg/ReadAhead.h"

#include <system_error>

namespace VornDSG {

ReadAhead::ReadAhead() {
    try {
        thread_ = std::thread([this] { Run(); });
        started_ = true;
    } catch (const std::system_error&) {
        started_ = false;  // every job runs in Submit
    }
}

ReadAhead::~ReadAhead() {
    if (!started_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        // Destroying a task that has not run gives its future a broken_promise error, so a caller
        // waiting on a dropped job is released.
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

std::future<void> ReadAhead::Submit(std::function<void()> job) {
    std::packaged_task<void()> task(std::move(job));
    std::future<void> done = task.get_future();
    if (!started_) {
        task();
        return done;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(task));
    }
    wake_.notify_one();
    return done;
}

void ReadAhead::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        std::packaged_task<void()> task = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace VornDSG
