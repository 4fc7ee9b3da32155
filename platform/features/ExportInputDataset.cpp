/*
 * Answers COM queries about one export input, held in input_ as a raster (alternative 0), a raster
 * catalog (1) or a table (2). The static functions lead from an IUnknown back to the C++ object
 * and its input, while the interface methods check their out pointers and report through an
 * HRESULT. Alternatives are picked by number throughout, so reordering the variant would change
 * what each method answers.
 */
#include "platform/features/ExportInputDataset.h"

#include <filesystem>

#include "platform/com/ComPtr.h"
#include "platform/runtime/BString.h"

// Gives null for an object that lacks the interface or implements it with another class. The
// pointer comes without a reference for the caller, who must keep object alive while using it.
ExportInputDataset* ExportInputDataset::Own(IUnknown* object) {
    auto dataset = ComPtr<IExportInput>::QueryFrom(object);
    return dynamic_cast<ExportInputDataset*>(dataset.Get());
}

// Null means either a foreign object or an input of another kind. The input stays owned by the
// dataset; CatalogOf and TableOf follow the same pattern.
features::RasterInput* ExportInputDataset::RasterOf(IUnknown* object) {
    ExportInputDataset* own = Own(object);
    auto* input = own ? std::get_if<0>(&own->input_) : nullptr;
    return input ? input->get() : nullptr;
}

features::RasterCatalogInput* ExportInputDataset::CatalogOf(IUnknown* object) {
    ExportInputDataset* own = Own(object);
    auto* input = own ? std::get_if<1>(&own->input_) : nullptr;
    return input ? input->get() : nullptr;
}

features::TableInput* ExportInputDataset::TableOf(IUnknown* object) {
    ExportInputDataset* own = Own(object);
    auto* input = own ? std::get_if<2>(&own->input_) : nullptr;
    return input ? input->get() : nullptr;
}

// The lambda's explicit return type matters: a deduced one would copy the string, and the function
// would return a reference to a temporary.
const std::string& ExportInputDataset::Path() const {
    return std::visit([](const auto& input) -> const std::string& { return input->Path(); }, input_);
}

// The last component of the path with its extension, so /data/temp.nc gives temp.nc. As usual in
// COM, the caller frees the returned string.
HRESULT ExportInputDataset::GetName(BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = BString::FromUtf8(std::filesystem::path(Path()).filename().string()).Detach();
    return S_OK;
}

// The input is opened by path each time; there is no name object to open it from.
HRESULT ExportInputDataset::GetNameObject(IName** name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    return E_NOTIMPL;
}

HRESULT ExportInputDataset::GetWorkspace(IUnknown** workspace) {
    if (workspace == nullptr) return E_POINTER;
    *workspace = nullptr;
    return E_NOTIMPL;
}

HRESULT ExportInputDataset::GetCategory(LONG* category) {
    if (category == nullptr) return E_POINTER;
    // Rasters and catalogs share one category; GetDatasetType tells them apart.
    if (std::holds_alternative<std::unique_ptr<features::TableInput>>(input_))
        *category = std::get<2>(input_)->HasGeometry() ? GPDatasetFeatureClass : GPDatasetTable;
    else
        *category = GPDatasetRaster;
    return S_OK;
}

HRESULT ExportInputDataset::GetCatalogPath(BSTR* path) {
    if (path == nullptr) return E_POINTER;
    *path = BString::FromUtf8(Path()).Detach();
    return S_OK;
}

HRESULT ExportInputDataset::GetDatasetType(LONG* type) {
    if (type == nullptr) return E_POINTER;
    switch (input_.index()) {
        case 0:
            *type = std::get<0>(input_)->IsSingleBand() ? ExportInputRasterBand : ExportInputRasterDataset;
            break;
        case 1:
            *type = ExportInputRasterCatalog;
            break;
        default:
            *type = std::get<2>(input_)->HasGeometry() ? ExportInputFeatureClass : ExportInputTable;
            break;
    }
    return S_OK;
}

