#pragma once
// Bulk writing of one output for one writer run: rows go in transactions of `rows`, and the output is in
// load-only mode, its indexes built once when the scope ends.

#include "platform/features/FeatureClass.h"

class BulkWriteScope {
  public:
    BulkWriteScope(features::FeatureClass* output, int rows) : output_(output) {
        if (output_ == nullptr) return;
        output_->SetBulkWriteBatch(rows);
        output_->SetLoadOnlyMode(true);
    }
    // Ends bulk writing without building indexes: an output whose writer did not finish is removed.
    ~BulkWriteScope() {
        if (output_ != nullptr) output_->SetBulkWriteBatch(0);
    }
    BulkWriteScope(const BulkWriteScope&) = delete;
    BulkWriteScope& operator=(const BulkWriteScope&) = delete;

    // The writer's last step: load-only mode ends and the indexes are built (throws when they cannot be).
    void Finish() {
        if (output_ != nullptr) output_->SetLoadOnlyMode(false);
    }

  private:
    features::FeatureClass* output_;
};
