/*
 * Writes the stations read from the input entries as points and, when a table is passed in, one
 * row per time step of a station. The index table given to the base constructor says where this
 * tool's parameters sit, so the enum, that table and the parameter list have to agree.
 * WriteFeatures opens a cursor per entry and refills one record per station, while the buffers,
 * the inserters and the DsgWriterFrame are shared by all entries. The frame's running number ties
 * rows to their station. AfterWrite passes both outputs to MakeJoinedLayer.
 */
#include "module/dsg_tools/GPNetCDFTimeSeriesToFeatureClass.h"

#include "module/dsg_tools/BulkWriteScope.h"
#include "module/dsg_tools/DsgInstanceFields.h"
#include "module/dsg_tools/DsgJoinedLayer.h"
#include "module/dsg_tools/DsgObservationFields.h"
#include "module/dsg_tools/DsgParameterSetup.h"
#include "module/dsg_tools/DsgValueConversions.h"
#include "module/dsg_tools/DsgWriterFrame.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/ParameterTable.h"
#include "platform/dsg/DsgFeatureCursor.h"
#include "platform/features/BufferedInserter.h"
#include "platform/features/FeatureBuffer.h"
#include "platform/features/FeatureClass.h"
#include "platform/features/PointGeometry.h"

namespace {

using Tool = GPNetCDFTimeSeriesToFeatureClass;

// Maps the roles the base class works with to positions in this tool's enum. The constructor calls
// it before the object exists, so it must not depend on any member.
ParameterIndexTable TimeSeriesIndexes() {
    ParameterIndexTable table;
    table.instanceVariables = Tool::kInstanceVariables;
    table.observationVariables = Tool::kObservationVariables;
    table.includeSubdirectories = Tool::kIncludeSubdirectories;
    table.tableName = Tool::kTableName;
    table.joinLayer = Tool::kJoinLayer;
    table.derivedFeatureClass = Tool::kOutputPoint;
    table.derivedTable = Tool::kOutputTable;
    table.ncml = Tool::kCFMetadata;
    table.analysisExtent = Tool::kAnalysisExtent;
    table.featureType = VornDSG::eTimeSeries;
    return table;
}

// Batch sizes for the two bulk write scopes. A station adds one feature but as many rows as it has
// time steps, so the table grows much faster.
constexpr int kFeatureBatch = 1000;
constexpr int kRowBatch = 10000;
// Rows of one station between cancel tests.
constexpr int kRowsPerCheck = 65536;

}  // namespace

GPNetCDFTimeSeriesToFeatureClass::GPNetCDFTimeSeriesToFeatureClass(IUnknown* outer)
    : vorn::ToolBase<GPNetCDFTimeSeriesToFeatureClass, GPNetCDFDSGToFeatureClassBase>(outer,
                                                                                      TimeSeriesIndexes()) {}

GPNetCDFTimeSeriesToFeatureClass::~GPNetCDFTimeSeriesToFeatureClass() = default;

HRESULT GPNetCDFTimeSeriesToFeatureClass::get_ParameterInfo(IArray** parameters) {
    // The pointer is tested before it is cleared, and cleared before the build, so a failure does
    // not leave the caller's old value in it.
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return GuardedParameterInfo(parameters, [&] {
        // The order of this list is the order of the Parameter enum: the tenth entry,
        // out_join_layer, is kJoinLayer = 9. Adding or moving an entry means changing the enum
        // with it.
        const HRESULT built = BuildToolParameters(
            {
                {.name = u"in_files_or_folders", .label = vorn::kStrInputFilesOrFolders},
                {.name = u"target_workspace",
                 .label = vorn::kStrTargetWorkspace,
                 .dataType = CLSID_WorkspaceDataType,
                 .value = CLSID_WorkspaceValue},
                {.name = u"out_point_name", .label = vorn::kStrOutputPointName},
                {.name = u"observation_variables",
                 .label = vorn::kStrObservationVariables,
                 .kind = GPParameterTypeOptional,
                 .dataType = CLSID_MultiValueDataType,
                 .value = CLSID_MultiValue},
                {.name = u"out_table_name",
                 .label = vorn::kStrOutputJoinTableName,
                 .kind = GPParameterTypeOptional},
                {.name = u"instance_variables",
                 .label = vorn::kStrInstanceVariables,
                 .kind = GPParameterTypeOptional,
                 .dataType = CLSID_MultiValueDataType,
                 .value = CLSID_MultiValue},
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
                {.name = u"out_point",
                 .label = vorn::kStrOutputPoint,
                 .direction = GPParameterDirectionOutput,
                 .kind = GPParameterTypeDerived,
                 .dataType = CLSID_FeatureClassDataType,
                 .value = CLSID_FeatureClassValue},
                {.name = u"out_table",
                 .label = vorn::kStrOutputJoinTable,
                 .direction = GPParameterDirectionOutput,
                 .kind = GPParameterTypeDerived,
                 .dataType = CLSID_TableDataType,
                 .value = CLSID_TableValue},
            },
            parameters);
        return FinishDsgParameters(built, parameters, kInputs, kTargetWorkspace, kAnalysisExtent);
    });
}

HRESULT GPNetCDFTimeSeriesToFeatureClass::UpdateOutputSchema(IArray* values, VARIANT_BOOL,
                                                             IGPEnvironmentManager* environment,
                                                             IGPMessages* messages) {
    // There is no schema parameter here, so the schema code is a constant instead of being read
    // from the values.
    return UpdateDerivedOutputs(kSchemaInstanceAndObservation, values, environment, messages);
}

