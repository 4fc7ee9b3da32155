// The derived outputs of a validation: the feature class's path, geometry, spatial reference and fields,
// and the table's path, with the messages about them.

#include "module/dsg_tools/DsgSpatialReference.h"
#include "module/dsg_tools/DsgVariableText.h"
#include "module/dsg_tools/GPNetCDFDSGToFeatureClassBase.h"
#include "module/toolkit/MessageNumbers.h"
#include "platform/features/FeatureWorkspace.h"
#include "platform/features/FieldChecker.h"
#include "platform/features/FieldsCollection.h"
#include "platform/gp/GPCatalogPath.h"
#include "platform/gp/GPKinds.h"
#include "platform/gp/GPMessageService.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPListValue.h"

using features::Field;
using features::FieldType;

namespace {

Field MakeField(const std::string& name, FieldType type, const std::string& alias, bool nullable) {
    Field field;
    field.name = name;
    field.type = type;
    field.alias = alias;
    field.nullable = nullable;
    return field;
}

// Reads a multivalue parameter as the texts of its members. A negative index, a value that cannot
// be unpacked and a value that is not a list all give an empty result, and null or empty members
// are skipped, so the size of the result counts usable names.
std::vector<std::string> ChosenNames(IArray* values, LONG index) {
    std::vector<std::string> names;
    ComPtr<IGPValue> value;
    if (index < 0 || GPFunctionBase::UnpackGPValue(values, index, value.Put()) != S_OK || !value)
        return names;
    auto list = ComPtr<IMultiValue>::QueryFrom(value);
    LONG count = 0;
    if (!list || FAILED(list->GetCount(&count))) return names;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPValue> member;
        BString text;
        if (SUCCEEDED(list->GetValue(i, member.Put())) && member && SUCCEEDED(member->GetAsText(&text)) &&
            !text.IsEmpty())
            names.push_back(text.Utf8());
    }
    return names;
}

// Existence of an output dataset, in any workspace kind; an error on the name parameter unless overwriting.
void TestDatasetExistence(const std::u16string& path, LONG index, IGPEnvironmentManager* environment,
                          IGPMessages* messages) {
    // When overwriting is on, an existing dataset is no error, so the lookup is skipped.
    if (GPFunctionBase::GetOverwriteOutputs(environment) == VARIANT_TRUE) return;
    if (!features::FeatureWorkspace::DatasetExists(BString(path).Utf8())) return;
    GPMessageService::AddToParameter(GPMessageError, vorn::kMsgOutputExists, path.c_str(), nullptr, index,
                                     messages);
}

}  // namespace

// Adds one nullable field for each chosen variable and records its alias and variable name in the
// matching map. The Find methods of the instance and observation fields look fields up by that
// alias, so the map key and the field's alias must stay the same text. The caller must make sure
// that entries_ is not empty, because types and labels are read from its first member.
void GPNetCDFDSGToFeatureClassBase::AddVariableFields(IArray* values, LONG index, bool observation,
                                                      features::Fields& fields) {
    VariableFieldMap& map = observation ? observationFieldMap_ : instanceFieldMap_;
    for (const std::string& name : ChosenNames(values, index)) {
        const auto& first = entries_.front();
        const auto variable =
            observation ? first->ObservationVariableByName(name) : first->VariableByName(name);
        Field field =
            MakeField(variable->Name(), FieldTypeFromVariable(*variable), VariableLabel(*variable), true);
        if (variable->IsString()) field.length = variable->cStringChars();
        fields.Add(field);
        map.emplace_back(field.alias, variable->Name());
    }
}

