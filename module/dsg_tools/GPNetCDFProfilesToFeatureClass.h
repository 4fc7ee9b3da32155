#pragma once
// The "NetCDFProfilesToFeatureClass" tool: the profiles of CF profile files as points with a join table of
// their levels ("INSTANCE_AND_OBSERVATION"), as vertical routes measured by level with an event table
// ("ROUTE_AND_EVENT"), or as 3-D points of their levels ("POINT_3D").

#include "module/dsg_tools/GPNetCDFDSGToFeatureClassBase.h"
#include "module/toolkit/ToolBase.h"

class GPNetCDFProfilesToFeatureClass
    : public vorn::ToolBase<GPNetCDFProfilesToFeatureClass, GPNetCDFDSGToFeatureClassBase> {
  public:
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
        kJoinLayer = 10,
        kOutputFeatureClass = 11,
        kOutputTable = 12,
    };

    explicit GPNetCDFProfilesToFeatureClass(IUnknown* outer);
    ~GPNetCDFProfilesToFeatureClass() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;

  protected:
    HRESULT UpdateOutputSchema(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                               IGPMessages* messages) override;
    HRESULT WriteFeatures(IExtentValue* extent, features::FeatureClass& featureClass,
                          features::FeatureClass* table) override;
    void AfterWrite(IArray* values, features::FeatureClass& featureClass,
                    features::FeatureClass* table) override;

  private:
    HRESULT WriteProfileFeatures(IExtentValue* extent, features::FeatureClass& featureClass);
    HRESULT WriteProfilesWithTable(IExtentValue* extent, features::FeatureClass& featureClass,
                                   features::FeatureClass& table);
};
