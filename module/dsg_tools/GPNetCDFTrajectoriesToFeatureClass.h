/*
 * Declares a tool that answers its base class through four overrides: the parameter list, the
 * schema of the output, whether a table is wanted, and the writing of the features. Two private
 * writers stand behind the last of these, one for each form of output.
 */
#pragma once
// The "NetCDFTrajectoriesToFeatureClass" tool: the trajectories of CF trajectory files as routes measured by
// time with an event table of their observations ("ROUTE_AND_EVENT"), or as one point per observation
// ("POINT").

#include "module/dsg_tools/GPNetCDFDSGToFeatureClassBase.h"
#include "module/toolkit/ToolBase.h"

class GPNetCDFTrajectoriesToFeatureClass
    : public vorn::ToolBase<GPNetCDFTrajectoriesToFeatureClass, GPNetCDFDSGToFeatureClassBase> {
  public:
    // The numbers are written out and run from 0 to 11 without a gap, so a parameter put in the
    // middle means renumbering those after it.
    enum Parameter : LONG {
        kInputs = 0,
        kTargetWorkspace = 1,
        kFeatureClassName = 2,
        kObservationVariables = 3,
        kTableName = 4,
        kInstanceVariables = 5,
        kSchema = 6,
        kIncludeSubdirectories = 7,
        kCFMetadata = 8,
        kAnalysisExtent = 9,
        kOutputFeatureClass = 10,
        kOutputTable = 11,
    };

    explicit GPNetCDFTrajectoriesToFeatureClass(IUnknown* outer);
    ~GPNetCDFTrajectoriesToFeatureClass() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;

  protected:
    HRESULT UpdateOutputSchema(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                               IGPMessages* messages) override;
    bool WantsTable(IArray* values) override;
    HRESULT WriteFeatures(IExtentValue* extent, features::FeatureClass& featureClass,
                          features::FeatureClass* table) override;

  private:
    HRESULT WriteTrajectoryPoints(IExtentValue* extent, features::FeatureClass& featureClass);
    // Takes the table by reference, whereas WriteFeatures receives a pointer that can be null, so
    // the pointer has to be checked before this call.
    HRESULT WriteTrajectoryRoutesAndEvents(IExtentValue* extent, features::FeatureClass& featureClass,
                                           features::FeatureClass& table);
};