// Recomputes what follows from the parameter values: which parameters are enabled, then the
// feature class, then the table. Problems are reported through messages on the parameters
// concerned, while the return value is S_OK on every path, so a caller cannot tell from it whether
// the outputs are valid.
HRESULT GPNetCDFDSGToFeatureClassBase::UpdateDerivedOutputs(OutputSchemaCode code, IArray* values,
                                                            IGPEnvironmentManager* environment,
                                                            IGPMessages* messages) {
    BString workspace;
    // Paths need a workspace, and the field descriptions need a first entry, so without either one
    // nothing is derived.
    if (!GetBSTRValue(values, ParameterIndexTable::targetWorkspace, &workspace) || workspace.IsEmpty() ||
        entries_.empty())
        return S_OK;
    // The memory test comes first, so a memory workspace never counts as a folder and gets no file
    // extension.
    const bool folder = !GPKinds::IsMemoryWorkspace(workspace.View()) &&
                        features::WorkspaceKindOf(workspace.Utf8()) == features::WorkspaceKind::Folder;
    const LONG observationCount =
        static_cast<LONG>(ChosenNames(values, indexes_.observationVariables).size());
    // The point schemas keep observations on the features and need no table name. The other
    // schemas need one once an observation variable is chosen, and ROUTE_AND_EVENT needs one even
    // with none: zero variables disable the name for kSchemaInstanceAndObservation but not for
    // kSchemaRouteAndEvent.
    if (indexes_.tableName >= 0)
        EnableParameter(values, indexes_.tableName,
                        code == kSchemaPoint3D || code == kSchemaPoint ||
                                (observationCount == 0 && code != kSchemaRouteAndEvent)
                            ? VARIANT_FALSE
                            : VARIANT_TRUE);
    if (indexes_.joinLayer >= 0)
        EnableParameter(values, indexes_.joinLayer,
                        code == kSchemaInstanceAndObservation ? VARIANT_TRUE : VARIANT_FALSE);
    BString name;
    GetBSTRValue(values, ParameterIndexTable::featureClassName, &name);
    // These are emptied before anything is described. AddVariableFields only appends, so entries
    // from an earlier validation would otherwise be looked up again, and a run that stops early
    // would leave an old table description behind.
    instanceFieldMap_.clear();
    observationFieldMap_.clear();
    tableFields_ = features::Fields();
    if (!name.IsEmpty()) DescribeFeatureClass(code, values, environment, messages, workspace.Str(), folder);
    BString table;
    if (indexes_.tableName >= 0) GetBSTRValue(values, indexes_.tableName, &table);
    const bool tableSchema = code != kSchemaPoint3D && code != kSchemaPoint;
    // The first case is chosen observation variables with nowhere to go. What is left for the
    // second is ROUTE_AND_EVENT without any chosen variable, which still cannot do without its
    // event table.
    if (!name.IsEmpty() && table.IsEmpty() && observationCount > 0 && tableSchema)
        GPMessageService::AddToParameter(GPMessageError, vorn::kMsgOutputTableNotDescribed, nullptr, nullptr,
                                         indexes_.tableName, messages);
    else if (!name.IsEmpty() && table.IsEmpty() && code == kSchemaRouteAndEvent && indexes_.tableName >= 0)
        // Routes are written with their event table, which holds each observation's place on the route.
        ReplaceBadParameter(messages, indexes_.tableName, GPMessageError, vorn::kMsgErrorWithText,
                            u"ROUTE_AND_EVENT writes each observation as an event of its route: name the "
                            u"event table");
    // The comparison ignores case, so "Obs" and "OBS" collide. Returning here leaves the table
    // undescribed and its derived path unset.
    if (!name.IsEmpty() && !table.IsEmpty() && name.CompareNoCase(table.View()) == 0) {
        GPMessageService::AddToParameter(GPMessageError, vorn::kMsgOutputTableNotMade, nullptr, nullptr,
                                         indexes_.tableName, messages);
        return S_OK;
    }
    if (!table.IsEmpty() && tableSchema && indexes_.derivedTable >= 0) {
        observationFieldMap_.clear();
        GPCatalogPath path(workspace.View());
        path.AppendFile(table.View());
        ComPtr<IGPValue> value;
        BString error;
        if (UnpackGPValue(values, indexes_.derivedTable, value.Put()) == S_OK && value)
            value->SetAsText(path.GetFullPath().c_str(), nullptr);
        // The test uses the full derived path, but its message lands on the name parameter.
        TestDatasetExistence(path.GetFullPath(), indexes_.tableName, environment, messages);
        TestForSlashes(values, indexes_.tableName, messages);
        DescribeTable(code, values, workspace.Str());
    }
    return S_OK;
}