HRESULT ExportInputDataset::GetBandCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    try {
        if (auto* raster = std::get_if<0>(&input_)) *count = (*raster)->BandCount();
        // The first raster speaks for the whole catalog. A table has no bands and keeps the 0 set
        // above.
        if (auto* catalog = std::get_if<1>(&input_)) *count = (*catalog)->OpenRaster(0)->BandCount();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// An input without a grid mapping answers false with S_OK, just like a projected one, so false
// does not prove that the coordinates are projected.
HRESULT ExportInputDataset::IsGeographic(VARIANT_BOOL* geographic) {
    if (geographic == nullptr) return E_POINTER;
    *geographic = VARIANT_FALSE;
    try {
        std::optional<features::RasterInputGridMapping> mapping;
        if (auto* raster = std::get_if<0>(&input_)) mapping = (*raster)->GridMapping();
        if (auto* catalog = std::get_if<1>(&input_)) mapping = (*catalog)->OpenRaster(0)->GridMapping();
        if (auto* table = std::get_if<2>(&input_)) mapping = (*table)->GridMapping();
        if (mapping && mapping->geographic) *geographic = VARIANT_TRUE;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// Returns a copy, empty for a foreign object or a role other than 0 and 1.
std::vector<std::string> ExportInputDataset::SourceFields(IUnknown* object, LONG role) {
    ExportInputDataset* own = Own(object);
    if (own == nullptr || role < 0 || role > 1) return {};
    return own->sourceFields_[role];
}

HRESULT ExportInputDataset::AddSourceField(LONG role, const OLECHAR* field) {
    if (role < 0 || role > 1) return E_INVALIDARG;
    try {
        // A null field is kept as an empty string, so later entries of the role keep their
        // positions.
        sourceFields_[role].push_back(field != nullptr ? BString(field).Utf8() : std::string());
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Points into the input and lives no longer than it. Null stands for a raster, which GetFieldCount
// reports as 0 fields and GetField rejects.
const std::vector<features::TableInputField>* ExportInputDataset::Fields() const {
    if (auto* table = std::get_if<2>(&input_)) return &(*table)->Fields();
    if (auto* catalog = std::get_if<1>(&input_)) return &(*catalog)->Fields();
    return nullptr;
}

HRESULT ExportInputDataset::GetFieldCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    const auto* fields = Fields();
    *count = fields ? static_cast<LONG>(fields->size()) : 0;
    return S_OK;
}

HRESULT ExportInputDataset::GetField(LONG index, BSTR* name, LONG* type) {
    if (name == nullptr || type == nullptr) return E_POINTER;
    *name = nullptr;
    const auto* fields = Fields();
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (fields == nullptr || index < 0 || static_cast<std::size_t>(index) >= fields->size())
        return E_INVALIDARG;
    const features::TableInputField& field = (*fields)[static_cast<std::size_t>(index)];
    // Indexed by the field's kind, so a new kind needs its entry here at the matching position.
    static constexpr LONG kTypes[] = {1, 13, 3, 4, 5};  // in the order of TableFieldKind
    *type = kTypes[static_cast<int>(field.kind)];
    *name = BString::FromUtf8(field.name).Detach();
    return S_OK;
}

// An input that is not a table yields an empty string and S_OK, not an error.
HRESULT ExportInputDataset::GetObjectIdField(BSTR* name) {
    if (name == nullptr) return E_POINTER;
    auto* table = std::get_if<2>(&input_);
    *name = BString::FromUtf8(table ? (*table)->ObjectIdField() : std::string()).Detach();
    return S_OK;
}

HRESULT ExportInputDataset::GetPointFlags(VARIANT_BOOL* hasZ, VARIANT_BOOL* hasM) {
    if (hasZ == nullptr || hasM == nullptr) return E_POINTER;
    auto* table = std::get_if<2>(&input_);
    *hasZ = table && (*table)->HasZ() ? VARIANT_TRUE : VARIANT_FALSE;
    *hasM = table && (*table)->HasM() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ExportInputDataset::GetCoordinateUnits(BSTR* units) {
    if (units == nullptr) return E_POINTER;
    // Stays empty when the input is no table or has no grid mapping; the caller still gets S_OK.
    std::string text;
    if (auto* table = std::get_if<2>(&input_); table && (*table)->GridMapping())
        text = (*table)->GridMapping()->geographic ? "degrees" : (*table)->GridMapping()->linearUnits;
    *units = BString::FromUtf8(text).Detach();
    return S_OK;
}
