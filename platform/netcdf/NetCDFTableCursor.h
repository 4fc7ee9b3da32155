#pragma once
// A cursor over the rows of a NetCDF table or feature class (NetCDFTableDataset). Each NextBlock reads every
// variable of the layout once, with one nc_get_vara over the block's hyperslab, and turns the raw values into
// field values: fill values, missing values and values outside the valid range become nulls, packed values
// are unpacked, character arrays and strings become texts.

#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/ITable.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/netcdf/NcFile.h"
#include "platform/netcdf/PointTableLayout.h"

class NetCDFTableCursor final : public ComObject<NetCDFTableCursor, ICursor> {
  public:
    NetCDFTableCursor(std::shared_ptr<NcFile> file, std::shared_ptr<const PointTableLayout> layout,
                      size_t blockRows, ITrackCancel* trackCancel);

    HRESULT NextBlock(LONG* rows) override;
    HRESULT GetFirstRow(long long* row) override;
    HRESULT GetValue(LONG field, LONG row, VARIANT* value) override;
    HRESULT GetDoubles(LONG field, double* values, LONG count) override;
    HRESULT GetPoint(LONG row, double* x, double* y, double* z, double* m) override;

  private:
    // One variable's values of the block, one entry per row.
    struct Column {
        std::vector<double> numbers;  // every numeric variable; NaN for nulls
        std::vector<long long> signed64;
        std::vector<unsigned long long> unsigned64;
        std::vector<unsigned char> nulls;  // 64-bit integers only
        std::vector<std::string> texts;
        // The block's raw values as read, kept from block to block so that reads reuse the memory.
        std::vector<unsigned char> raw;
    };

    void ReadBlock();
    void ReadSource(const PointTableLayout::Source& source, Column* column) const;
    template <typename T>
    void DecodeNumbers(const PointTableLayout::Source& source, const T* raw,
                       const std::vector<size_t>& offsets, Column* column) const;
    // The index along the row dimension `axis` of row `row` of the block.
    size_t AxisIndex(int axis, size_t row) const;
    double CoordinateNumber(const PointTableLayout::Field& field, size_t row) const;
    bool ValidCell(LONG field, LONG row) const;

    std::shared_ptr<NcFile> file_;
    std::shared_ptr<const PointTableLayout> layout_;
    size_t blockRows_;
    ComPtr<ITrackCancel> trackCancel_;
    unsigned long long next_ = 0;
    PointTableLayout::Block block_;
    std::vector<size_t> innerRows_;
    std::vector<Column> columns_;
};
