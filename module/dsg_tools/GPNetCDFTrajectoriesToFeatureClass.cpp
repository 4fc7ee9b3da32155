#include "module/dsg_tools/GPNetCDFTrajectoriesToFeatureClass.h"

#include "module/toolkit/ToolIds.h"

GPNetCDFTrajectoriesToFeatureClass::GPNetCDFTrajectoriesToFeatureClass(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"NetCDFTrajectoriesToFeatureClass", ToolBaseGuid) {}

GPNetCDFTrajectoriesToFeatureClass::~GPNetCDFTrajectoriesToFeatureClass() = default;

const OLECHAR* GPNetCDFTrajectoriesToFeatureClass::ClassName() const {
    return u"GPNetCDFTrajectoriesToFeatureClass";
}

HRESULT GPNetCDFTrajectoriesToFeatureClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPNetCDFTrajectoriesToFeatureClass;
    return S_OK;
}

// The tool's parameters and its run come with the sampling-geometry subsystem.
HRESULT GPNetCDFTrajectoriesToFeatureClass::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPNetCDFTrajectoriesToFeatureClass::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*,
                                                    IGPMessages*) {
    return E_NOTIMPL;
}
