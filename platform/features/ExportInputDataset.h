#pragma once
// The dataset object of an export input: a raster, a raster catalog or a table read through GDAL. It answers
// IDataset and IExportInput; the NetCDF exporter reaches the input itself through RasterOf, CatalogOf and
// TableOf.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/features/IExportInput.h"
#include "platform/features/RasterCatalogInput.h"
#include "platform/features/RasterInput.h"
#include "platform/features/TableInput.h"
#include "platform/gp/IDataset.h"

class ExportInputDataset final : public ComObject<ExportInputDataset, IDataset, IExportInput> {
  public:
    using Input =
        std::variant<std::unique_ptr<features::RasterInput>, std::unique_ptr<features::RasterCatalogInput>,
                     std::unique_ptr<features::TableInput>>;
    explicit ExportInputDataset(Input input) : input_(std::move(input)) {}

    // The input behind an object of this class; null for any other object or another kind of input.
    static features::RasterInput* RasterOf(IUnknown* object);
    static features::RasterCatalogInput* CatalogOf(IUnknown* object);
    static features::TableInput* TableOf(IUnknown* object);
    // The fields recorded for a role (AddSourceField); empty for any other object.
    static std::vector<std::string> SourceFields(IUnknown* object, LONG role);

    // IDataset
    HRESULT GetName(BSTR* name) override;
    HRESULT GetNameObject(IName** name) override;
    HRESULT GetWorkspace(IUnknown** workspace) override;
    HRESULT GetCategory(LONG* category) override;
    HRESULT GetCatalogPath(BSTR* path) override;

    // IExportInput
    HRESULT GetDatasetType(LONG* type) override;
    HRESULT GetBandCount(LONG* count) override;
    HRESULT IsGeographic(VARIANT_BOOL* geographic) override;
    HRESULT AddSourceField(LONG role, const OLECHAR* field) override;
    HRESULT GetFieldCount(LONG* count) override;
    HRESULT GetField(LONG index, BSTR* name, LONG* type) override;
    HRESULT GetObjectIdField(BSTR* name) override;
    HRESULT GetPointFlags(VARIANT_BOOL* hasZ, VARIANT_BOOL* hasM) override;
    HRESULT GetCoordinateUnits(BSTR* units) override;

  private:
    static ExportInputDataset* Own(IUnknown* object);
    const std::string& Path() const;
    const std::vector<features::TableInputField>* Fields() const;

    Input input_;
    std::vector<std::string> sourceFields_[2];
};
