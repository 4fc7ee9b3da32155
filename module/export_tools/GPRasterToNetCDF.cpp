/*
 * Exports a raster to NetCDF and checks the tool's parameters beforehand. Validate passes
 * ValidateParameters to the shared export frame; that method opens the input, syncs the names
 * derived from it into the values, and then checks them. Execute starts the dialog and calls Run,
 * which opens the input again and reads every setting from the values. The two paths share no
 * results: the unit domain cached in members_ serves validation only.
 */
#include "module/export_tools/GPRasterToNetCDF.h"

#include "module/export_tools/ExportRun.h"
#include "module/export_tools/ExportValidation.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/GuardedCall.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "module/toolkit/ParameterTable.h"
#include "platform/features/IExportInput.h"
#include "platform/runtime/ClassTable.h"

GPRasterToNetCDF::GPRasterToNetCDF(IUnknown* outer) : vorn::ToolBase<GPRasterToNetCDF>(outer) {}

GPRasterToNetCDF::~GPRasterToNetCDF() = default;

HRESULT GPRasterToNetCDF::get_ParameterInfo(IArray** parameters) {
    // The rows stand in the order of enum Parameter, because Validate and Run reach the values by
    // those indexes: fields_to_dimensions is the eighth row and kFieldsToDimensions is 7. A row
    // that moves needs its enumerator moved with it.
    return BuildToolParameters(
        {
            {.name = u"in_raster",
             .label = vorn::kStrInputRaster,
             .dataType = CLSID_RasterLayerDataType,
             .value = CLSID_RasterLayerValue},
            {.name = u"out_netCDF_file",
             .label = vorn::kStrOutputNetCDFFile,
             .direction = GPParameterDirectionOutput,
             .dataType = CLSID_FileDataType,
             .value = CLSID_FileValue,
             .extensions = {u"nc"}},
            {.name = u"variable", .label = vorn::kStrVariable, .kind = GPParameterTypeOptional},
            {.name = u"variable_units", .label = vorn::kStrVariableUnits, .kind = GPParameterTypeOptional},
            {.name = u"x_dimension", .label = vorn::kStrXDimension, .kind = GPParameterTypeOptional},
            {.name = u"y_dimension", .label = vorn::kStrYDimension, .kind = GPParameterTypeOptional},
            {.name = u"band_dimension", .label = vorn::kStrBandDimension, .kind = GPParameterTypeOptional},
            {.name = u"fields_to_dimensions",
             .label = vorn::kStrFieldsToDimensions,
             .kind = GPParameterTypeOptional,
             .dataType = CLSID_ValueTableDataType,
             .value = CLSID_ValueTable,
             .columns = {{vorn::kStrField, 45}, {vorn::kStrDimension, 45}, {vorn::kStrUnits, 40}}},
            {.name = u"compression_level",
             .label = vorn::kStrCompressionLevel,
             .kind = GPParameterTypeOptional,
             .dataType = CLSID_LongDataType,
             .value = CLSID_LongValue},
        },
        parameters);
}

HRESULT GPRasterToNetCDF::Validate(IArray* values, VARIANT_BOOL updateValues,
                                   IGPEnvironmentManager* environment, IGPMessages** messages) {
    return ExportValidation::Validate(*this, values, updateValues, environment, messages, kInRaster,
                                      kOutNetCDFFile,
                                      [this](IArray* v, IGPMessages* m) { return ValidateParameters(v, m); });
}

