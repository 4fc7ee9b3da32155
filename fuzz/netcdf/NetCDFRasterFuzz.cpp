// libFuzzer target of the NetCDF raster data source: every input is a NetCDF file, opened as a workspace
// whose dimensions and coordinate values are read, and whose first variables of two dimensions or more
// are made raster datasets (the last two dimensions as x and y, the one before them as band) whose size,
// georeference, spatial reference and no-data value are asked for and whose corner blocks are read. Every
// operation must answer with an HRESULT: any other outcome is a finding.
//
// Build (clang, from the repository root):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
//     -DNCGP_BUILD_FUZZ=ON
//   ninja -C build-fuzz netcdf_raster_fuzz netcdf_fixtures layer_tools_fixtures
// Run with the test fixtures as seeds (new inputs go to the first folder):
//   mkdir -p /tmp/netcdf-corpus && build-fuzz/bin/netcdf_raster_fuzz -max_total_time=600 -timeout=20 \
//     -rss_limit_mb=2048 -detect_leaks=0 /tmp/netcdf-corpus build-fuzz/tests/netcdf/data \
//     build-fuzz/tests/layer_tools/data
// Reproduce a finding: build-fuzz/bin/netcdf_raster_fuzz crash-<hash>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzScratchFile.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/DatasetCreator.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/netcdf/INetCDFWorkspace.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/netcdf/IStringArray.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/Variant.h"

namespace {

constexpr LONG kVariablesTried = 4;
constexpr LONG kValuesRead = 64;
// A value list holds every value of its dimension: a few bytes of header can declare a dimension of billions
// of indexes, whose list the helper builds as asked. The fuzzer asks for the lists of smaller ones.
constexpr LONG kValuesListed = 1 << 16;
constexpr LONG kBlockSide = 32;

std::vector<BString> Texts(IStringArray* array) {
    std::vector<BString> out;
    LONG n = 0;
    if (array == nullptr || FAILED(array->GetCount(&n))) return out;
    for (LONG i = 0; i < n; ++i) {
        BString text;
        if (SUCCEEDED(array->GetElement(i, &text))) out.push_back(text);
    }
    return out;
}

// Every dimension's type, coordinate variable, value list and first values.
void ReadDimensions(INetCDFWorkspace* workspace, INetCDFHelper* helper) {
    ComPtr<IStringArray> names;
    if (FAILED(workspace->GetDimensions(names.Put()))) return;
    for (const BString& name : Texts(names.Get())) {
        LONG size = 0, type = 0;
        const bool sized = SUCCEEDED(workspace->GetDimensionSize(name, &size));  // fails beyond LONG
        workspace->GetDimensionType(name, &type);
        BString coordinate, values, units, list, shown;
        workspace->GetCoordinateVariable(name, &coordinate);
        if (sized && size <= kValuesListed) {
            helper->GetDimensionValueList(workspace, name, BString(u";"), &values, &units);
            helper->ListDimensionValues(workspace, name, BString(u";"), VARIANT_FALSE, BString(u""), &list,
                                        &shown);
        }
        double low = 0, high = 0;
        helper->GetCoordinateRange(workspace, name, &low, &high);
        for (LONG i = 0; i < std::min(size, kValuesRead); ++i) {
            Variant value;
            if (FAILED(workspace->GetDimensionValue(name, i, value.Put()))) continue;
            LONG index = -1;
            workspace->GetDimensionIndex(name, value.Get(), &index);
        }
    }
}

// The raster's facts and the blocks at its two opposite corners of its first and last band.
void ReadRaster(IRasterDatasetA* raster) {
    LONG columns = 0, rows = 0, bands = 0, type = 0;
    if (FAILED(raster->GetSize(&columns, &rows, &bands))) return;
    raster->GetPixelType(&type);
    double noData = 0, transform[6] = {};
    raster->GetNoDataValue(&noData);
    raster->GetGeoTransform(transform);
    BString wkt;
    raster->GetSpatialReference(&wkt);
    const LONG width = std::min(columns, kBlockSide), height = std::min(rows, kBlockSide);
    std::vector<double> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    const auto bytes = static_cast<ULONG>(pixels.size() * sizeof(double));
    for (LONG band : {LONG{0}, bands - 1}) {
        raster->ReadBlock(band, 0, 0, width, height, RasterPixelFloat64, pixels.data(), bytes);
        raster->ReadBlock(band, columns - width, rows - height, width, height, RasterPixelFloat64,
                          pixels.data(), bytes);
    }
}

void MakeRaster(INetCDFWorkspace* workspace, const BString& variable, const std::vector<BString>& dims) {
    ComPtr<ILayerDefinition> definition;
    if (FAILED(AfCreateInstance(CLSID_NetCDFRasterLayerDefinition, definition.Put()))) return;
    auto dataset = ComPtr<IDataset>::QueryFrom(workspace);
    ComPtr<IName> name;
    if (!dataset || FAILED(dataset->GetNameObject(name.Put()))) return;
    if (FAILED(definition->SetDataSource(name.Get()))) return;
    auto settings = ComPtr<INetCDFRasterSettings>::QueryFrom(definition);
    const size_t n = dims.size();
    settings->SetVariable(variable);
    settings->SetXDimension(dims[n - 1]);
    settings->SetYDimension(dims[n - 2]);
    settings->SetBandDimension(n > 2 ? dims[n - 3] : BString(u""));
    auto creator = ComPtr<IDatasetCreator>::QueryFrom(workspace);
    ComPtr<IDataset> made;
    if (!creator || FAILED(creator->CreateDataset(BString(u"fuzz"), definition.Get(), made.Put()))) return;
    if (auto raster = ComPtr<IRasterDatasetA>::QueryFrom(made)) ReadRaster(raster.Get());
}

void ReadWorkspace(INetCDFWorkspace* workspace, INetCDFHelper* helper) {
    ReadDimensions(workspace, helper);
    ComPtr<IStringArray> variables;
    if (FAILED(workspace->GetVariables(variables.Put()))) return;
    LONG tried = 0;
    for (const BString& variable : Texts(variables.Get())) {
        ComPtr<IStringArray> names;
        if (FAILED(workspace->GetVariableDimensions(variable, names.Put()))) continue;
        const std::vector<BString> dims = Texts(names.Get());
        if (dims.size() < 2) continue;
        MakeRaster(workspace, variable, dims);
        if (++tried == kVariablesTried) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzScratchFile input("netcdf-fuzz", ".nc");
    const std::string path = input.Write(data, size).string();
    ComPtr<INetCDFWorkspaceFactory> factory;
    ComPtr<INetCDFHelper> helper;
    if (FAILED(AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put())) ||
        FAILED(AfCreateInstance(CLSID_NetCDFHelper, helper.Put())))
        __builtin_trap();
    ComPtr<IUnknown> object;
    if (FAILED(factory->Open(BString::FromUtf8(path), 0, object.Put()))) return 0;
    if (auto workspace = ComPtr<INetCDFWorkspace>::QueryFrom(object))
        ReadWorkspace(workspace.Get(), helper.Get());
    return 0;
}
