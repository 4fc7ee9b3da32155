#include "module/export_tools/GPTableToNetCDF.h"

GPTableToNetCDF::GPTableToNetCDF(IUnknown* outer) : vorn::ToolBase<GPTableToNetCDF>(outer) {}

GPTableToNetCDF::~GPTableToNetCDF() = default;

// The tool's parameters and its run come with the NetCDF export subsystem.
HRESULT GPTableToNetCDF::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPTableToNetCDF::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
