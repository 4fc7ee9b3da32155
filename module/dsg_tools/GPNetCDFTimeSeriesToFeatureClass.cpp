#include "module/dsg_tools/GPNetCDFTimeSeriesToFeatureClass.h"

GPNetCDFTimeSeriesToFeatureClass::GPNetCDFTimeSeriesToFeatureClass(IUnknown* outer)
    : vorn::ToolBase<GPNetCDFTimeSeriesToFeatureClass>(outer) {}

GPNetCDFTimeSeriesToFeatureClass::~GPNetCDFTimeSeriesToFeatureClass() = default;

// The tool's parameters and its run come with the sampling-geometry subsystem.
HRESULT GPNetCDFTimeSeriesToFeatureClass::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPNetCDFTimeSeriesToFeatureClass::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*,
                                                  IGPMessages*) {
    return E_NOTIMPL;
}
