/*
 * Writes trajectories either as one point per observation or as one route per trajectory with a
 * table of events. WriteFeatures chooses by whether it was given a table, and WantsTable allows
 * one only under the route schema. Both writers look up their fields first, then walk entries and
 * records with a shared DsgWriterFrame that numbers features, reports refusals and runs the cancel
 * tests. The route writer checks a TrajectoryRoute plan, writes the events, then builds and stores
 * the route, releasing the memory of long trajectories between these steps. That order matters,
 * since the later steps no longer have the released data.
 */
#include "module/dsg_tools/GPNetCDFTrajectoriesToFeatureClass.h"

#include <cmath>

#include "module/dsg_tools/BulkWriteScope.h"
#include "module/dsg_tools/DsgInstanceFields.h"
#include "module/dsg_tools/DsgObservationFields.h"
#include "module/dsg_tools/DsgParameterSetup.h"
#include "module/dsg_tools/DsgSchemaParameter.h"
#include "module/dsg_tools/DsgValueConversions.h"
#include "module/dsg_tools/DsgWriterFrame.h"
#include "module/dsg_tools/TrajectoryRoute.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterTable.h"
#include "platform/dsg/DsgFeatureCursor.h"
#include "platform/features/BufferedInserter.h"
#include "platform/features/FeatureBuffer.h"
#include "platform/features/FeatureClass.h"
#include "platform/features/PointGeometry.h"
#include "platform/features/Polyline.h"
#include "platform/gp/GPMessageService.h"

namespace {

using Tool = GPNetCDFTrajectoriesToFeatureClass;

// Maps the base class's roles to this tool's parameter positions. No join layer is set, as this
// tool has no such parameter.
ParameterIndexTable TrajectoryIndexes() {
    ParameterIndexTable table;
    table.instanceVariables = Tool::kInstanceVariables;
    table.observationVariables = Tool::kObservationVariables;
    table.includeSubdirectories = Tool::kIncludeSubdirectories;
    table.tableName = Tool::kTableName;
    table.derivedFeatureClass = Tool::kOutputFeatureClass;
    table.derivedTable = Tool::kOutputTable;
    table.ncml = Tool::kCFMetadata;
    table.analysisExtent = Tool::kAnalysisExtent;
    table.featureType = VornDSG::eTrajectory;
    return table;
}

// Batch sizes for the bulk write scopes of the feature class and the event table.
constexpr int kFeatureBatch = 1000;
constexpr int kRowBatch = 10000;
// Both the interval between cancel tests inside one trajectory and the size above which its memory
// is released early.
constexpr int kPointsPerCheck = 65536;
// Routes are padded and told apart at ten times the smallest distance the reference tells apart.
constexpr double kRouteToleranceFactor = 10.0;

// Names the trajectory by its "InstanceID" in the output.
void WarnSplit(const GPNetCDFDSGToFeatureClassBase& tool, const DsgWriterFrame& frame) {
    // The running number has to be that of the current trajectory, so this is called after
    // CountFeature and before the next record is read.
    GPMessageService::Add(GPMessageWarning, vorn::kMsgTrajectoryWithoutPosition,
                          BString::FromUtf8(std::to_string(frame.RunningNumber())), nullptr,
                          tool.RunMessages());
}

// Counts a run of points or rows of one trajectory; the cancel test runs inside a long one too.
HRESULT CountPoint(DsgWriterFrame& frame, size_t j) {
    // The index is zero-based, so the first test falls at j = 65535, after 65536 points. The rest
    // of a trajectory is not counted here; callers add size % kPointsPerCheck when the loop is
    // done.
    if ((j + 1) % kPointsPerCheck != 0) return S_OK;
    frame.AddWork(kPointsPerCheck);
    return frame.CheckWork();
}

// A trajectory longer than a cancel step gives back its values once its events are written, and its points
// once its route is made; the cursor refills the record for the next one.
bool IsLong(const VornDSG::TrajectoryFeature& trajectory) {
    // Exactly 65536 points is not yet long; 65537 is.
    return trajectory.wksTrajectory.points.size() > static_cast<size_t>(kPointsPerCheck);
}

// Assigning a fresh array gives up the old contents but keeps the number of arrays, so lookups by
// variable index still find their slot. It must not run before the last observation of the
// trajectory is written.
void ReleaseValues(VornDSG::TrajectoryFeature& trajectory) {
    if (!IsLong(trajectory)) return;
    for (VornDSG::NcVariantArray& values : trajectory.MutableObservationValues())
        values = VornDSG::NcVariantArray();
}

// Swapping with an empty temporary frees the storage, which clear() would keep as capacity. The
// separate count is set to zero to stay in step with the vector.
void ReleasePoints(VornDSG::TrajectoryFeature& trajectory) {
    if (!IsLong(trajectory)) return;
    std::vector<VornDSG::SpaceTime::WKSPointZT>().swap(trajectory.wksTrajectory.points);
    trajectory.wksTrajectory.cPoints = 0;
}

}  // namespace

