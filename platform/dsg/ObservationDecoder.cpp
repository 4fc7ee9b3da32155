/*
 * Decodes the observations of a batch of features on worker threads, ahead of a cursor that takes
 * them in order. Start cuts the items into segments; Work claims these one after another and
 * decodes each into a ring of slots; Take hands out a finished feature, or null when the caller
 * must decode it itself. The ready_ marks tell both sides whose turn a slot is, and consumed_
 * tells the threads how far the cursor has come. Stop has to empty the threads' hands before a
 * batch is replaced.
 */
#include "platform/dsg/ObservationDecoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

namespace VornDSG {

namespace {

constexpr size_t kThreads = 2;
// Observations a segment holds at least (but the last of a batch), and at most features: enough that
// taking one costs little beside decoding it, few enough that the ring stays small. The first segments of
// a batch are shorter, doubling from kFirstSegment, so that the cursor soon has its first features.
constexpr size_t kSegment = 8192;
constexpr size_t kFirstSegment = 1024;
constexpr size_t kSegmentFeatures = 256;
// Observations decoded ahead of the segment the cursor is in, at most: room for any segment, which holds
// fewer than kSegment observations before its last feature.
constexpr size_t kAhead = 3 * kSegment;
// Bounds kLongest to 16384. A segment larger than kAhead could not be claimed before the cursor
// had reached it, so items are expected to hold at most kLongest observations.
static_assert(kAhead >= kSegment + ObservationDecoder::kLongest);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Squeezes the NaNs out of coordinate in place and records where the kept values stood. From NaN,
// 1, 2, NaN, 5 it makes 1, 2, 5, the runs {1, 2} and {4, 1} (first, count), and returns 3.
size_t ObservationDecoder::KeepObserved(std::vector<double>& coordinate, std::vector<Run>& runs) {
    runs.clear();
    const size_t n = coordinate.size();
    bool gaps = false;
    for (const double c : coordinate) gaps |= c != c;  // most features have none: one pass that vectorises
    if (!gaps) {
        if (n != 0) runs.push_back({0, n});
        return n;
    }
    size_t kept = 0, k = 0;
    while (k < n) {
        while (k < n && std::isnan(coordinate[k])) ++k;
        const size_t first = k;
        while (k < n && !std::isnan(coordinate[k])) ++k;
        // Happens only when the array ends in NaNs; no empty run may be recorded.
        if (k == first) continue;
        // Until the first gap the values already stand in place. Later the target lies before the
        // source, which a forward copy of overlapping ranges needs.
        if (kept != first)
            std::copy(coordinate.begin() + first, coordinate.begin() + k, coordinate.begin() + kept);
        kept += k - first;
        runs.push_back({first, k - first});
    }
    coordinate.resize(kept);
    return kept;
}

ObservationDecoder::ObservationDecoder(const Variable& coordinate, const Variable* x, const Variable* y,
                                       const Variable* z, std::vector<const Variable*> observations) {
    // Fixes the order the blocks given to Start must follow: coordinate, then x, y and perhaps z,
    // then the observation variables. A trajectory without z has its first observation variable at
    // 3. Pointers are kept, so the variables must outlive the decoder.
    vars_.push_back(&coordinate);
    trajectory_ = x && y;
    if (trajectory_) {
        vars_.push_back(x);
        vars_.push_back(y);
        hasZ_ = z != nullptr;
        if (hasZ_) vars_.push_back(z);
    }
    firstObservation_ = vars_.size();
    vars_.insert(vars_.end(), observations.begin(), observations.end());
}

ObservationDecoder::~ObservationDecoder() {
    {
        // Set under the mutex, so that a thread about to sleep cannot miss the change; stopping_
        // also cuts short a segment being decoded.
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool ObservationDecoder::StartThreads() {
    // Threads outlive a batch, so a later Start only adds those that are lacking.
    while (threads_.size() < kThreads) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // those that started do the work
        }
    }
    return !threads_.empty();
}

bool ObservationDecoder::Start(std::vector<Item> items, std::vector<const VornNetCDFDSG::RawBlock*> blocks) {
    // The threads read items_, blocks_ and the segment tables without the lock, so none may be
    // busy while these are replaced.
    Stop();
    if (items.empty() || blocks.size() != vars_.size() || !StartThreads()) return false;
    items_ = std::move(items);
    blocks_ = std::move(blocks);
    CutSegments();
    slots_.resize(kSlots);
    pos_ = 0;
    segment_ = 0;
    readySegment_ = static_cast<size_t>(-1);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Zero means that the slot has not been filled in this batch, which Claimable expects for
        // the first kSlots segments.
        for (std::atomic<size_t>& r : ready_) r = 0;
        next_ = 0;
        consumed_ = 0;
        stopping_ = false;
        running_ = true;
    }
    changed_.notify_all();
    return true;
}

// Both tables have one entry more than there are segments. Items of 300, 800 and 100 observations
// give the starts 0, 2, 3 and the running totals 0, 1100, 1200: the second item reaches 1024, the
// third closes the batch.
void ObservationDecoder::CutSegments() {
    segmentStart_.assign(1, 0);
    segmentObs_.assign(1, 0);
    size_t observations = 0;
    for (size_t k = 0; k < items_.size(); ++k) {
        observations += items_[k].count;
        // The least size runs 1024, 2048, 4096, 8192 and stays there; the cap of 8 keeps the shift
        // within the width of the type.
        const size_t least =
            std::min(kSegment, kFirstSegment << std::min<size_t>(segmentStart_.size() - 1, 8));
        const bool full =
            observations - segmentObs_.back() >= least || k + 1 - segmentStart_.back() >= kSegmentFeatures;
        if (full || k + 1 == items_.size()) {
            segmentStart_.push_back(k + 1);
            segmentObs_.push_back(observations);
        }
    }
}

// Returns once no thread is decoding. waiting_ asks the threads to notify when they finish, which
// they otherwise do not.
void ObservationDecoder::Stop() {
    if (!running_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    running_ = false;
    stopping_ = true;
    waiting_ = true;
    changed_.wait(lock, [&] { return busy_ == 0; });
    waiting_ = false;
}

void ObservationDecoder::WakeThreads() {
    // Work counts itself as sleeping before it tests its condition, and Take moves consumed_
    // before it calls this; both orders are needed for skipping the lock here.
    if (sleeping_ == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
}

bool ObservationDecoder::Claimable(size_t s) const {
    const size_t consumed = consumed_;
    if (s + 1 >= segmentStart_.size() || s >= consumed + kSlots) return false;
    // The slot must be done with its previous segment. Were kSlots 4, segment 5 would wait until
    // slot 1 carries the mark 2, left by segment 1.
    if (ready_[s % kSlots] != (s >= kSlots ? s - kSlots + 1 : 0)) return false;
    // Counts from the end of the cursor's segment up to the end of s. The cursor's own segment is
    // exempt from the limit.
    return s <= consumed || segmentObs_[s + 1] - segmentObs_[consumed + 1] <= kAhead;
}

void ObservationDecoder::Work() {
    std::vector<Run> runs;
    std::vector<double> scratch;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++sleeping_;
        changed_.wait(lock, [&] { return quit_ || (running_ && Claimable(next_)); });
        --sleeping_;
        if (quit_) return;
        const size_t segment = next_++;
        ++busy_;
        lock.unlock();
        if (segment >= consumed_) DecodeSegment(segment, runs, scratch);  // else the cursor is past it
        // Marked even when decoding was skipped, or the segment kSlots further on could never be
        // claimed. It comes after decoding because Take reads the slot as soon as it sees the
        // mark.
        ready_[segment % kSlots] = segment + 1;
        lock.lock();
        --busy_;
        if (waiting_) changed_.notify_all();
    }
}

void ObservationDecoder::DecodeSegment(size_t segment, std::vector<Run>& runs, std::vector<double>& scratch) {
    std::vector<Decoded>& slot = slots_[segment % kSlots];
    const size_t first = segmentStart_[segment], end = segmentStart_[segment + 1];
    // Only grows, so that the buffers of earlier features are used again.
    if (slot.size() < end - first) slot.resize(end - first);
    // Checked between features, so that Stop waits for no more than the feature in hand.
    for (size_t k = first; k < end && !stopping_; ++k) DecodeOne(items_[k], slot[k - first], runs, scratch);
}

void ObservationDecoder::DecodeOne(const Item& item, Decoded& out, std::vector<Run>& runs,
                                   std::vector<double>& scratch) const {
    // An exception leaving a thread would end the process, so it is stored with the feature. The
    // other members may then be half filled.
    out.fault = nullptr;
    try {
        out.coordinate.resize(item.count);
        vars_[0]->DecodeDoubles(*blocks_[0], item.first, item.count, out.coordinate.data());
        // Must come before the other variables: its runs say which of their observations to
        // decode.
        const size_t kept = KeepObserved(out.coordinate, runs);
        if (trajectory_) Points(item, runs, out, scratch);
        out.arrays.resize(vars_.size() - firstObservation_);
        for (size_t v = firstObservation_; v < vars_.size(); ++v) {
            System::NcVariantArray& array = out.arrays[v - firstObservation_];
            vars_[v]->StartArray(*blocks_[v], kept, array);
            size_t at = 0;
            for (const Run& run : runs) {
                // With item.first 100 and the runs {1, 2} and {4, 1}, observations 101 and 102 go
                // to places 0 and 1, and 104 to place 2.
                vars_[v]->DecodeRun(*blocks_[v], item.first + run.first, run.count, array, at);
                at += run.count;
            }
            array.Recount();
        }
    } catch (...) {
        out.fault = std::current_exception();
    }
}

void ObservationDecoder::Points(const Item& item, const std::vector<Run>& runs, Decoded& out,
                                std::vector<double>& scratch) const {
    const size_t kept = out.coordinate.size();
    out.points.resize(kept);
    scratch.resize(kept);
    using Point = SpaceTime::WKSPointZT;
    double Point::*const axes[] = {&Point::X, &Point::Y, &Point::Z};
    for (size_t axis = 0; axis < 3; ++axis) {
        // Relies on the constructor having put x, y and z at 1, 2 and 3.
        const size_t v = 1 + axis;
        if (axis == 2 && !hasZ_) {
            std::fill(scratch.begin(), scratch.end(), kNaN);
        } else {
            size_t at = 0;
            for (const Run& run : runs) {
                vars_[v]->DecodeDoubles(*blocks_[v], item.first + run.first, run.count, scratch.data() + at);
                at += run.count;
            }
        }
        for (size_t k = 0; k < kept; ++k) out.points[k].*axes[axis] = scratch[k];
    }
    for (size_t k = 0; k < kept; ++k) out.points[k].T = out.coordinate[k];
}

void ObservationDecoder::DropLarge(Decoded& d) {
    // Swapping with an empty vector gives the memory back; clear would keep the capacity.
    if (d.coordinate.capacity() > kLongest) std::vector<double>().swap(d.coordinate);
    if (d.points.capacity() > kLongest) std::vector<SpaceTime::WKSPointZT>().swap(d.points);
    for (System::NcVariantArray& a : d.arrays) {
        if (a.Capacity() > kLongest) a = System::NcVariantArray();
    }
}

// Moves forward only, so items must be sorted by feature and i must not go back. The result stays
// valid until the cursor enters a later segment, whose slot claims may overwrite it.
ObservationDecoder::Decoded* ObservationDecoder::Take(size_t i) {
    if (!running_) return nullptr;
    while (pos_ < items_.size() && items_[pos_].feature < i) ++pos_;
    if (pos_ == items_.size() || items_[pos_].feature != i) return nullptr;
    while (segmentStart_[segment_ + 1] <= pos_) ++segment_;
    if (segment_ != readySegment_) {
        // Moving consumed_ frees the slots behind the cursor and widens the range Claimable
        // allows, hence the wake-up.
        if (segment_ > consumed_) {
            consumed_ = segment_;
            WakeThreads();
        }
        // Not decoded yet: decoded where it is taken rather than waited for, so that the cursor is never
        // slower than on its own.
        if (ready_[segment_ % kSlots] != segment_ + 1) return nullptr;
        readySegment_ = segment_;
    }
    Decoded* d = &slots_[segment_ % kSlots][pos_ - segmentStart_[segment_]];
    ++pos_;
    return d;
}

}  // namespace VornDSG
