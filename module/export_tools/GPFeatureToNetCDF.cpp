#include "module/export_tools/GPFeatureToNetCDF.h"

#include "module/toolkit/ToolIds.h"

GPFeatureToNetCDF::GPFeatureToNetCDF(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"FeatureToNetCDF", ToolBaseGuid) {}

GPFeatureToNetCDF::~GPFeatureToNetCDF() = default;

const OLECHAR* GPFeatureToNetCDF::ClassName() const {
    return u"GPFeatureToNetCDF";
}

HRESULT GPFeatureToNetCDF::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPFeatureToNetCDF;
    return S_OK;
}

// The tool's parameters and its run come with the NetCDF export subsystem.
HRESULT GPFeatureToNetCDF::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPFeatureToNetCDF::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
