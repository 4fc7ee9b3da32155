#pragma once
// One dimension of an open data set, handed out by INetCDFExporter::GetDimension.

#include <memory>

#include "platform/com/ComObject.h"
#include "platform/netcdf/INetCDFDimension.h"
#include "platform/netcdf/NcFile.h"

class DimensionValues;

class NetCDFDimension final : public ComObject<NetCDFDimension, INetCDFDimension> {
  public:
    NetCDFDimension(std::shared_ptr<NcFile> file, int dim) : file_(std::move(file)), dim_(dim) {}

    // The values of a dimension object of this library; null for any other object.
    static const DimensionValues* ValuesOf(IUnknown* dimension);

    HRESULT GetName(BSTR* name) override;
    HRESULT GetSize(LONG* size) override;
    HRESULT GetType(LONG* type) override;
    HRESULT GetValueText(LONG index, BSTR* text) override;
    HRESULT FindValue(VARIANT value, LONG* index) override;

  private:
    const DimensionValues& Values() const { return file_->Coordinates(dim_); }

    std::shared_ptr<NcFile> file_;
    int dim_;
};
