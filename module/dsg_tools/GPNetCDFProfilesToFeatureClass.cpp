#include "module/dsg_tools/GPNetCDFProfilesToFeatureClass.h"

#include "module/toolkit/ToolIds.h"

GPNetCDFProfilesToFeatureClass::GPNetCDFProfilesToFeatureClass(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"NetCDFProfilesToFeatureClass", ToolBaseGuid) {}

GPNetCDFProfilesToFeatureClass::~GPNetCDFProfilesToFeatureClass() = default;

const OLECHAR* GPNetCDFProfilesToFeatureClass::ClassName() const {
    return u"GPNetCDFProfilesToFeatureClass";
}

HRESULT GPNetCDFProfilesToFeatureClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPNetCDFProfilesToFeatureClass;
    return S_OK;
}

// The tool's parameters and its run come with the sampling-geometry subsystem.
HRESULT GPNetCDFProfilesToFeatureClass::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPNetCDFProfilesToFeatureClass::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*,
                                                IGPMessages*) {
    return E_NOTIMPL;
}
