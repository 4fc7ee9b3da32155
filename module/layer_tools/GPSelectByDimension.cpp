#include "module/layer_tools/GPSelectByDimension.h"

#include "module/toolkit/ToolIds.h"

GPSelectByDimension::GPSelectByDimension(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"SelectByDimension", ToolBaseGuid) {}

GPSelectByDimension::~GPSelectByDimension() = default;

const OLECHAR* GPSelectByDimension::ClassName() const {
    return u"GPSelectByDimension";
}

HRESULT GPSelectByDimension::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPSelectByDimension;
    return S_OK;
}

// The tool's parameters and its run come with the NetCDF layer tools subsystem.
HRESULT GPSelectByDimension::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPSelectByDimension::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