// The observation or event table: its keys, the times or levels of each observation, then the observation
// variables.
void GPNetCDFDSGToFeatureClassBase::DescribeTable(OutputSchemaCode code, IArray* values,
                                                  const std::u16string& workspace) {
    const VornDSG::eFeatureType type = indexes_.featureType;
    features::Fields fields;
    fields.Add(MakeField("OID", FieldType::ObjectID, "", false));
    fields.Add(MakeField("ObservationID", FieldType::Integer, "ObservationID", false));
    fields.Add(MakeField("InstanceID", FieldType::Integer, "InstanceID", false));
    // Each trajectory time is held as a raw number and as a date. The raw columns are required and
    // the dates may be null, so a row can keep its raw time when it has no date. The From and To
    // columns are described whatever the schema code is.
    if (type == VornDSG::eTrajectory) {
        fields.Add(MakeField("RawT", FieldType::Double, "Raw Time", false));
        fields.Add(MakeField("T", FieldType::Date, "Time (UTC)", true));
        fields.Add(MakeField("RawFromT", FieldType::Double, "", false));
        fields.Add(MakeField("FromT", FieldType::Date, "From Time (UTC)", true));
        fields.Add(MakeField("RawToT", FieldType::Double, "", false));
        fields.Add(MakeField("ToT", FieldType::Date, "To Time (UTC)", true));
    } else if (type == VornDSG::eProfile) {
        fields.Add(MakeField("Z", FieldType::Double, "Z", false));
    } else {
        fields.Add(MakeField("T", FieldType::Date, "Time (UTC)", true));
    }
    // A profile's route is measured by level, so an event on it is located by a pair of levels;
    // without routes the single Z is enough.
    if (type == VornDSG::eProfile && code == kSchemaRouteAndEvent) {
        fields.Add(MakeField("FromZ", FieldType::Double, "", false));
        fields.Add(MakeField("ToZ", FieldType::Double, "", false));
    }
    AddVariableFields(values, indexes_.observationVariables, true, fields);
    const features::WorkspaceKind kind = GPKinds::IsMemoryWorkspace(workspace)
                                             ? features::WorkspaceKind::Memory
                                             : features::WorkspaceKindOf(BString(workspace).Utf8());
    // The check comes after all fields are added, while the map already holds their aliases. Later
    // lookups therefore depend on the aliases staying unchanged through it.
    tableFields_ = features::FieldChecker(kind).Check(fields);
}

