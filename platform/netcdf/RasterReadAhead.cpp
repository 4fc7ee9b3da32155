/*
 * Fills two buffers in turn on a reader thread and hands them to the caller through Next. Step n
 * uses slot n % 2, and full_ says who may touch a slot: Run writes it while it is not full, and
 * Next gives it out once it is. The mutex guards these flags, and one condition variable wakes
 * either side.
 */
#include "platform/netcdf/RasterReadAhead.h"

RasterReadAhead::RasterReadAhead(std::size_t steps, std::size_t bytes, Read read, bool threaded)
    : steps_(steps), read_(std::move(read)) {
    buffers_[0].resize(bytes);
    buffers_[1].resize(bytes);
    if (threaded && steps_ > 0) reader_ = std::thread([this] { Run(); });
}

RasterReadAhead::~RasterReadAhead() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the reader cannot miss it between testing its condition and
        // going to sleep.
        stop_ = true;
    }
    changed_.notify_all();
    if (reader_.joinable()) reader_.join();
}

void RasterReadAhead::Run() {
    for (std::size_t step = 0; step < steps_; ++step) {
        const std::size_t slot = step % 2;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || !full_[slot]; });
            if (stop_) return;
        }
        std::exception_ptr failure;
        try {
            read_(step, buffers_[slot].data());
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            full_[slot] = true;
            if (failure) failure_ = failure;
        }
        changed_.notify_all();
        if (failure) return;
    }
}

const unsigned char* RasterReadAhead::Next() {
    const std::size_t slot = next_ % 2;
    // Without a thread nothing is shared, so the read runs inside this call and needs no flags.
    if (!reader_.joinable()) {
        read_(next_++, buffers_[slot].data());
        return buffers_[slot].data();
    }
    std::unique_lock lock(mutex_);
    // The buffer handed out last is free for the reader again.
    if (taken_) full_[(next_ - 1) % 2] = false;
    changed_.notify_all();
    changed_.wait(lock, [&] { return full_[slot] || failure_; });
    if (!full_[slot] && failure_) std::rethrow_exception(failure_);
    taken_ = true;
    ++next_;
    return buffers_[slot].data();
}
