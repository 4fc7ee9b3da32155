#include "module/dsg_tools/GPNetCDFPointsToFeatureClass.h"

GPNetCDFPointsToFeatureClass::GPNetCDFPointsToFeatureClass(IUnknown* outer)
    : vorn::ToolBase<GPNetCDFPointsToFeatureClass>(outer) {}

GPNetCDFPointsToFeatureClass::~GPNetCDFPointsToFeatureClass() = default;

// The tool's parameters and its run come with the sampling-geometry subsystem.
HRESULT GPNetCDFPointsToFeatureClass::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPNetCDFPointsToFeatureClass::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