GPNetCDFTrajectoriesToFeatureClass::GPNetCDFTrajectoriesToFeatureClass(IUnknown* outer)
    : vorn::ToolBase<GPNetCDFTrajectoriesToFeatureClass, GPNetCDFDSGToFeatureClassBase>(
          outer, TrajectoryIndexes()) {}

GPNetCDFTrajectoriesToFeatureClass::~GPNetCDFTrajectoriesToFeatureClass() = default;

HRESULT GPNetCDFTrajectoriesToFeatureClass::get_ParameterInfo(IArray** parameters) {
    // The null test comes before the pointer is cleared, and clearing comes before the build, so
    // the caller is not left with an old value on failure.
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return GuardedParameterInfo(parameters, [&] {
        // The order of the list gives the parameters their positions, which the rest of the tool
        // addresses through constants such as kSchema and kTableName. An entry moved here without
        // its constant would make the code read another parameter's value.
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
                 .label = vorn::kStrOutputEventTableName,
                 .kind = GPParameterTypeOptional},
                {.name = u"instance_variables",
                 .label = vorn::kStrInstanceVariables,
                 .kind = GPParameterTypeOptional,
                 .dataType = CLSID_MultiValueDataType,
                 .value = CLSID_MultiValue},
                {.name = u"out_schema",
                 .displayName = u"Output Schema",
                 .kind = GPParameterTypeOptional,
                 .defaultText = u"ROUTE_AND_EVENT",
                 .codes = {u"ROUTE_AND_EVENT", u"POINT"}},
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
                {.name = u"out_point_or_polyline",
                 .label = vorn::kStrOutputPointOrPolyline,
                 .direction = GPParameterDirectionOutput,
                 .kind = GPParameterTypeDerived,
                 .dataType = CLSID_FeatureClassDataType,
                 .value = CLSID_FeatureClassValue},
                {.name = u"out_table",
                 .label = vorn::kStrOutputEventTableName,
                 .direction = GPParameterDirectionOutput,
                 .kind = GPParameterTypeDerived,
                 .dataType = CLSID_TableDataType,
                 .value = CLSID_TableValue},
            },
            parameters);
        return FinishDsgParameters(built, parameters, kInputs, kTargetWorkspace, kAnalysisExtent);
    });
}

HRESULT GPNetCDFTrajectoriesToFeatureClass::UpdateOutputSchema(IArray* values, VARIANT_BOOL,
                                                               IGPEnvironmentManager* environment,
                                                               IGPMessages* messages) {
    // The point schema has no event table, so the table name and the derived table are named for
    // emptying here, before the derived outputs are worked out from the values.
    EmptyWhenSchemaChanged(values, kSchema, kSchemaPoint, {kTableName, kOutputTable});
    return UpdateDerivedOutputs(ReadSchemaCode(values, kSchema), values, environment, messages);
}

// Narrows the base class's answer: the schema is tested first, so under POINT the result is false
// whatever table name is still in the values.
bool GPNetCDFTrajectoriesToFeatureClass::WantsTable(IArray* values) {
    return ReadSchemaCode(values, kSchema) == kSchemaRouteAndEvent &&
           GPNetCDFDSGToFeatureClassBase::WantsTable(values);
}

