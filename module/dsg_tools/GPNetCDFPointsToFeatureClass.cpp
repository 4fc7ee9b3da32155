/*
 * Reads the point features of each reconciled entry and writes those that can be placed into one
 * output feature class. The constructor hands the base a table of parameter positions; the base's
 * validation then calls UpdateOutputSchema to have the output described, and its execution calls
 * WriteFeatures once that output exists. WriteFeatures depends on the entries and the
 * variable-to-field map that the base holds from validation. A point that cannot be projected or
 * stored is refused and skipped, while a failed status from the writer frame ends the run.
 */
#include "module/dsg_tools/GPNetCDFPointsToFeatureClass.h"

#include <cmath>

#include "module/dsg_tools/BulkWriteScope.h"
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

// The roles left out here (observation variables, table name, join layer and derived table) keep
// their default of -1, which tells the base that this tool has no such parameter.
ParameterIndexTable PointIndexes() {
    ParameterIndexTable table;
    table.instanceVariables = GPNetCDFPointsToFeatureClass::kInstanceVariables;
    table.includeSubdirectories = GPNetCDFPointsToFeatureClass::kIncludeSubdirectories;
    table.derivedFeatureClass = GPNetCDFPointsToFeatureClass::kOutputPoint;
    table.ncml = GPNetCDFPointsToFeatureClass::kCFMetadata;
    table.analysisExtent = GPNetCDFPointsToFeatureClass::kAnalysisExtent;
    table.featureType = VornDSG::ePoint;
    return table;
}

constexpr int kFeatureBatch = 1000;

}  // namespace

GPNetCDFPointsToFeatureClass::GPNetCDFPointsToFeatureClass(IUnknown* outer)
    : vorn::ToolBase<GPNetCDFPointsToFeatureClass, GPNetCDFDSGToFeatureClassBase>(outer, PointIndexes()) {}

GPNetCDFPointsToFeatureClass::~GPNetCDFPointsToFeatureClass() = default;

HRESULT GPNetCDFPointsToFeatureClass::get_ParameterInfo(IArray** parameters) {
    return GuardedParameterInfo(parameters, [&] { return MakeParameters(parameters); });
}

HRESULT GPNetCDFPointsToFeatureClass::MakeParameters(IArray** parameters) {
    // The order of this list is the parameter numbering: instance_variables is the fourth entry
    // and kInstanceVariables is 3. Moving or inserting an entry without changing the enum would
    // make the base read another parameter's value.
    HRESULT hr = BuildToolParameters(
        {
            {.name = u"in_files_or_folders", .label = vorn::kStrInputFilesOrFolders},
            {.name = u"target_workspace",
             .label = vorn::kStrTargetWorkspace,
             .dataType = CLSID_WorkspaceDataType,
             .value = CLSID_WorkspaceValue},
            {.name = u"out_point_name", .label = vorn::kStrOutputPointName},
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
            {.name = u"out_point",
             .label = vorn::kStrOutputPoint,
             .direction = GPParameterDirectionOutput,
             .kind = GPParameterTypeDerived,
             .dataType = CLSID_FeatureClassDataType,
             .value = CLSID_FeatureClassValue},
        },
        parameters);
    // The keywords go onto the finished array, so they are set only when building it succeeded.
    // FinishDsgParameters receives the status either way.
    if (SUCCEEDED(hr))
        hr = SetBooleanKeywords(*parameters, kIncludeSubdirectories,
                                u"INCLUDE_SUBDIRECTORIES,DO_NOT_INCLUDE_SUBDIRECTORIES");
    return FinishDsgParameters(hr, parameters, kInputs, kTargetWorkspace, kAnalysisExtent);
}

HRESULT GPNetCDFPointsToFeatureClass::UpdateOutputSchema(IArray* values, VARIANT_BOOL,
                                                         IGPEnvironmentManager* environment,
                                                         IGPMessages* messages) {
    // There is no schema parameter to read, so the code is constant. The table half of this schema
    // has no parameter to go to, since the table positions stay at -1.
    return UpdateDerivedOutputs(kSchemaInstanceAndObservation, values, environment, messages);
}