HRESULT GPRasterToNetCDF::ValidateParameters(IArray* values, IGPMessages* messages) {
    if (values == nullptr || messages == nullptr) return E_FAIL;
    return GuardedCall([&] {
        std::u16string reason;
        ComPtr<IDataset> input =
            ExportRun::OpenInput(values, kInRaster, ExportRun::InputKind::Raster, &reason);
        if (!input) {
            // An input that cannot be opened is reported only when OpenInput gave a reason. The
            // result is S_OK either way, since findings about the values travel in messages, and
            // the remaining rules are skipped because they all follow the opened input.
            if (!reason.empty())
                GPFunctionBase::SetBadParameter(vorn::kMsgErrorWithText, kInRaster, messages, reason.c_str());
            return S_OK;
        }
        auto facts = ComPtr<IExportInput>::QueryFrom(input);
        // The facts start at zero and false, so a getter that writes nothing leaves the input
        // treated as non-geographic and without bands.
        LONG type = 0, bands = 0;
        VARIANT_BOOL geographic = VARIANT_FALSE;
        facts->GetDatasetType(&type);
        facts->GetBandCount(&bands);
        facts->IsGeographic(&geographic);
        BString path;
        input->GetCatalogPath(&path);
        BString variable = ExportValidation::DerivedName(path.Get());
        SyncStringParameter(values, kVariable, variable, TRUE);
        // A geographic raster gets "lon" and "lat" as its dimension names, any other raster "x"
        // and "y".
        BString x(geographic == VARIANT_TRUE ? u"lon" : u"x"), y(geographic == VARIANT_TRUE ? u"lat" : u"y");
        SyncStringParameter(values, kXDimension, x, TRUE);
        SyncStringParameter(values, kYDimension, y, TRUE);
        // A band dimension makes sense only from two bands up. With 3 bands the parameter is
        // enabled and the name is "band"; with 1 it is disabled and the name is empty. Nothing is
        // touched when ParameterNeedsDefault says no.
        if (ParameterNeedsDefault(values, kBandDimension)) {
            const bool enabled = bands >= 2;
            GPFunctionBase::EnableParameter(values, kBandDimension, enabled ? VARIANT_TRUE : VARIANT_FALSE);
            BString band(enabled ? u"band" : u"");
            SyncStringParameter(values, kBandDimension, band, FALSE);
        }
        ComPtr<ICodedValueDomain> known;
        // The result is not tested, so an unreadable units database does not stop validation;
        // known is then null and is handed to the checks as such.
        members_.KnownUnitsDomain(known.Put());
        ExportValidation::CheckUnits(values, kVariableUnits, known.Get(), messages);
        // Comes after the syncing above, so the names checked are the ones the values hold once
        // the defaults are in.
        for (LONG index : {kVariable, kXDimension, kYDimension, kBandDimension})
            ExportValidation::CheckName(values, index, messages);
        // Only a catalog has its dimension rows checked, which matches Run: the rows reach
        // ExportRasterCatalog and play no part in ExportRaster.
        if (type == ExportInputRasterCatalog)
            ExportValidation::CheckDimensionRows(values, kFieldsToDimensions, input.Get(), known.Get(),
                                                 messages);
        ExportValidation::CheckCompressionLevel(values, kCompressionLevel, messages);
        return S_OK;
    });
}

HRESULT GPRasterToNetCDF::Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager*,
                                  IGPMessages* messages) {
    // A failed startup ends the call before the input is opened.
    HRESULT hr = DialogStartup(trackCancel, FunctionPart(), messages);
    if (FAILED(hr)) return hr;
    return GuardedCall([&] { return Run(values, trackCancel, messages); });
}

// Rows and compression level are read before the exporter is requested, so a value that cannot be
// used ends the run without one.
HRESULT GPRasterToNetCDF::Run(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages) {
    std::u16string reason;
    ComPtr<IDataset> input = ExportRun::OpenInput(values, kInRaster, ExportRun::InputKind::Raster, &reason);
    if (!input) return ExportValidation::InputFailure(kInRaster, reason, messages);
    LONG type = 0;
    ComPtr<IExportInput>::QueryFrom(input)->GetDatasetType(&type);
    std::vector<ExportRun::Row> dimensions;
    if (!ExportRun::ReadRows(values, kFieldsToDimensions, &dimensions)) return E_FAIL;
    LONG level = 0;
    if (!ExportValidation::CompressionLevel(values, kCompressionLevel, &level, messages)) return E_INVALIDARG;
    BString variable, units, x, y, band;
    // All five are optional in the parameter table, so a failed read does not end the run.
    GetBSTRValue(values, kVariable, &variable);
    GetBSTRValue(values, kVariableUnits, &units);
    GetBSTRValue(values, kXDimension, &x);
    GetBSTRValue(values, kYDimension, &y);
    GetBSTRValue(values, kBandDimension, &band);
    ComPtr<INetCDFExporter> exporter;
    HRESULT hr = ExportRun::CreateExporter(values, kOutNetCDFFile, true, messages, &exporter);
    if (FAILED(hr)) return hr;
    // These settings must be in place before the export call, which does the whole export and
    // whose result is the tool's result.
    exporter->SetCompressionLevel(level);
    exporter->SetTrackCancel(trackCancel);
    exporter->SetMessages(messages);
    // A dataset and a single band share this path. Every other type goes on to
    // ExportRasterCatalog, which also takes the dimension names and units as two lists.
    if (type == ExportInputRasterDataset || type == ExportInputRasterBand)
        return exporter->ExportRaster(input.Get(), variable.Get(), units.Get(), x.Get(), y.Get(), band.Get());
    ComPtr<IStringArray> names, unitList;
    hr = ExportValidation::DimensionLists(input.Get(), dimensions, &names, &unitList);
    if (FAILED(hr)) return hr;
    return exporter->ExportRasterCatalog(input.Get(), variable.Get(), units.Get(), x.Get(), y.Get(),
                                         band.Get(), names.Get(), unitList.Get());
}
