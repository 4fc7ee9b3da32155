#include "module/export_tools/GPRasterToNetCDF.h"

#include "module/toolkit/ToolIds.h"

GPRasterToNetCDF::GPRasterToNetCDF(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"RasterToNetCDF", ToolBaseGuid) {}

GPRasterToNetCDF::~GPRasterToNetCDF() = default;

const OLECHAR* GPRasterToNetCDF::ClassName() const {
    return u"GPRasterToNetCDF";
}

HRESULT GPRasterToNetCDF::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPRasterToNetCDF;
    return S_OK;
}

// The tool's parameters and its run come with the NetCDF export subsystem.
HRESULT GPRasterToNetCDF::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPRasterToNetCDF::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
