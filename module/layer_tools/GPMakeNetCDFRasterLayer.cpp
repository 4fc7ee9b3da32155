#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"

#include "module/host/ToolIds.h"

GPMakeNetCDFRasterLayer::GPMakeNetCDFRasterLayer(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"MakeNetCDFRasterLayer", ToolBaseGuid) {}

GPMakeNetCDFRasterLayer::~GPMakeNetCDFRasterLayer() = default;

const OLECHAR* GPMakeNetCDFRasterLayer::ClassName() const {
    return u"GPMakeNetCDFRasterLayer";
}

HRESULT GPMakeNetCDFRasterLayer::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPMakeNetCDFRasterLayer;
    return S_OK;
}

// The tool's parameters and its run come with the NetCDF layer tools subsystem.
HRESULT GPMakeNetCDFRasterLayer::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPMakeNetCDFRasterLayer::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
