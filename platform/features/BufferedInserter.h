#pragma once
// Inserts rows into a feature class or table, in transactions of the class's bulk-write batch where the
// format has transactions (GeoPackage, memory), so that GDAL writes many rows per commit. Flush commits what
// is pending; a flush or insert that fails throws a FeatureError naming the output.

#include <cstdint>

class GDALDataset;

namespace features {

class FeatureClass;
class FeatureBuffer;

class BufferedInserter {
  public:
    explicit BufferedInserter(FeatureClass& owner);
    // Commits what is pending; a failure there is lost, so writers Flush before they finish.
    ~BufferedInserter();
    BufferedInserter(const BufferedInserter&) = delete;
    BufferedInserter& operator=(const BufferedInserter&) = delete;

    // The new row's identifier.
    int64_t Insert(FeatureBuffer& buffer);
    void Flush();
    int64_t Inserted() const { return inserted_; }

  private:
    void Begin();

    FeatureClass& owner_;
    GDALDataset* dataset_;
    bool transactions_ = false;
    bool open_ = false;
    int pending_ = 0;
    int64_t inserted_ = 0;
};

}  // namespace features