HRESULT GPNetCDFTrajectoriesToFeatureClass::WriteFeatures(IExtentValue* extent,
                                                          features::FeatureClass& featureClass,
                                                          features::FeatureClass* table) {
    // Both writers call front() on the entries without testing again, so the empty case has to end
    // here.
    if (Entries().empty()) return E_FAIL;
    if (table != nullptr) return WriteTrajectoryRoutesAndEvents(extent, featureClass, *table);
    return WriteTrajectoryPoints(extent, featureClass);
}

// A point per observation with a position, carrying its trajectory's values; a trajectory with points
// without one is said once.
HRESULT GPNetCDFTrajectoriesToFeatureClass::WriteTrajectoryPoints(IExtentValue* extent,
                                                                  features::FeatureClass& featureClass) {
    const auto& entries = Entries();
    const auto& first = entries.front();
    // Z and the identifier's name are taken from the first entry and applied to all of them.
    const bool hasZ = first->HasZ();
    BulkWriteScope bulk(&featureClass, kFeatureBatch);
    auto buffer = featureClass.CreateBuffer();
    auto inserter = featureClass.OpenInserter();
    const features::Fields& fields = featureClass.GetFields();
    DsgInstanceFields instance;
    DsgObservationFields observation;
    const int timeField = fields.FindField("Time");
    if (!instance.Find(fields, first->IdentifierVariable()->Name(), InstanceFieldMap()) ||
        !observation.Find(fields, ObservationFieldMap()) || timeField < 0)
        return E_FAIL;

    DsgWriterFrame frame(*this, featureClass.Reference(), extent);
    frame.StartProgress(entries);
    features::PointGeometry point;
    point.SetZAware(hasZ);
    for (const auto& entry : entries) {
        HRESULT hr = frame.BeginEntry(entry);
        if (FAILED(hr)) return hr;
        const VornDSG::SpatialFilter filter = frame.EntryFilter(instance.Names(), observation.Names());
        auto cursor = entry->OpenCursor(filter);
        auto record = cursor->NewRecord();
        auto& trajectory = static_cast<VornDSG::TrajectoryFeature&>(*record);
        const auto time = entry->SpaceTimeReference()->TimeReference();
        // Reads through the trajectory reference, so it gives the values of whichever record Next
        // loaded last.
        const auto arrays = [&](size_t k) -> const VornDSG::NcVariantArray& {
            return trajectory.ObservationValues(k);
        };
        while (cursor->Next(*record)) {
            hr = frame.CountFeature();
            if (FAILED(hr)) return hr;
            // Such a trajectory is counted but writes nothing, and its instance fields are not
            // set.
            if (trajectory.bPassOver()) continue;
            // Set once for the trajectory, outside the point loop; the points below change only
            // the shape, the time and the observation values in the same buffer.
            instance.Set(*buffer, trajectory, frame.RunningNumber(), frame);
            // Starts anew for each trajectory, so one with 500 unplaced points gives one warning,
            // and the next trajectory can still give its own.
            bool warned = false;
            const auto& points = trajectory.wksTrajectory.points;
            for (size_t j = 0; j < points.size(); ++j) {
                // Counted before the point is judged, so skipped points are counted too and the
                // remainder added after the loop comes out right.
                hr = CountPoint(frame, j);
                if (FAILED(hr)) return hr;
                const VornDSG::SpaceTime::WKSPointZT& p = points[j];
                point.PutCoords(p.X, p.Y);
                if (hasZ) point.PutZ(p.Z);
                // The tests run from left to right: an empty point or one with a non-finite Z is
                // dropped before projection is tried. A missing projection counts as success, with
                // the coordinates used as read.
                const bool placed =
                    !point.IsEmpty() && (!hasZ || std::isfinite(p.Z)) &&
                    (frame.EntryProjection() == nullptr || point.Project(*frame.EntryProjection()));
                if (!placed) {
                    if (!warned) WarnSplit(*this, frame);
                    warned = true;
                    continue;
                }
                if (!buffer->SetShape(point)) {
                    frame.Refuse("a point has no valid position");
                    continue;
                }
                buffer->SetValue(timeField, TimeToVariantDate(*time, p.T).Get());
                observation.Set(*buffer, arrays, j, frame);
                inserter->Insert(*buffer);
            }
            // Adds what CountPoint left over: for 70000 points it has counted 65536, so 4464 are
            // added.
            frame.AddWork(static_cast<int>(points.size() % kPointsPerCheck));
        }
    }
    // The inserter's buffered points must go out before the bulk scope is finished.
    inserter->Flush();
    bulk.Finish();
    frame.Finish();
    return S_OK;
}