HRESULT GPNetCDFPointsToFeatureClass::WriteFeatures(IExtentValue* extent,
                                                    features::FeatureClass& featureClass,
                                                    features::FeatureClass*) {
    // Field positions are looked up once, before any reading, and one buffer and one record per
    // entry are then reused. Each pass must therefore overwrite whatever the previous point left
    // behind.
    const auto& entries = Entries();
    if (entries.empty()) return E_FAIL;
    const auto& first = entries.front();
    // Height and time are decided from the first entry and applied to all of them, so this relies
    // on entries that agree on both.
    const bool hasZ = first->HasZ();
    const bool hasTime = first->HasTime();
    BulkWriteScope bulk(&featureClass, kFeatureBatch);
    auto buffer = featureClass.CreateBuffer();
    auto inserter = featureClass.OpenInserter();

    const features::Fields& fields = featureClass.GetFields();
    std::vector<std::string> instanceNames;
    std::vector<int> instanceFields;
    // The two lists run in parallel, and the names go to the filter in this same order. That is
    // why position i later serves both InstanceValue(i) and instanceFields[i]. A variable without
    // its field stops the run before a row is written.
    for (const auto& [label, name] : InstanceFieldMap()) {
        instanceNames.push_back(name);
        instanceFields.push_back(fields.FindFieldByAlias(label));
        if (instanceFields.back() < 0) return E_FAIL;
    }
    const int instanceIdField = fields.FindField("InstanceID");
    const int identifierField = fields.FindFieldByAlias(first->IdentifierVariable()->Name());
    // Without a time the index stays at -1, which the next test accepts and the later write avoids
    // by asking hasTime again.
    const int timeField = hasTime ? fields.FindField("Time") : -1;
    if (instanceIdField < 0 || identifierField < 0 || (hasTime && timeField < 0)) return E_FAIL;

    DsgWriterFrame frame(*this, featureClass.Reference(), extent);
    frame.StartProgress(entries);
    features::PointGeometry point;
    point.SetZAware(hasZ);
    for (const auto& entry : entries) {
        HRESULT hr = frame.BeginEntry(entry);
        if (FAILED(hr)) return hr;
        const VornDSG::SpatialFilter filter = frame.EntryFilter(instanceNames, {});
        auto cursor = entry->OpenCursor(filter);
        auto record = cursor->NewRecord();
        // The cast is unchecked. It holds only while the cursor yields point records, the feature
        // type that PointIndexes declares.
        auto& feature = static_cast<VornDSG::PointFeature&>(*record);
        const auto time = entry->SpaceTimeReference()->TimeReference();
        while (cursor->Next(*record)) {
            // Counting comes before the point is tested, so refused points are counted as well.
            hr = frame.CountFeature();
            if (FAILED(hr)) return hr;
            // Project changes the point in place, so X, Y and Z are put afresh for each record. A
            // null projection means that the coordinates are stored as read.
            point.PutCoords(feature.wksPointZ.X, feature.wksPointZ.Y);
            if (hasZ) point.PutZ(feature.wksPointZ.Z);
            if (frame.EntryProjection() != nullptr && !point.Project(*frame.EntryProjection())) {
                frame.Refuse("the point cannot be carried into the output's coordinates");
                continue;
            }
            if (!buffer->SetShape(point)) {
                frame.Refuse("the point has no valid position");
                continue;
            }
            buffer->SetValue(instanceIdField, Variant(static_cast<int>(frame.RunningNumber())).Get());
            // An identifier that does not fit its field is only counted; the point itself is still
            // written.
            if (!buffer->SetValue(identifierField, NcVariantToVariant(feature.OID()).Get()))
                frame.CountUnstoredValue();
            if (hasTime) buffer->SetValue(timeField, TimeToVariantDate(*time, feature.dTime).Get());
            for (size_t i = 0; i < instanceFields.size(); ++i) {
                const VornDSG::NcVariant& value = feature.InstanceValue(i);
                // The explicit null matters because the buffer is reused: if one point holds 12.5
                // and the next is empty, the next would otherwise be stored with 12.5.
                if (VornDSG::System::s_bEmpty(value)) {
                    buffer->SetNull(instanceFields[i]);
                } else if (!buffer->SetValue(instanceFields[i], NcVariantToVariant(value).Get())) {
                    frame.CountUnstoredValue();
                }
            }
            inserter->Insert(*buffer);
            frame.AddWork(1);
        }
    }
    // Rows may still wait in the inserter, so they are flushed while the bulk scope is open, and
    // the frame finishes last.
    inserter->Flush();
    bulk.Finish();
    frame.Finish();
    return S_OK;
}
