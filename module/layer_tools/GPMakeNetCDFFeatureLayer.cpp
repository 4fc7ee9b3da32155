#include "module/layer_tools/GPMakeNetCDFFeatureLayer.h"

GPMakeNetCDFFeatureLayer::GPMakeNetCDFFeatureLayer(IUnknown* outer)
    : vorn::ToolBase<GPMakeNetCDFFeatureLayer>(outer) {}

GPMakeNetCDFFeatureLayer::~GPMakeNetCDFFeatureLayer() = default;

// The tool's parameters and its run come with the NetCDF layer tools subsystem.
HRESULT GPMakeNetCDFFeatureLayer::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPMakeNetCDFFeatureLayer::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
