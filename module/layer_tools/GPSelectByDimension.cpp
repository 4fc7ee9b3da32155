#include "module/layer_tools/GPSelectByDimension.h"

GPSelectByDimension::GPSelectByDimension(IUnknown* outer) : vorn::ToolBase<GPSelectByDimension>(outer) {}

GPSelectByDimension::~GPSelectByDimension() = default;

// The tool's parameters and its run come with the NetCDF layer tools subsystem.
HRESULT GPSelectByDimension::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPSelectByDimension::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
