/*
 * Writes vertical profiles in one of two layouts, chosen by whether the base passes a table to
 * WriteFeatures. Without a table, each level becomes a 3-D point, or each profile a single point
 * when no observation variables were chosen. With a table, each profile becomes one point or
 * vertical route, and each of its levels a table row. The schema parameter acts earlier, in
 * UpdateOutputSchema, which has the outputs described whose fields the writers later look up.
 * After a successful write, AfterWrite hands both outputs on for the joined layer.
 */
#include "module/dsg_tools/GPNetCDFProfilesToFeatureClass.h"

#include <cmath>

#include "module/dsg_tools/BulkWriteScope.h"
#include "module/dsg_tools/DsgGeometryBuilders.h"
#include "module/dsg_tools/DsgInstanceFields.h"
#include "module/dsg_tools/DsgJoinedLayer.h"
#include "module/dsg_tools/DsgObservationFields.h"
#include "module/dsg_tools/DsgParameterSetup.h"
#include "module/dsg_tools/DsgSchemaParameter.h"
#include "module/dsg_tools/DsgValueConversions.h"
#include "module/dsg_tools/DsgWriterFrame.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/ParameterTable.h"
#include "platform/dsg/DsgFeatureCursor.h"
#include "platform/features/BufferedInserter.h"
#include "platform/features/FeatureBuffer.h"
#include "platform/features/FeatureClass.h"
#include "platform/features/PointGeometry.h"
#include "platform/features/Polyline.h"

namespace {

using Tool = GPNetCDFProfilesToFeatureClass;

// The output schema parameter is missing here because the base's table has no role for it; the
// tool reads it itself through kSchema.
ParameterIndexTable ProfileIndexes() {
    ParameterIndexTable table;
    table.instanceVariables = Tool::kInstanceVariables;
    table.observationVariables = Tool::kObservationVariables;
    table.includeSubdirectories = Tool::kIncludeSubdirectories;
    table.tableName = Tool::kTableName;
    table.joinLayer = Tool::kJoinLayer;
    table.derivedFeatureClass = Tool::kOutputFeatureClass;
    table.derivedTable = Tool::kOutputTable;
    table.ncml = Tool::kCFMetadata;
    table.analysisExtent = Tool::kAnalysisExtent;
    table.featureType = VornDSG::eProfile;
    return table;
}

constexpr int kFeatureBatch = 1000;
constexpr int kRowBatch = 10000;
// Rows of one profile between cancel tests.
constexpr int kRowsPerCheck = 65536;
// A one-level route is padded by a centimetre in the data's vertical units.
constexpr double kRoutePadMetres = 0.01;

// Gives the padding for a route in the units of the entry's own levels. A pressure axis has no
// length, so a centimetre means nothing there and the time-space reference supplies the amount
// instead.
double RouteTolerance(const VornDSG::DsgEntry& entry, const features::SpatialReference& reference) {
    const auto spaceTime = entry.SpaceTimeReference();
    if (spaceTime->bPressureUnits()) return spaceTime->_1Pascal();
    // Without a vertical reference the levels are taken as metres, giving 0.01. With feet at
    // 0.3048 metres per unit the result is 0.01 / 0.3048, about 0.033 feet. The test for a
    // positive factor keeps a zero or negative one from giving an infinite or negative padding.
    const double metres = reference.Vertical() ? reference.Vertical()->MetresPerUnit() : 1.0;
    return kRoutePadMetres / (metres > 0 ? metres : 1.0);
}

// The profile's fields on the feature class: its number, identifier, time and instance values.
struct ProfileFields {
    DsgInstanceFields instance;
    int time = -1;
    // Must return true before Set is used, because a field that was not found leaves a negative
    // index. The time field is required here in all cases, whatever the entries hold.
    bool Find(const features::Fields& fields, const std::string& identifier, const VariableFieldMap& map) {
        time = fields.FindField("Time");
        return instance.Find(fields, identifier, map) && time >= 0;
    }
    // The time is one scalar per profile, so all its levels share it. It is converted with the
    // reference passed in, which the writers take from the entry being read, as the same number
    // can mean different dates in different entries.
    void Set(features::FeatureBuffer& buffer, const VornDSG::ProfileFeature& profile, int32_t number,
             const VornDSG::SpaceTime::TimeReference& reference, DsgWriterFrame& frame) const {
        instance.Set(buffer, profile, number, frame);
        buffer.SetValue(time, TimeToVariantDate(reference, profile.dScalar).Get());
    }
};

}  // namespace

