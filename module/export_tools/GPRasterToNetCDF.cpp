#include "module/export_tools/GPRasterToNetCDF.h"

GPRasterToNetCDF::GPRasterToNetCDF(IUnknown* outer) : vorn::ToolBase<GPRasterToNetCDF>(outer) {}

GPRasterToNetCDF::~GPRasterToNetCDF() = default;

// The tool's parameters and its run come with the NetCDF export subsystem.
HRESULT GPRasterToNetCDF::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPRasterToNetCDF::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
