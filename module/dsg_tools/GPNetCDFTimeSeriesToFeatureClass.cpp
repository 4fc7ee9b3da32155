#include "module/dsg_tools/GPNetCDFTimeSeriesToFeatureClass.h"

#include "module/toolkit/ToolIds.h"

GPNetCDFTimeSeriesToFeatureClass::GPNetCDFTimeSeriesToFeatureClass(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"NetCDFTimeSeriesToFeatureClass", ToolBaseGuid) {}

GPNetCDFTimeSeriesToFeatureClass::~GPNetCDFTimeSeriesToFeatureClass() = default;

const OLECHAR* GPNetCDFTimeSeriesToFeatureClass::ClassName() const {
    return u"GPNetCDFTimeSeriesToFeatureClass";
}

HRESULT GPNetCDFTimeSeriesToFeatureClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPNetCDFTimeSeriesToFeatureClass;
    return S_OK;
}

// The tool's parameters and its run come with the sampling-geometry subsystem.
HRESULT GPNetCDFTimeSeriesToFeatureClass::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPNetCDFTimeSeriesToFeatureClass::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*,
                                                  IGPMessages*) {
    return E_NOTIMPL;
}
