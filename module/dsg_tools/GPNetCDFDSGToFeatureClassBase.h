#pragma once
// The base of the sampling-geometry tools: where each tool keeps the parameter of each role, the reader's
// workspace and the entries a validation reconciled, the variables offered and chosen, the validation road
// (GPNetCDFDSGToFeatureClassBase.cpp), the derived output schemas (DsgOutputSchema.cpp) and the execution
// road with its output creation (DsgExecution.cpp). A tool adds its parameter list, its output-schema hook
// and its writer.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "module/dsg_tools/VariableFieldMap.h"
#include "platform/com/ComPtr.h"
#include "platform/dsg/DsgEntry.h"
#include "platform/dsg/NetCDFWorkspace.h"
#include "platform/features/Fields.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/runtime/BString.h"

namespace features {
class FeatureClass;
class FeatureWorkspace;
}  // namespace features

// Parameter positions by role; -1 where a tool has no parameter of the role.
struct ParameterIndexTable {
    LONG instanceVariables = -1;
    LONG observationVariables = -1;
    LONG includeSubdirectories = -1;
    LONG tableName = -1;
    LONG joinLayer = -1;
    LONG derivedFeatureClass = -1;
    LONG derivedTable = -1;
    LONG ncml = -1;
    VornDSG::eFeatureType featureType = VornDSG::eUnknownFeatureType;
    LONG analysisExtent = -1;

    static constexpr LONG inputs = 0;
    static constexpr LONG targetWorkspace = 1;
    static constexpr LONG featureClassName = 2;
};

enum OutputSchemaCode : LONG {
    kSchemaUnknown = -1,
    kSchemaPoint3D = 1,
    kSchemaInstanceAndObservation = 2,
    kSchemaRouteAndEvent = 3,
    kSchemaPoint = 4,
};

class GPNetCDFDSGToFeatureClassBase : public GPFunctionBase {
  public:
    GPNetCDFDSGToFeatureClassBase(const OLECHAR* toolName, REFCLSID toolClassId,
                                  const ParameterIndexTable& table);
    ~GPNetCDFDSGToFeatureClassBase() override;

    HRESULT Validate(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                     IGPMessages** messages) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

    static OutputSchemaCode SchemaCodeFromKeyword(std::u16string_view keyword);

    // What the writers and the spatial reference read of the tool.
    const ParameterIndexTable& Indexes() const { return indexes_; }
    const std::vector<std::shared_ptr<VornDSG::DsgEntry>>& Entries() const { return entries_; }
    const VariableFieldMap& InstanceFieldMap() const { return instanceFieldMap_; }
    const VariableFieldMap& ObservationFieldMap() const { return observationFieldMap_; }
    // The message list of the running Execute; null before the first one.
    IGPMessages* RunMessages() const { return messages_.Get(); }
    ITrackCancel* RunTrackCancel() const { return trackCancel_.Get(); }
    IGPEnvironmentManager* RunEnvironment() const { return environment_.Get(); }
    // A parameter value's text: empty when it is not set.
    static BString ValueText(IArray* values, LONG index);

  protected:
    // The tool's schema hook, run at the end of each validation that got that far.
    virtual HRESULT UpdateOutputSchema(IArray* values, VARIANT_BOOL updateValues,
                                       IGPEnvironmentManager* environment, IGPMessages* messages) = 0;
    // Writes the features into the created outputs (the table is null when the tool made none).
    virtual HRESULT WriteFeatures(IExtentValue* extent, features::FeatureClass& featureClass,
                                  features::FeatureClass* table) = 0;
    // Whether the run creates the table that validation described (default: when it described one).
    virtual bool WantsTable(IArray* values);
    // After a writer that succeeded, with the outputs complete (the table is null when none was made).
    virtual void AfterWrite(IArray*, features::FeatureClass&, features::FeatureClass*) {}

    HRESULT UpdateDerivedOutputs(OutputSchemaCode code, IArray* values, IGPEnvironmentManager* environment,
                                 IGPMessages* messages);

  private:
    HRESULT ValidateDSG(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                        IGPMessages** messages);
    HRESULT UpdateVariableDomains(IArray* values, VARIANT_BOOL updateValues,
                                  IGPEnvironmentManager* environment, IGPMessages* messages);
    HRESULT ResetVariableDomains(IArray* values);
    HRESULT ReconcileInputs(IArray* values, IGPEnvironmentManager* environment, IGPMessages* messages);
    HRESULT OfferVariables(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                           IGPMessages* messages, LONG index, bool observation);
    HRESULT ExecuteRun(IArray* values, IGPEnvironmentManager* environment);
    HRESULT WriteOutputs(IArray* values, features::FeatureClass& featureClass, features::FeatureClass* table);
    HRESULT RemoveExistingOutput(IArray* values, LONG index);
    std::shared_ptr<features::FeatureClass> CreateOutput(IArray* values, LONG index);
    std::shared_ptr<features::FeatureClass> CreateTableOutput(IArray* values);
    void RemoveCreated(std::shared_ptr<features::FeatureClass>& output);
    void RemoveCreatedWorkspace();
    void DescribeTable(OutputSchemaCode code, IArray* values, const std::u16string& workspace);
    void DescribeFeatureClass(OutputSchemaCode code, IArray* values, IGPEnvironmentManager* environment,
                              IGPMessages* messages, const std::u16string& workspace, bool folder);
    void AddVariableFields(IArray* values, LONG index, bool observation, features::Fields& fields);
    void ReportOutputError(const std::string& text);

    ParameterIndexTable indexes_;
    ComPtr<ITrackCancel> trackCancel_;
    std::shared_ptr<VornNetCDFDSG::NetCDFWorkspace> workspace_;
    std::vector<std::shared_ptr<VornDSG::DsgEntry>> entries_;
    std::vector<std::string> instanceVariableNames_;
    std::vector<std::string> observationVariableNames_;
    VariableFieldMap instanceFieldMap_;
    VariableFieldMap observationFieldMap_;
    // The observation or event table a validation described; no fields when it described none.
    features::Fields tableFields_;
    VARIANT_BOOL overwriteOutputs_ = VARIANT_FALSE;
    ComPtr<IGPUtilities> utilities_;
    ComPtr<IGPMessages> messages_;
    ComPtr<IArray> parameterInfo_;
    ComPtr<IGPEnvironmentManager> environment_;
    std::filesystem::path unitsDatabasePath_;
    std::shared_ptr<features::FeatureWorkspace> outputWorkspace_;
    // The workspace the run's output creation made (empty when it existed before).
    std::string createdWorkspace_;
};
