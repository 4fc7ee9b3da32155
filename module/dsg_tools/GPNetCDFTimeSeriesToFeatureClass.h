#pragma once
// The "NetCDFTimeSeriesToFeatureClass" tool: the stations of CF time-series files as a point feature class
// and, when a table name is given, their observations as a join table, joined into a layer on request.

#include "module/dsg_tools/GPNetCDFDSGToFeatureClassBase.h"
#include "module/toolkit/ToolBase.h"

class GPNetCDFTimeSeriesToFeatureClass
    : public vorn::ToolBase<GPNetCDFTimeSeriesToFeatureClass, GPNetCDFDSGToFeatureClassBase> {
  public:
    enum Parameter : LONG {
        kInputs = 0,
        kTargetWorkspace = 1,
        kPointName = 2,
        kObservationVariables = 3,
        kTableName = 4,
        kInstanceVariables = 5,
        kIncludeSubdirectories = 6,
        kCFMetadata = 7,
        kAnalysisExtent = 8,
        kJoinLayer = 9,
        kOutputPoint = 10,
        kOutputTable = 11,
    };

    explicit GPNetCDFTimeSeriesToFeatureClass(IUnknown* outer);
    ~GPNetCDFTimeSeriesToFeatureClass() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;

  protected:
    HRESULT UpdateOutputSchema(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                               IGPMessages* messages) override;
    HRESULT WriteFeatures(IExtentValue* extent, features::FeatureClass& featureClass,
                          features::FeatureClass* table) override;
    void AfterWrite(IArray* values, features::FeatureClass& featureClass,
                    features::FeatureClass* table) override;
};
