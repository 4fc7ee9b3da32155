#pragma once
// The data type of one simple kind (string, file, folder, boolean, long, double, date, workspace, extent,
// feature class, table, raster layer, layer, table view, feature layer, raster dataset).

#include "platform/gp/GPDataTypeBase.h"
#include "platform/gp/GPKinds.h"

class GPDataType final : public GPDataTypeBase<GPDataType> {
  public:
    explicit GPDataType(GPKind kind) : kind_(kind) {}
    HRESULT Clone(IClone** copy) override;
    GPKind Kind() const { return kind_; }

  protected:
    std::u16string Name() const override { return GPKinds::Info(kind_).name; }
    HRESULT MakeEmptyValue(IGPValue** value) const override;
    bool Accepts(IGPValue* value, std::u16string* problem) const override;

  private:
    GPKind kind_;
};
