#include "module/dsg_tools/GPNetCDFPointsToFeatureClass.h"

#include "module/toolkit/ToolIds.h"

GPNetCDFPointsToFeatureClass::GPNetCDFPointsToFeatureClass(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"NetCDFPointsToFeatureClass", ToolBaseGuid) {}

GPNetCDFPointsToFeatureClass::~GPNetCDFPointsToFeatureClass() = default;

const OLECHAR* GPNetCDFPointsToFeatureClass::ClassName() const {
    return u"GPNetCDFPointsToFeatureClass";
}

HRESULT GPNetCDFPointsToFeatureClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPNetCDFPointsToFeatureClass;
    return S_OK;
}

// The tool's parameters and its run come with the sampling-geometry subsystem.
HRESULT GPNetCDFPointsToFeatureClass::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPNetCDFPointsToFeatureClass::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
