#include "module/layer_tools/GPMakeNetCDFFeatureLayer.h"

#include "module/toolkit/ToolIds.h"

GPMakeNetCDFFeatureLayer::GPMakeNetCDFFeatureLayer(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"MakeNetCDFFeatureLayer", ToolBaseGuid) {}

GPMakeNetCDFFeatureLayer::~GPMakeNetCDFFeatureLayer() = default;

const OLECHAR* GPMakeNetCDFFeatureLayer::ClassName() const {
    return u"GPMakeNetCDFFeatureLayer";
}

HRESULT GPMakeNetCDFFeatureLayer::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPMakeNetCDFFeatureLayer;
    return S_OK;
}

// The tool's parameters and its run come with the NetCDF layer tools subsystem.
HRESULT GPMakeNetCDFFeatureLayer::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPMakeNetCDFFeatureLayer::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
