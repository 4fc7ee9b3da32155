#pragma once
// A multidimensional raster read through GDAL: one 2-D slice of a variable (one position on each dimension
// besides x and y) as a one-band raster dataset, with the dimension information of the variable, the making
// of datasets over other slices, and the connection record a map document keeps of it.

#include <memory>
#include <vector>

#include "platform/carto/IDimensionInfo.h"
#include "platform/carto/IRasterSource.h"
#include "platform/com/ComObject.h"
#include "platform/features/MultidimensionalArray.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IRasterDataset.h"

namespace features {

class MultidimensionalRaster final
    : public ComObject<MultidimensionalRaster, IRasterDatasetA, IRasterDatasetKind, IRasterProvider, IRaster,
                       IRaster2, IDataset, IDimensionInfo, IMultidimensionalSlices, IRasterSourceRecord> {
  public:
    // positions: one per dimension of array->Others(), each within its dimension.
    static HRESULT Make(std::shared_ptr<const MultidimensionalArray> array,
                        std::vector<std::size_t> positions, IDataset** dataset);

    // IRasterDatasetA
    HRESULT GetSize(LONG* columns, LONG* rows, LONG* bands) override;
    HRESULT GetPixelType(LONG* type) override;
    HRESULT GetNoDataValue(double* value) override;
    HRESULT GetGeoTransform(double transform[6]) override;
    HRESULT GetSpatialReference(BSTR* wkt) override;
    HRESULT ReadBlock(LONG band, LONG column, LONG row, LONG width, LONG height, LONG type, void* buffer,
                      ULONG bufferBytes) override;
    // IRasterDatasetKind
    HRESULT GetKind(LONG* kind) override;
    // IRasterProvider
    HRESULT GetRaster(IRaster** raster) override;
    // IRaster, IRaster2
    HRESULT GetRasterDataset(IRasterDatasetA** dataset) override;
    HRESULT GetRasterDataset(IUnknown** dataset) override;
    // IDataset
    HRESULT GetName(BSTR* name) override;
    HRESULT GetNameObject(IName** name) override;
    HRESULT GetWorkspace(IUnknown** workspace) override;
    HRESULT GetCategory(LONG* category) override;
    HRESULT GetCatalogPath(BSTR* path) override;
    // IDimensionInfo
    HRESULT GetDimensionCount(LONG* count) override;
    HRESULT GetDimensionName(LONG index, BSTR* name) override;
    HRESULT FindDimension(const OLECHAR* name, BSTR* spelled) override;
    HRESULT GetSlices(const OLECHAR* dimension, VARIANT* starts, VARIANT* ends) override;
    HRESULT ValueToText(const OLECHAR* dimension, double value, BSTR* text) override;
    HRESULT TextToValue(const OLECHAR* dimension, const OLECHAR* text, double* value) override;
    HRESULT GetStandardTimeDimension(BSTR* name) override;
    HRESULT GetSelectedSlice(const OLECHAR* dimension, LONG* index) override;
    // IMultidimensionalSlices
    HRESULT SelectSlices(IUnknown* filters, IUnknown* timeDefinition, IDataset** dataset) override;
    // IRasterSourceRecord
    HRESULT GetRecordText(BSTR* json) override;

  private:
    const MultidimensionalDimension* Dimension(const OLECHAR* name, std::size_t* at = nullptr) const;

    std::shared_ptr<const MultidimensionalArray> array_;
    std::vector<std::size_t> positions_;
};

// The position of the slice [start, end] along the dimension; none when no slice matches exactly.
std::optional<std::size_t> FindSlice(const MultidimensionalDimension& dimension, double start, double end);
// The text of a value along the dimension, and the value of a text (none when it is neither a date on a
// time dimension nor a number on another).
std::u16string DimensionValueText(const MultidimensionalDimension& dimension, double value);
std::optional<double> DimensionTextValue(const MultidimensionalDimension& dimension,
                                         std::u16string_view text);

}  // namespace features