GPNetCDFProfilesToFeatureClass::GPNetCDFProfilesToFeatureClass(IUnknown* outer)
    : vorn::ToolBase<GPNetCDFProfilesToFeatureClass, GPNetCDFDSGToFeatureClassBase>(outer, ProfileIndexes()) {
}

GPNetCDFProfilesToFeatureClass::~GPNetCDFProfilesToFeatureClass() = default;

HRESULT GPNetCDFProfilesToFeatureClass::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    // The positions in this list must agree with the tool's parameter constants, since
    // ProfileIndexes gives those constants to the base and the hooks below read values by them. A
    // new parameter therefore needs both places changed together.
    return GuardedParameterInfo(parameters, [&] {
        const HRESULT built = BuildToolParameters(
            {
                {.name = u"in_files_or_folders", .label = vorn::kStrInputFilesOrFolders},
                {.name = u"target_workspace",
                 .label = vorn::kStrTargetWorkspace,
                 .dataType = CLSID_WorkspaceDataType,
                 .value = CLSID_WorkspaceValue},
                {.name = u"out_point_or_polyline_name", .label = vorn::kStrOutputPointOrPolylineName},
                {.name = u"observation_variables",
                 .label = vorn::kStrObservationVariables,
                 .kind = GPParameterTypeOptional,
                 .dataType = CLSID_MultiValueDataType,
                 .value = CLSID_MultiValue},
                {.name = u"out_table_name",
                 .label = vorn::kStrOutputJoinOrEventTableName,
                 .kind = GPParameterTypeOptional},
                {.name = u"instance_variables",
                 .label = vorn::kStrInstanceVariables,
                 .kind = GPParameterTypeOptional,
                 .dataType = CLSID_MultiValueDataType,
                 .value = CLSID_MultiValue},
                {.name = u"out_schema",
                 .displayName = u"Output Schema",
                 .kind = GPParameterTypeOptional,
                 .defaultText = u"INSTANCE_AND_OBSERVATION",
                 .codes = {u"INSTANCE_AND_OBSERVATION", u"POINT_3D", u"ROUTE_AND_EVENT"}},
                {.name = u"include_subdirectories",
                 .label = vorn::kStrIncludeSubdirectories,
                 .kind = GPParameterTypeOptional,
                 .dataType = CLSID_BooleanDataType,
                 .value = CLSID_BooleanValue},
                {.name = u"in_cf_metadata",
                 .label = vorn::kStrInputCFMetadata,
                 .kind = GPParameterTypeOptional,
                 .dataType = CLSID_FileDataType,
                 .value = CLSID_FileValue,
                 .extensions = {u"ncml", u"xml"}},
                {.name = u"analysis_extent",
                 .label = vorn::kStrAnalysisExtent,
                 .kind = GPParameterTypeOptional,
                 .dataType = CLSID_ExtentDataType,
                 .value = CLSID_ExtentValue},
                {.name = u"out_join_layer",
                 .label = vorn::kStrOutputJoinLayer,
                 .direction = GPParameterDirectionOutput,
                 .kind = GPParameterTypeOptional,
                 .dataType = CLSID_LayerDataType,
                 .value = CLSID_LayerValue},
                {.name = u"out_point_or_polyline",
                 .label = vorn::kStrOutputPointOrPolyline,
                 .direction = GPParameterDirectionOutput,
                 .kind = GPParameterTypeDerived,
                 .dataType = CLSID_FeatureClassDataType,
                 .value = CLSID_FeatureClassValue},
                {.name = u"out_table",
                 .label = vorn::kStrOutputJoinOrEventTable,
                 .direction = GPParameterDirectionOutput,
                 .kind = GPParameterTypeDerived,
                 .dataType = CLSID_TableDataType,
                 .value = CLSID_TableValue},
            },
            parameters);
        return FinishDsgParameters(built, parameters, kInputs, kTargetWorkspace, kAnalysisExtent);
    });
}

