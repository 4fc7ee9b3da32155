#include "module/dsg_tools/GPNetCDFTrajectoriesToFeatureClass.h"

GPNetCDFTrajectoriesToFeatureClass::GPNetCDFTrajectoriesToFeatureClass(IUnknown* outer)
    : vorn::ToolBase<GPNetCDFTrajectoriesToFeatureClass>(outer) {}

GPNetCDFTrajectoriesToFeatureClass::~GPNetCDFTrajectoriesToFeatureClass() = default;

// The tool's parameters and its run come with the sampling-geometry subsystem.
HRESULT GPNetCDFTrajectoriesToFeatureClass::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPNetCDFTrajectoriesToFeatureClass::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*,
                                                    IGPMessages*) {
    return E_NOTIMPL;
}
