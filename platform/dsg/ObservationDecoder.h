#pragma once
// Decodes the observations of the features of one batch ahead of the cursor, on threads of its own, so that
// the cursor mostly hands out values that are ready. The features are cut into segments of a few thousand
// observations; each thread takes the next segment and decodes it into a slot of a small ring, and the
// cursor takes each feature's values from its slot (swapping storage with its record), which frees the slot
// for a segment further on once the cursor has moved past it. A feature whose segment is not decoded yet
// when the cursor reaches it is the cursor's to decode, so that the cursor never waits for the threads. The
// values it decodes from are those a batch holds (a block per variable, each feature's observations from an
// element on): they must stay as they are from Start until Stop.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dsg/NcFile.h"
#include "platform/dsg/NcVariant.h"
#include "platform/dsg/SpaceTimeGeometry.h"
#include "platform/dsg/Variable.h"

namespace VornDSG {

class ObservationDecoder {
  public:
    // Slots [first, first + count) of a feature that hold observations.
    struct Run {
        size_t first;
        size_t count;
    };
    // Keeps the values of coordinate that are observations (not NaN), in order, and returns how many; runs
    // are the slots they came from. A slot is an observation exactly when its observation coordinate has a
    // value: a missing one marks a void in the file's storage (an incomplete array's padding, an unused slot
    // of a shared time axis or a ragged array).
    static size_t KeepObserved(std::vector<double>& coordinate, std::vector<Run>& runs);

    // One feature's values, decoded.
    struct Decoded {
        std::vector<double> coordinate;              // at the observations
        std::vector<SpaceTime::WKSPointZT> points;   // a trajectory's
        std::vector<System::NcVariantArray> arrays;  // one per observation variable
        std::exception_ptr fault;                    // what decoding it threw
    };

    // The variables decoded for each feature: the observation coordinate, a trajectory's x, y and z (null
    // for other features, z null where there is none), then the observation variables.
    ObservationDecoder(const Variable& coordinate, const Variable* x, const Variable* y, const Variable* z,
                       std::vector<const Variable*> observations);
    // Stops and joins the threads.
    ~ObservationDecoder();
    ObservationDecoder(const ObservationDecoder&) = delete;
    ObservationDecoder& operator=(const ObservationDecoder&) = delete;

    // A feature to decode: its observations are elements [first, first + count) of every block.
    struct Item {
        size_t feature;
        size_t first;
        size_t count;
    };
    // Starts decoding the features of items (ascending) from blocks, one per variable in the order given to
    // the constructor. False, having started nothing, when no thread could be started.
    bool Start(std::vector<Item> items, std::vector<const VornNetCDFDSG::RawBlock*> blocks);
    // The values of feature i where they are decoded; null, for the caller to decode them itself, where they
    // are not yet (or i is not among the items, or nothing is started). Features are taken in ascending
    // order: those of the items before i are passed over. The values are the caller's to take until the
    // next Take or Stop.
    Decoded* Take(size_t i);
    // Waits until no thread reads the blocks any more; the items not yet taken are dropped.
    void Stop();
    bool Running() const { return running_; }
    // Drops the storage the cursor gave back in place of the values it took where it is larger than the
    // longest feature's, so that a long feature's storage does not go round the ring.
    static void DropLarge(Decoded& d);
    // Observations of the longest feature given to decode: a longer one is decoded where it is taken, so
    // that its values are held once, while the threads go on with the features after it.
    static constexpr size_t kLongest = size_t{1} << 14;

  private:
    // Cuts items_ into segments.
    void CutSegments();
    void Work();
    void DecodeSegment(size_t segment, std::vector<Run>& runs, std::vector<double>& scratch);
    void DecodeOne(const Item& item, Decoded& out, std::vector<Run>& runs,
                   std::vector<double>& scratch) const;
    // A trajectory's points at the observations (out.coordinate holds their times).
    void Points(const Item& item, const std::vector<Run>& runs, Decoded& out,
                std::vector<double>& scratch) const;
    // Wakes the threads where one sleeps.
    void WakeThreads();
    // Whether a thread may decode segment s now: its slot is free (the cursor is past the segment it held,
    // which is decoded) and what is decoded ahead of the cursor stays small.
    bool Claimable(size_t s) const;
    bool StartThreads();

    std::vector<const Variable*> vars_;  // coordinate, x, y, z (where given), observations
    bool trajectory_ = false;
    bool hasZ_ = false;
    size_t firstObservation_ = 1;  // in vars_

    static constexpr size_t kSlots = 4;

    std::vector<Item> items_;
    std::vector<const VornNetCDFDSG::RawBlock*> blocks_;
    std::vector<size_t> segmentStart_;  // segment s: items [segmentStart_[s], segmentStart_[s + 1])
    std::vector<size_t> segmentObs_;    // observations before segment s
    std::vector<std::vector<Decoded>> slots_;

    // The cursor's side: the next item and its segment, and the segment known to be decoded.
    size_t pos_ = 0;
    size_t segment_ = 0;
    size_t readySegment_ = static_cast<size_t>(-1);
    bool running_ = false;

    // The threads claim segments in order under the mutex; the cursor and the threads tell each other of
    // progress through the atomics, and the cursor wakes the threads only where one sleeps (each announces
    // its sleep before it checks for the last time, so that no wake is lost).
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t next_ = 0;  // the next segment to take
    size_t busy_ = 0;  // threads decoding
    bool quit_ = false;
    std::atomic<size_t> ready_[kSlots] = {};  // per slot, 1 + the segment decoded into it (0: none)
    std::atomic<size_t> consumed_ = 0;        // segments the cursor has moved past
    std::atomic<size_t> sleeping_ = 0;        // threads waiting for a segment
    std::atomic<bool> waiting_ = false;       // the cursor waits for a stop
    std::atomic<bool> stopping_ = false;      // read by the threads between features
    std::vector<std::thread> threads_;
};

}  // namespace VornDSG