// Sets the path, fields and shape type of the derived feature class value. The order decides what
// a failure leaves behind: an unusable name returns before the path is set, while a failed spatial
// reference returns after it, so the value then has its path but no new fields.
void GPNetCDFDSGToFeatureClassBase::DescribeFeatureClass(OutputSchemaCode code, IArray* values,
                                                         IGPEnvironmentManager* environment,
                                                         IGPMessages* messages,
                                                         const std::u16string& workspace, bool folder) {
    const LONG nameIndex = ParameterIndexTable::featureClassName;
    BString name;
    GetBSTRValue(values, nameIndex, &name);
    const features::WorkspaceKind kind = GPKinds::IsMemoryWorkspace(workspace)
                                             ? features::WorkspaceKind::Memory
                                             : features::WorkspaceKindOf(BString(workspace).Utf8());
    const features::FieldChecker checker(kind);
    const std::string problem = checker.DatasetNameProblem(name.Utf8());
    if (!problem.empty()) {
        const std::string text = "\"" + name.Utf8() + "\" cannot name an output in the " +
                                 features::WorkspaceKindName(kind) + " " + BString(workspace).Utf8() + ": " +
                                 problem;
        ReplaceBadParameter(messages, nameIndex, GPMessageError, vorn::kMsgErrorWithText,
                            BString::FromUtf8(text));
        return;
    }
    GPCatalogPath path(workspace);
    path.AppendFile(name.View());
    // In a folder the name "stations" becomes "stations.shp"; in other workspaces it stays as
    // given.
    if (folder) path.SetExtension(u"shp");
    ComPtr<IGPValue> value;
    if (UnpackGPValue(values, indexes_.derivedFeatureClass, value.Put()) != S_OK || !value) return;
    value->SetAsText(path.GetFullPath().c_str(), nullptr);
    TestExistance(path.GetFullPath().c_str(), nameIndex, utilities_.Get(), environment, messages);
    TestDatasetExistence(path.GetFullPath(), nameIndex, environment, messages);

    const auto& first = entries_.front();
    const VornDSG::eFeatureType type = indexes_.featureType;
    features::GeometryDefinition geometry;
    geometry.shapeType =
        code == kSchemaRouteAndEvent ? features::ShapeType::Polyline : features::ShapeType::Point;
    // Points and time series take z whenever the first entry has it. Profiles and trajectories
    // drop it under kSchemaInstanceAndObservation, so the same profile input gives points without
    // z there and a route with z under kSchemaRouteAndEvent.
    geometry.hasZ = first->HasZ() && (type == VornDSG::ePoint || type == VornDSG::eTimeSeries ||
                                      code != kSchemaInstanceAndObservation);
    // Events are placed along a route by its measures, so only the route schema has them.
    geometry.hasM = code == kSchemaRouteAndEvent;
    std::shared_ptr<features::SpatialReference> reference;
    if (FAILED(BuildSpatialReference(*this, first, &reference, true))) {
        GPMessageService::AddToParameter(GPMessageError, vorn::kMsgOutputNotCreated, nullptr, nullptr,
                                         nameIndex, messages);
        return;
    }
    geometry.reference = reference;

    features::Fields fields;
    fields.Add(MakeField("OID", FieldType::ObjectID, "", false));
    Field shape = MakeField("Shape", FieldType::Geometry, "", true);
    shape.geometry = geometry;
    fields.Add(shape);
    fields.Add(MakeField("InstanceID", FieldType::Integer, "", false));
    const auto identifier = first->IdentifierVariable();
    // The alias repeats the name because DsgInstanceFields::Find looks the identifier up by alias,
    // whereas it finds InstanceID by field name.
    fields.Add(MakeField(identifier->Name(), FieldTypeFromVariable(*identifier), identifier->Name(), true));
    // A point feature gets a time only if the first entry has one, a profile gets one under any
    // schema, and a trajectory gets one only under kSchemaPoint. Time series have no such field
    // here; their times go to the table's T column.
    if ((type == VornDSG::ePoint && first->HasTime()) || type == VornDSG::eProfile ||
        (type == VornDSG::eTrajectory && code == kSchemaPoint))
        fields.Add(MakeField("Time", FieldType::Date, "Time (UTC)", true));
    // A trajectory route covers a span and not a moment, so it carries two times, and neither may
    // be null.
    if (type == VornDSG::eTrajectory && code == kSchemaRouteAndEvent) {
        fields.Add(MakeField("FromTime", FieldType::Date, "From Time (UTC)", false));
        fields.Add(MakeField("ToTime", FieldType::Date, "To Time (UTC)", false));
    }
    AddVariableFields(values, indexes_.instanceVariables, false, fields);
    // These schemas have no table, so the observation variables become fields of the feature
    // class, after the instance variables, and are recorded in observationFieldMap_.
    if (code == kSchemaPoint3D || code == kSchemaPoint)
        AddVariableFields(values, indexes_.observationVariables, true, fields);

    auto featureClass = ComPtr<IFeatureClassValue>::QueryFrom(value);
    if (!featureClass) return;
    const auto collection =
        ComPtr<IUnknown>::Attach(static_cast<IFields*>(FieldsCollection::Create(checker.Check(fields))));
    featureClass->PutFields(collection.Get());
    // The shape type is given here and inside the Shape field; both come from the same geometry,
    // so they agree.
    featureClass->PutShapeType(static_cast<LONG>(geometry.shapeType));
    TestForSlashes(values, nameIndex, messages);
}