HRESULT GPNetCDFProfilesToFeatureClass::UpdateOutputSchema(IArray* values, VARIANT_BOOL,
                                                           IGPEnvironmentManager* environment,
                                                           IGPMessages* messages) {
    // The three parameters listed belong to the table, which the 3-D point layout does not have.
    // This step comes first so that the outputs are described from the parameters as it leaves
    // them.
    EmptyWhenSchemaChanged(values, kSchema, kSchemaPoint3D, {kTableName, kOutputTable, kJoinLayer});
    return UpdateDerivedOutputs(ReadSchemaCode(values, kSchema), values, environment, messages);
}

void GPNetCDFProfilesToFeatureClass::AfterWrite(IArray* values, features::FeatureClass& featureClass,
                                                features::FeatureClass* table) {
    // Runs only after a writer succeeded, so the rows of both outputs have been flushed before a
    // layer is made over them. The table is null for a run that made none.
    MakeJoinedLayer(*this, values, kJoinLayer, featureClass, table);
}

HRESULT GPNetCDFProfilesToFeatureClass::WriteFeatures(IExtentValue* extent,
                                                      features::FeatureClass& featureClass,
                                                      features::FeatureClass* table) {
    // Both writers take the first entry without testing for one, so this check protects them both.
    if (Entries().empty()) return E_FAIL;
    // The table that was really created decides the layout here, not the schema keyword, so the
    // writer cannot disagree with the outputs it is given.
    if (table != nullptr) return WriteProfilesWithTable(extent, featureClass, *table);
    return WriteProfileFeatures(extent, featureClass);
}

// A 3-D point per level carrying the level's observation values, or without observation variables one point
// per profile.
HRESULT GPNetCDFProfilesToFeatureClass::WriteProfileFeatures(IExtentValue* extent,
                                                             features::FeatureClass& featureClass) {
    const auto& entries = Entries();
    const auto& first = entries.front();
    BulkWriteScope bulk(&featureClass, kFeatureBatch);
    auto buffer = featureClass.CreateBuffer();
    auto inserter = featureClass.OpenInserter();
    const features::Fields& fields = featureClass.GetFields();
    ProfileFields profileFields;
    DsgObservationFields observation;
    if (!profileFields.Find(fields, first->IdentifierVariable()->Name(), InstanceFieldMap()) ||
        !observation.Find(fields, ObservationFieldMap()))
        return E_FAIL;
    // Decides between one point per level and one per profile for the whole run, since the chosen
    // variables are the same for all entries.
    const bool levels = !observation.Empty();

    DsgWriterFrame frame(*this, featureClass.Reference(), extent);
    frame.StartProgress(entries);
    features::PointGeometry point;
    point.SetZAware(true);
    for (const auto& entry : entries) {
        HRESULT hr = frame.BeginEntry(entry);
        if (FAILED(hr)) return hr;
        const VornDSG::SpatialFilter filter =
            frame.EntryFilter(profileFields.instance.Names(), observation.Names());
        auto cursor = entry->OpenCursor(filter);
        auto record = cursor->NewRecord();
        auto& profile = static_cast<VornDSG::ProfileFeature&>(*record);
        const auto time = entry->SpaceTimeReference()->TimeReference();
        // Refers to the record that the cursor refills, so one lambda serves all profiles of the
        // entry. The argument k is a variable's position in the observation names given to the
        // filter.
        const auto arrays = [&](size_t k) -> const VornDSG::NcVariantArray& {
            return profile.ObservationValues(k);
        };
        while (cursor->Next(*record)) {
            hr = frame.CountFeature();
            if (FAILED(hr)) return hr;
            // Number, identifier, time and instance values are set once and stay in the buffer for
            // all levels of the profile. Only the shape and the observation values change inside
            // the loop below.
            profileFields.Set(*buffer, profile, frame.RunningNumber(), *time, frame);
            const auto& z = profile.wksProfile.levels;
            // Without observation variables the profile is one point, at its first level.
            const size_t count = levels ? z.size() : 1;
            // With levels at 0, 10 and 20, this makes three points when observation variables were
            // chosen and one point at 0 when none were. A profile without levels gives no point in
            // the first case and one in the second.
            for (size_t i = 0; i < count; ++i) {
                // X and Y are put again for each level because Project changes the point in place;
                // otherwise the second level would be projected twice.
                point.PutCoords(profile.wksProfile.X, profile.wksProfile.Y);
                // The NaN is reached only for a profile without levels in the one-point case,
                // where there is no height to give but the horizontal position is still known.
                point.PutZ(i < z.size() ? z[i] : std::nan(""));
                if (frame.EntryProjection() != nullptr && !point.Project(*frame.EntryProjection())) {
                    frame.Refuse("the profile cannot be carried into the output's coordinates");
                    // Leaves this profile but not the run: its remaining levels are dropped,
                    // levels already inserted stay, and it is refused at most once.
                    break;
                }
                if (!buffer->SetShape(point)) {
                    frame.Refuse("the profile has no valid position");
                    break;
                }
                observation.Set(*buffer, arrays, i, frame);
                inserter->Insert(*buffer);
            }
            // The break above leaves only the inner loop, so the levels of a refused profile still
            // count as work done and the progress does not fall behind.
            if (levels) frame.AddWork(static_cast<int>(z.size()));
        }
    }
    inserter->Flush();
    bulk.Finish();
    frame.Finish();
    return S_OK;
}

