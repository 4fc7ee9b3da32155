#include "module/dsg_tools/GPNetCDFProfilesToFeatureClass.h"

GPNetCDFProfilesToFeatureClass::GPNetCDFProfilesToFeatureClass(IUnknown* outer)
    : vorn::ToolBase<GPNetCDFProfilesToFeatureClass>(outer) {}

GPNetCDFProfilesToFeatureClass::~GPNetCDFProfilesToFeatureClass() = default;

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
