#pragma once
// The "NetCDFPointsToFeatureClass" tool: the points of CF point files, given as files or folders and
// optionally described by an NcML document, as one point feature class.

#include "module/dsg_tools/GPNetCDFDSGToFeatureClassBase.h"
#include "module/toolkit/ToolBase.h"

class GPNetCDFPointsToFeatureClass
    : public vorn::ToolBase<GPNetCDFPointsToFeatureClass, GPNetCDFDSGToFeatureClassBase> {
  public:
    enum Parameter : LONG {
        kInputs = 0,
        kTargetWorkspace = 1,
        kPointName = 2,
        kInstanceVariables = 3,
        kIncludeSubdirectories = 4,
        kCFMetadata = 5,
        kAnalysisExtent = 6,
        kOutputPoint = 7,
    };

    explicit GPNetCDFPointsToFeatureClass(IUnknown* outer);
    ~GPNetCDFPointsToFeatureClass() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;

  protected:
    HRESULT MakeParameters(IArray** parameters);
    HRESULT UpdateOutputSchema(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                               IGPMessages* messages) override;
    HRESULT WriteFeatures(IExtentValue* extent, features::FeatureClass& featureClass,
                          features::FeatureClass* table) override;
};
