/*
 * Creates rows in an OGR layer one at a time, counts them, and has the workspace commit after each
 * full batch, on Flush, or at destruction.
 */
#include "platform/features/BufferedInserter.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/features/FeatureBuffer.h"
#include "platform/features/FeatureClass.h"
#include "platform/features/FeatureError.h"
#include "platform/features/FeatureWorkspace.h"

namespace features {

namespace {
// Rows per transaction outside bulk writing.
constexpr int kDefaultBatch = 1000;
}  // namespace

BufferedInserter::BufferedInserter(FeatureClass& owner)
    : owner_(owner), dataset_(owner.Workspace()->Dataset()) {
    // Only real transactions: the emulated ones of some drivers copy the whole dataset.
    transactions_ = dataset_->TestCapability(ODsCTransactions) != 0;
}

// An exception leaving a destructor would end the program, so a failed commit is swallowed here.
BufferedInserter::~BufferedInserter() {
    if (!open_) return;
    try {
        owner_.Workspace()->CommitTransaction(owner_.Path());
    } catch (...) {
    }
}

void BufferedInserter::Begin() {
    if (!transactions_) return;
    owner_.Workspace()->BeginTransaction(owner_.Path());
    open_ = true;
}

int64_t BufferedInserter::Insert(FeatureBuffer& buffer) {
    Begin();
    OGRFeature* feature = buffer.Ogr();
    // CreateFeature stores the new identifier in the feature; a reused buffer would otherwise ask
    // for the previous row's identifier again.
    feature->SetFID(OGRNullFID);
    CPLErrorReset();
    if (owner_.Layer()->CreateFeature(feature) != OGRERR_NONE)
        ThrowGdalError("a row cannot be written to " + owner_.Path());
    ++inserted_;
    const int batch = owner_.BulkWriteBatch() > 0 ? owner_.BulkWriteBatch() : kDefaultBatch;
    if (++pending_ >= batch) Flush();
    return feature->GetFID();
}

void BufferedInserter::Flush() {
    pending_ = 0;
    if (!open_) return;
    // Cleared before the commit, so that the destructor does not try again after a commit that
    // threw.
    open_ = false;
    owner_.Workspace()->CommitTransaction(owner_.Path());
}

}  // namespace features
