#include "module/export_tools/GPFeatureToNetCDF.h"

GPFeatureToNetCDF::GPFeatureToNetCDF(IUnknown* outer) : vorn::ToolBase<GPFeatureToNetCDF>(outer) {}

GPFeatureToNetCDF::~GPFeatureToNetCDF() = default;

// The tool's parameters and its run come with the NetCDF export subsystem.
HRESULT GPFeatureToNetCDF::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPFeatureToNetCDF::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