void GPNetCDFTimeSeriesToFeatureClass::AfterWrite(IArray* values, features::FeatureClass& featureClass,
                                                  features::FeatureClass* table) {
    // The table is null when none was written, and is passed on as it is.
    MakeJoinedLayer(*this, values, kJoinLayer, featureClass, table);
}

// A station point per station and, with a table, a row per observation carrying the station's number.
HRESULT GPNetCDFTimeSeriesToFeatureClass::WriteFeatures(IExtentValue* extent,
                                                        features::FeatureClass& featureClass,
                                                        features::FeatureClass* table) {
    const auto& entries = Entries();
    // Without this test front() below would be undefined on an empty list.
    if (entries.empty()) return E_FAIL;
    const auto& first = entries.front();
    // The first entry decides for the whole output whether points carry Z, and its identifier
    // variable names the identifier field; later entries are written the same way.
    const bool hasZ = first->HasZ();
    // The scopes are declared before the inserters, so on an early return the inserters are
    // destroyed first.
    BulkWriteScope featureBulk(&featureClass, kFeatureBatch);
    BulkWriteScope tableBulk(table, kRowBatch);
    auto buffer = featureClass.CreateBuffer();
    auto inserter = featureClass.OpenInserter();
    std::unique_ptr<features::FeatureBuffer> row;
    std::unique_ptr<features::BufferedInserter> rowInserter;

    DsgInstanceFields instance;
    if (!instance.Find(featureClass.GetFields(), first->IdentifierVariable()->Name(), InstanceFieldMap()))
        return E_FAIL;
    DsgObservationFields observation;
    int rowInstanceId = -1, timeField = -1, observationId = -1;
    if (table != nullptr) {
        row = table->CreateBuffer();
        rowInserter = table->OpenInserter();
        const features::Fields& fields = table->GetFields();
        if (!observation.Find(fields, ObservationFieldMap())) return E_FAIL;
        rowInstanceId = fields.FindField("InstanceID");
        timeField = fields.FindField("T");
        // This field is looked up by its alias, unlike the two above, which are found by field
        // name.
        observationId = fields.FindFieldByAlias("ObservationID");
        if (timeField < 0 || observationId < 0) return E_FAIL;
    }

    DsgWriterFrame frame(*this, featureClass.Reference(), extent);
    frame.StartProgress(entries);
    features::PointGeometry point;
    point.SetZAware(hasZ);
    // Not reset between stations or entries, so observation numbers start at 0 and stay distinct
    // through the whole table.
    int32_t observationNumber = 0;
    for (const auto& entry : entries) {
        HRESULT hr = frame.BeginEntry(entry);
        if (FAILED(hr)) return hr;
        // Without a table no observation variables are named in the filter, as nothing would read
        // them.
        const VornDSG::SpatialFilter filter =
            frame.EntryFilter(instance.Names(), table ? observation.Names() : std::vector<std::string>{});
        auto cursor = entry->OpenCursor(filter);
        auto record = cursor->NewRecord();
        // A station is read through the profile type: X and Y are its position, dScalar its Z, and
        // the levels hold its observation times. The cast is unchecked, and the reference follows
        // the record as Next refills it.
        auto& station = static_cast<VornDSG::ProfileFeature&>(*record);
        const auto time = entry->SpaceTimeReference()->TimeReference();
        while (cursor->Next(*record)) {
            hr = frame.CountFeature();
            if (FAILED(hr)) return hr;
            point.PutCoords(station.wksProfile.X, station.wksProfile.Y);
            if (hasZ) point.PutZ(station.dScalar);
            // A null projection means the coordinates are used as read. Both refusals leave the
            // loop before any row is written, so a refused station leaves no rows without a point.
            if (frame.EntryProjection() != nullptr && !point.Project(*frame.EntryProjection())) {
                frame.Refuse("the station cannot be carried into the output's coordinates");
                continue;
            }
            if (!buffer->SetShape(point)) {
                frame.Refuse("the station has no valid position");
                continue;
            }
            instance.Set(*buffer, station, frame.RunningNumber(), frame);
            inserter->Insert(*buffer);
            if (table == nullptr) continue;
            // The same running number went into the point's fields above; this equality is what
            // the join rests on.
            const Variant instanceId(static_cast<int>(frame.RunningNumber()));
            // Looks up the values of variable k in the current record, so one lambda serves all
            // rows of the station.
            const auto arrays = [&](size_t k) -> const VornDSG::NcVariantArray& {
                return station.ObservationValues(k);
            };
            const size_t n = station.wksProfile.levels.size();
            for (size_t j = 0; j < n; ++j) {
                row->SetValue(rowInstanceId, instanceId.Get());
                row->SetValue(timeField, TimeToVariantDate(*time, station.wksProfile.levels[j]).Get());
                row->SetValue(observationId, Variant(static_cast<int>(observationNumber)).Get());
                observation.Set(*row, arrays, j, frame);
                rowInserter->Insert(*row);
                ++observationNumber;
                // A station of 150000 rows is tested after rows 65536 and 131072, and the
                // remaining 18928 are added after the loop. Using j + 1 avoids a test at the very
                // first row.
                if ((j + 1) % kRowsPerCheck == 0) {
                    frame.AddWork(kRowsPerCheck);
                    hr = frame.CheckWork();
                    if (FAILED(hr)) return hr;
                }
            }
            frame.AddWork(static_cast<int>(n % kRowsPerCheck));
        }
    }
    // Buffered features and rows have to be flushed before the bulk scopes are finished.
    inserter->Flush();
    if (rowInserter) rowInserter->Flush();
    featureBulk.Finish();
    tableBulk.Finish();
    frame.Finish();
    return S_OK;
}
