/*
 * Validates and runs the export of a table or of point features, with the features flag choosing
 * between them. Validate reaches ValidateParameters through the shared frame: it opens the input,
 * gathers InputFacts, fills in empty coordinate cells and checks both row tables. Execute opens
 * the input and gathers the facts again, splits the variable rows into ordinary fields and
 * coordinates, turns everything into string lists and only then asks for an exporter.
 */
#include "module/export_tools/TableExportTool.h"

#include <array>

#include "module/export_tools/ExportRun.h"
#include "module/export_tools/ExportValidation.h"
#include "module/toolkit/GuardedCall.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "platform/features/IExportInput.h"
#include "platform/gp/GPMessageService.h"
#include "platform/netcdf/NetCDFIds.h"
#include "platform/runtime/ClassTable.h"

namespace TableExportTool {
namespace {

// The positions are used as indexes: CoordinateDefaults and the coordinates array in Execute hold
// X, Y, Z and M in this same order, and CoordinateFieldsOf picks entries by number. A change of
// order here must be made there too.
const std::vector<std::u16string> kCoordinateFields = {u"Shape.X", u"Shape.Y", u"Shape.Z", u"Shape.M"};
const std::vector<std::u16string> kExcludedFeatureFields = {u"FID",          u"ROWID",      u"OBJECTID",
                                                            u"RASTER",       u"SHAPE",      u"SHAPE_LEN",
                                                            u"SHAPE_LENGTH", u"SHAPE_AREA", u"METADATA"};

// Which coordinate a pseudo-field names (0 to 3), or -1.
int CoordinateOf(const std::u16string& field) {
    // The whole name must match, but letter case is ignored: "shape.y" gives 1 and "Shape" gives
    // -1.
    for (std::size_t i = 0; i < kCoordinateFields.size(); ++i)
        if (BString(kCoordinateFields[i]).CompareNoCase(field) == 0) return static_cast<int>(i);
    return -1;
}

// The initial values stand for an input that tells nothing about itself. FactsOf returns them
// unchanged when the input lacks IExportInput; point is then false, so a feature export is
// refused.
struct InputFacts {
    bool geographic = false;
    bool point = false;
    std::u16string units;
    std::u16string objectId;
};

InputFacts FactsOf(IDataset* input) {
    InputFacts facts;
    auto info = ComPtr<IExportInput>::QueryFrom(input);
    if (!info) return facts;
    VARIANT_BOOL geographic = VARIANT_FALSE;
    info->IsGeographic(&geographic);
    facts.geographic = geographic == VARIANT_TRUE;
    LONG type = 0;
    info->GetDatasetType(&type);
    facts.point = type == ExportInputFeatureClass;
    BString text;
    info->GetCoordinateUnits(&text);
    facts.units = text.Str();
    info->GetObjectIdField(&text);
    facts.objectId = text.Str();
    return facts;
}

// The names and units of x, y, z and m when their rows leave them empty.
std::array<ExportRun::Row, 4> CoordinateDefaults(const InputFacts& facts) {
    // A geographic input gets "lon" in "degree_east" whatever unit it reports, while another input
    // reporting "Meter" gets "x" in "Meter". Z and M have a default name but no default unit.
    return {{{u"Shape.X", facts.geographic ? u"lon" : u"x", facts.geographic ? u"degree_east" : facts.units},
             {u"Shape.Y", facts.geographic ? u"lat" : u"y", facts.geographic ? u"degree_north" : facts.units},
             {u"Shape.Z", u"z", u""},
             {u"Shape.M", u"m", u""}}};
}

// Fills only the empty cells of coordinate rows, so typed text survives: on a geographic input,
// "Shape.X" named "east" without a unit keeps "east" and gains "degree_east". Ordinary field rows
// are written back as they were read, and rows that cannot be read leave the values alone.
void CompleteCoordinateRows(IArray* values, const InputFacts& facts) {
    std::vector<ExportRun::Row> rows;
    if (!ExportRun::ReadRows(values, kFieldsToVariables, &rows)) return;
    const auto defaults = CoordinateDefaults(facts);
    for (ExportRun::Row& row : rows) {
        const int c = CoordinateOf(row.field);
        if (c < 0) continue;
        if (row.name.empty()) row.name = defaults[static_cast<std::size_t>(c)].name;
        if (row.units.empty()) row.units = defaults[static_cast<std::size_t>(c)].units;
    }
    ExportRun::WriteRows(values, kFieldsToVariables, rows);
}

// "Shape.X" and "Shape.Y", and "Shape.Z" and "Shape.M" where the points carry them.
std::vector<std::u16string> CoordinateFieldsOf(IDataset* input) {
    // X and Y are taken unconditionally. The flags for Z and M start false, so an input without
    // IExportInput offers just these two.
    std::vector<std::u16string> fields(kCoordinateFields.begin(), kCoordinateFields.begin() + 2);
    VARIANT_BOOL hasZ = VARIANT_FALSE, hasM = VARIANT_FALSE;
    if (auto info = ComPtr<IExportInput>::QueryFrom(input)) info->GetPointFlags(&hasZ, &hasM);
    if (hasZ == VARIANT_TRUE) fields.push_back(kCoordinateFields[2]);
    if (hasM == VARIANT_TRUE) fields.push_back(kCoordinateFields[3]);
    return fields;
}

HRESULT Disjoint(IArray* values, IGPMessages* messages) {
    // The result is returned with or without a message. ValidateParameters ignores it, since the
    // message is its way of reporting, while Execute stops on it.
    const HRESULT hr = CheckParametersDisjoint(values, kFieldsToVariables, kFieldsToDimensions);
    if (FAILED(hr) && messages)
        GPMessageService::Add(GPMessageError, vorn::kMsgDimensionInBothParameters, u"Fields To Variables",
                              u"Fields To Dimensions", messages);
    return hr;
}

}  // namespace

HRESULT ValidateParameters(IArray* values, IGPMessages* messages, ICodedValueDomain* known, bool features) {
    // E_FAIL is kept for missing arguments. Faults in what the user entered are put into messages
    // and answered with S_OK.
    if (values == nullptr || messages == nullptr) return E_FAIL;
    std::u16string reason;
    ComPtr<IDataset> input = ExportRun::OpenInput(values, kInput, ExportRun::InputKind::Table, &reason);
    if (!input) {
        if (!reason.empty())
            GPFunctionBase::SetBadParameter(vorn::kMsgErrorWithText, kInput, messages, reason.c_str());
        return S_OK;
    }
    const InputFacts facts = FactsOf(input.Get());
    // Ends validation with this one message, because the coordinate defaults and pseudo-fields
    // used below apply to points.
    if (features && !facts.point) {
        GPFunctionBase::SetBadParameter(vorn::kMsgErrorWithText, kInput, messages,
                                        u"the input is not a feature class of points");
        return S_OK;
    }
    // Must come before CheckRows, so that the rows are checked with their default names and units
    // filled in.
    if (features) CompleteCoordinateRows(values, facts);
    // Features exclude the fixed list of names, a table just the object ID field that it reports.
    const std::vector<std::u16string> excluded =
        features ? kExcludedFeatureFields : std::vector<std::u16string>{facts.objectId};
    // The variable rows of a feature class may also name its coordinate pseudo-fields; the call
    // for the dimension rows passes an empty list in that place.
    ExportValidation::CheckRows(values, kFieldsToVariables, input.Get(), known, false, true, excluded,
                                features ? CoordinateFieldsOf(input.Get()) : std::vector<std::u16string>{},
                                messages);
    ExportValidation::CheckRows(values, kFieldsToDimensions, input.Get(), known, true, false, excluded, {},
                                messages);
    Disjoint(values, messages);
    return S_OK;
}

HRESULT Validate(IGPFunction2& tool, GPExportToolMembers& members, IArray* values, VARIANT_BOOL updateValues,
                 IGPEnvironmentManager* environment, IGPMessages** messages, bool features) {
    return ExportValidation::Validate(tool, values, updateValues, environment, messages, kInput,
                                      kOutNetCDFFile, [&members, features](IArray* v, IGPMessages* m) {
                                          // The guard covers the unit lookup and the rules, not
                                          // the frame around them. If the lookup fails, known is
                                          // null and the rules still run.
                                          return GuardedCall([&] {
                                              ComPtr<ICodedValueDomain> known;
                                              members.KnownUnitsDomain(known.Put());
                                              return ValidateParameters(v, m, known.Get(), features);
                                          });
                                      });
}

HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages, bool features) {
    std::u16string reason;
    ComPtr<IDataset> input = ExportRun::OpenInput(values, kInput, ExportRun::InputKind::Table, &reason);
    // Unlike validation, the run has to fail here, so the reason goes through InputFailure and its
    // result is returned.
    if (!input) return ExportValidation::InputFailure(kInput, reason, messages);
    const InputFacts facts = FactsOf(input.Get());
    if (features && !facts.point)
        return ExportValidation::InputFailure(kInput, u"the input is not a feature class of points",
                                              messages);
    std::vector<ExportRun::Row> variableRows, dimensionRows;
    if (!ExportRun::ReadRows(values, kFieldsToVariables, &variableRows) ||
        !ExportRun::ReadRows(values, kFieldsToDimensions, &dimensionRows))
        return E_FAIL;
    // Everything that can refuse the run is checked before the output exists.
    HRESULT hr = Disjoint(values, messages);
    if (FAILED(hr)) return hr;
    // X and Y keep their default names even if no row mentions them, but Z and M take part only
    // when a row asks for them. With a single row naming "Shape.X" as "east" on a non-geographic
    // input, the names become "east", "y", "" and "".
    std::array<ExportRun::Row, 4> coordinates = CoordinateDefaults(facts);
    coordinates[2].name.clear();
    coordinates[3].name.clear();
    std::vector<ExportRun::Row> fieldRows;
    for (const ExportRun::Row& row : variableRows) {
        // For a table the index is forced to -1, so a column that happens to be called "Shape.X"
        // is exported as an ordinary field.
        const int c = features ? CoordinateOf(row.field) : -1;
        if (c < 0) {
            fieldRows.push_back(row);
            continue;
        }
        auto& entry = coordinates[static_cast<std::size_t>(c)];
        // The fallback comes from a fresh CoordinateDefaults because the names of Z and M were
        // cleared in the array: a "Shape.Z" row without a name gets "z" again. If two rows name
        // the same coordinate, the later one wins.
        entry.name =
            row.name.empty() ? CoordinateDefaults(facts)[static_cast<std::size_t>(c)].name : row.name;
        // The unit is taken as the row has it, even when empty; only the name falls back to a
        // default.
        entry.units = row.units;
    }
    ComPtr<IStringArray> variableNames, variableUnits, dimensionNames, dimensionUnits, coordinateNames,
        coordinateUnits;
    hr = ExportValidation::NameLists(input.Get(), ExportFieldVariable, fieldRows, &variableNames,
                                     &variableUnits);
    if (SUCCEEDED(hr))
        hr = ExportValidation::DimensionLists(input.Get(), dimensionRows, &dimensionNames, &dimensionUnits);
    if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_StringArray, coordinateNames.Put());
    if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_StringArray, coordinateUnits.Put());
    // All four entries are added, so a coordinate is known by its position and an empty name holds
    // the place of an absent Z or M. Once hr has failed, the remaining additions are skipped and
    // that failure is returned.
    for (const ExportRun::Row& c : coordinates) {
        if (SUCCEEDED(hr)) hr = coordinateNames->Add(BString(c.name).Get());
        if (SUCCEEDED(hr)) hr = coordinateUnits->Add(BString(c.units).Get());
    }
    if (FAILED(hr)) return hr;
    ComPtr<INetCDFExporter> exporter;
    hr = ExportRun::CreateExporter(values, kOutNetCDFFile, features, messages, &exporter);
    if (FAILED(hr)) return hr;
    exporter->SetTrackCancel(trackCancel);
    exporter->SetMessages(messages);
    if (features)
        return exporter->ExportFeatureClass(input.Get(), variableNames.Get(), variableUnits.Get(),
                                            coordinateNames.Get(), coordinateUnits.Get(),
                                            dimensionNames.Get(), dimensionUnits.Get());
    return exporter->ExportTable(input.Get(), variableNames.Get(), variableUnits.Get(), dimensionNames.Get(),
                                 dimensionUnits.Get());
}

}  // namespace TableExportTool