// A point or a vertical route per profile, with a row per level: its value and, for routes, the interval of
// the route it stands for.
HRESULT GPNetCDFProfilesToFeatureClass::WriteProfilesWithTable(IExtentValue* extent,
                                                               features::FeatureClass& featureClass,
                                                               features::FeatureClass& table) {
    const auto& entries = Entries();
    const auto& first = entries.front();
    // The scopes are declared before the inserters, so on an early return the inserters are
    // destroyed first, while the scopes still exist.
    BulkWriteScope featureBulk(&featureClass, kFeatureBatch);
    BulkWriteScope tableBulk(&table, kRowBatch);
    auto buffer = featureClass.CreateBuffer();
    auto row = table.CreateBuffer();
    auto inserter = featureClass.OpenInserter();
    auto rowInserter = table.OpenInserter();
    const features::Fields& fields = featureClass.GetFields();
    const features::Fields& rowFields = table.GetFields();
    const int shape = fields.ShapeField();
    // Routes are recognised by the shape type of the created feature class, not by the schema
    // parameter. A class without a shape field is treated as points.
    const bool routes = shape >= 0 && fields.At(shape).geometry.shapeType == features::ShapeType::Polyline;
    ProfileFields profileFields;
    DsgObservationFields observation;
    if (!profileFields.Find(fields, first->IdentifierVariable()->Name(), InstanceFieldMap()) ||
        !observation.Find(rowFields, ObservationFieldMap()))
        return E_FAIL;
    const int rowInstanceId = rowFields.FindField("InstanceID");
    const int zField = rowFields.FindField("Z");
    const int fromField = rowFields.FindField("FromZ");
    const int toField = rowFields.FindField("ToZ");
    const int observationId = rowFields.FindFieldByAlias("ObservationID");
    // The interval fields are demanded only for routes; a table that goes with points may lack
    // them, and the loop then leaves them alone.
    if (observationId < 0 || zField < 0 || (routes && (fromField < 0 || toField < 0))) return E_FAIL;

    DsgWriterFrame frame(*this, featureClass.Reference(), extent);
    frame.StartProgress(entries);
    features::PointGeometry point;
    features::Polyline route;
    // Declared outside the entry loop, so the numbering runs on through all entries from 0. Two
    // profiles with three and two levels get 0 to 2 and 3 to 4; a refused profile uses up no
    // numbers.
    int32_t observationNumber = 0;
    for (const auto& entry : entries) {
        HRESULT hr = frame.BeginEntry(entry);
        if (FAILED(hr)) return hr;
        const VornDSG::SpatialFilter filter =
            frame.EntryFilter(profileFields.instance.Names(), observation.Names());
        auto cursor = entry->OpenCursor(filter);
        // Worked out anew for each entry, after BeginEntry, because the vertical units and the
        // reference belong to the entry.
        const double tolerance = RouteTolerance(*entry, *frame.EntryReference());
        auto record = cursor->NewRecord();
        auto& profile = static_cast<VornDSG::ProfileFeature&>(*record);
        const auto time = entry->SpaceTimeReference()->TimeReference();
        const auto arrays = [&](size_t k) -> const VornDSG::NcVariantArray& {
            return profile.ObservationValues(k);
        };
        while (cursor->Next(*record)) {
            hr = frame.CountFeature();
            if (FAILED(hr)) return hr;
            const auto& z = profile.wksProfile.levels;
            bool stored = false;
            if (routes) {
                // The route is rebuilt for each profile, which the code needs because SetShape
                // below is given it with std::move and its content cannot be relied on afterwards.
                BuildProfilePolyline(profile.wksProfile, route, tolerance);
                stored = (frame.EntryProjection() == nullptr || route.Project(*frame.EntryProjection())) &&
                         buffer->SetShape(std::move(route));
            } else {
                point.PutCoords(profile.wksProfile.X, profile.wksProfile.Y);
                stored = (frame.EntryProjection() == nullptr || point.Project(*frame.EntryProjection())) &&
                         buffer->SetShape(point);
            }
            // A point needs only X and Y, so a profile without levels can still be stored as one
            // and simply gets no rows, while a route needs a level. Skipping here also keeps rows
            // from being written for a profile that has no feature.
            if (!stored) {
                frame.Refuse(z.empty() && routes ? "the profile has no level"
                                                 : "the profile has no valid position");
                continue;
            }
            profileFields.Set(*buffer, profile, frame.RunningNumber(), *time, frame);
            inserter->Insert(*buffer);
            if (routes) buffer->ClearShape();

            // The same number went into the feature just inserted, and it is what ties each
            // level's row to its profile.
            const Variant instanceId(static_cast<int>(frame.RunningNumber()));
            // An empty profile has no first level to read. The 0 is then never used, as the loop
            // does not run.
            double from = z.empty() ? 0 : z.front();
            for (size_t i = 0; i < z.size(); ++i) {
                row->SetValue(rowInstanceId, instanceId.Get());
                // Z and the interval keep the data's own vertical values; the projection above was
                // applied to the shape alone.
                row->SetValue(zField, Variant(z[i]).Get());
                row->SetValue(observationId, Variant(static_cast<int>(observationNumber)).Get());
                if (routes) {
                    // Each level stands for the stretch up to the midpoint to the next one, and
                    // the last ends at itself. Levels 0, 10 and 30 give 0 to 5, 5 to 20 and 20 to
                    // 30. Carrying the end over as the next start leaves no gap or overlap, so
                    // events cover the route from first to last level. A single level at 5 gives 5
                    // to 5.
                    const double to = i + 1 < z.size() ? (z[i] + z[i + 1]) * 0.5 : z[i];
                    row->SetValue(fromField, Variant(from).Get());
                    row->SetValue(toField, Variant(to).Get());
                    from = to;
                }
                observation.Set(*row, arrays, i, frame);
                rowInserter->Insert(*row);
                ++observationNumber;
                // CountFeature is called once per profile, so a very long one needs its own cancel
                // test. Using i + 1 puts the first test after 65536 full rows; a profile of 100000
                // levels is tested once here, and shorter ones than 65536 not at all.
                if ((i + 1) % kRowsPerCheck == 0) {
                    frame.AddWork(kRowsPerCheck);
                    hr = frame.CheckWork();
                    if (FAILED(hr)) return hr;
                }
            }
        }
    }
    // Both inserters are emptied before either bulk scope finishes, so waiting features and rows
    // are written while bulk writing is still on. The early returns above do not reach these
    // calls.
    inserter->Flush();
    rowInserter->Flush();
    featureBulk.Finish();
    tableBulk.Finish();
    frame.Finish();
    return S_OK;
}