namespace {

// The event table's fields of one observation: its time, and the interval of the route it stands for.
struct EventFields {
    // Field positions in the event table, -1 until Find has run. The raw fields take the time
    // numbers as read from the file, the others the same instants converted to dates.
    int instanceId = -1, time = -1, rawTime = -1, observationId = -1, rawFrom = -1, rawTo = -1, from = -1,
        to = -1;
    // Returns false when a time, interval or observation field is absent, which makes the writer
    // stop before any record is read. The observation field is found by alias, the others by name.
    bool Find(const features::Fields& fields) {
        instanceId = fields.FindField("InstanceID");
        time = fields.FindField("T");
        rawTime = fields.FindField("RawT");
        observationId = fields.FindFieldByAlias("ObservationID");
        rawFrom = fields.FindField("RawFromT");
        rawTo = fields.FindField("RawToT");
        from = fields.FindField("FromT");
        to = fields.FindField("ToT");
        return time >= 0 && rawTime >= 0 && observationId >= 0 && rawFrom >= 0 && rawTo >= 0 && from >= 0 &&
               to >= 0;
    }
};

}  // namespace

// A route per trajectory, measured by time, with an event row per observation.
HRESULT GPNetCDFTrajectoriesToFeatureClass::WriteTrajectoryRoutesAndEvents(
    IExtentValue* extent, features::FeatureClass& featureClass, features::FeatureClass& table) {
    const auto& entries = Entries();
    const auto& first = entries.front();
    // Declared ahead of the buffers and inserters, so these are destroyed before the scopes on an
    // early return.
    BulkWriteScope featureBulk(&featureClass, kFeatureBatch);
    BulkWriteScope tableBulk(&table, kRowBatch);
    auto buffer = featureClass.CreateBuffer();
    auto row = table.CreateBuffer();
    auto inserter = featureClass.OpenInserter();
    auto rowInserter = table.OpenInserter();
    const features::Fields& fields = featureClass.GetFields();
    DsgInstanceFields instance;
    DsgObservationFields observation;
    EventFields event;
    const int fromTime = fields.FindField("FromTime");
    const int toTime = fields.FindField("ToTime");
    // Instance values go to the route and observation values to the event table, so each set is
    // looked up in its own field list.
    if (!instance.Find(fields, first->IdentifierVariable()->Name(), InstanceFieldMap()) ||
        !observation.Find(table.GetFields(), ObservationFieldMap()) || !event.Find(table.GetFields()) ||
        fromTime < 0 || toTime < 0)
        return E_FAIL;

    DsgWriterFrame frame(*this, featureClass.Reference(), extent);
    frame.StartProgress(entries);
    // One object for all trajectories: it is moved into the buffer when stored, and Build fills it
    // again for the next.
    features::Polyline route;
    // Runs on across trajectories and entries, so an observation number occurs once in the table.
    int32_t observationNumber = 0;
    for (const auto& entry : entries) {
        HRESULT hr = frame.BeginEntry(entry);
        if (FAILED(hr)) return hr;
        // Worked out per entry, as it depends on the entry's own reference. An XY tolerance of
        // 0.001 gives 0.01 here.
        const double tolerance = kRouteToleranceFactor * frame.EntryReference()->XYTolerance();
        const VornDSG::SpatialFilter filter = frame.EntryFilter(instance.Names(), observation.Names());
        auto cursor = entry->OpenCursor(filter);
        auto record = cursor->NewRecord();
        auto& trajectory = static_cast<VornDSG::TrajectoryFeature&>(*record);
        const auto time = entry->SpaceTimeReference()->TimeReference();
        const auto arrays = [&](size_t k) -> const VornDSG::NcVariantArray& {
            return trajectory.ObservationValues(k);
        };
        while (cursor->Next(*record)) {
            hr = frame.CountFeature();
            if (FAILED(hr)) return hr;
            if (trajectory.bPassOver()) continue;
            // The plan is made and checked before anything is written, so a refused trajectory
            // leaves neither events nor a route.
            TrajectoryRoute plan(trajectory.wksTrajectory, tolerance, frame.EntryProjection());
            // Asked before IsEmpty so that a trajectory without usable points is reported as that
            // and not as a failed projection.
            if (plan.HasNoPath()) {
                frame.Refuse("the trajectory has no point with a valid position");
                continue;
            }
            if (plan.IsEmpty()) {
                frame.Refuse("the route cannot be carried into the output's coordinates");
                continue;
            }
            // A route in several parts is still written; the warning only tells that it is split.
            if (!plan.OnePart()) WarnSplit(*this, frame);
            // Taken while the points are still held, for the route's FromTime and ToTime below.
            const auto [start, end] = trajectory.TimeExtent();

            // The events first, then the route: a long trajectory holds its points and values, then its
            // points and the route, then the route alone while GDAL stores it.
            const Variant instanceId(static_cast<int>(frame.RunningNumber()));
            const auto& points = trajectory.wksTrajectory.points;
            // Kept in a variable because the points may be released before the count is needed for
            // the progress at the end.
            const size_t n = points.size();
            // The first interval starts at the first observation's own time; the test keeps an
            // empty list from being indexed.
            double from = n > 0 ? points[0].T : 0;
            for (size_t j = 0; j < n; ++j) {
                const double t = points[j].T;
                // An event reaches halfway to the next observation, and the last one ends at its
                // own time. Times 0, 10 and 30 give the intervals 0 to 5, 5 to 20 and 20 to 30. A
                // single observation gets an interval of zero length.
                const double to = j + 1 < n ? (t + points[j + 1].T) * 0.5 : t;
                row->SetValue(event.instanceId, instanceId.Get());
                row->SetValue(event.time, TimeToVariantDate(*time, t).Get());
                row->SetValue(event.rawTime, Variant(t).Get());
                row->SetValue(event.observationId, Variant(static_cast<int>(observationNumber)).Get());
                row->SetValue(event.rawFrom, Variant(from).Get());
                row->SetValue(event.rawTo, Variant(to).Get());
                row->SetValue(event.from, TimeToVariantDate(*time, from).Get());
                row->SetValue(event.to, TimeToVariantDate(*time, to).Get());
                observation.Set(*row, arrays, j, frame);
                rowInserter->Insert(*row);
                ++observationNumber;
                // The next event starts where this one ends, so the intervals cover the measured
                // time without gaps or overlaps.
                from = to;
                hr = CountPoint(frame, j);
                if (FAILED(hr)) return hr;
            }
            // The last event has read its values by now. Build still needs the points, so those
            // are released only after it.
            ReleaseValues(trajectory);
            plan.Build(trajectory.wksTrajectory, route);
            ReleasePoints(trajectory);
            // The plan's route has a path of two vertices; a refusal now is GDAL's failure.
            if (!buffer->SetShape(std::move(route))) return E_FAIL;
            // Works after both releases because they drop only observation values and points.
            instance.Set(*buffer, trajectory, frame.RunningNumber(), frame);
            buffer->SetValue(fromTime, TimeToVariantDate(*time, start).Get());
            buffer->SetValue(toTime, TimeToVariantDate(*time, end).Get());
            inserter->Insert(*buffer);
            // Drops the buffer's hold on the route once it is inserted, so a large one is not kept
            // while the next trajectory is read.
            buffer->ClearShape();
            // Adds the observations since the last full step of CountPoint, using the count saved
            // before the release.
            frame.AddWork(static_cast<int>(n % kPointsPerCheck));
        }
    }
    // Both inserters are emptied before either bulk scope is finished.
    inserter->Flush();
    rowInserter->Flush();
    featureBulk.Finish();
    tableBulk.Finish();
    frame.Finish();
    return S_OK;
}
