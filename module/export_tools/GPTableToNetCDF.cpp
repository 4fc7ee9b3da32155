#include "module/export_tools/GPTableToNetCDF.h"

#include "module/toolkit/ToolIds.h"

GPTableToNetCDF::GPTableToNetCDF(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"TableToNetCDF", ToolBaseGuid) {}

GPTableToNetCDF::~GPTableToNetCDF() = default;

const OLECHAR* GPTableToNetCDF::ClassName() const {
    return u"GPTableToNetCDF";
}

HRESULT GPTableToNetCDF::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPTableToNetCDF;
    return S_OK;
}

// The tool's parameters and its run come with the NetCDF export subsystem.
HRESULT GPTableToNetCDF::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPTableToNetCDF::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
