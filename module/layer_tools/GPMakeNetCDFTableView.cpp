#include "module/layer_tools/GPMakeNetCDFTableView.h"

#include "module/toolkit/ToolIds.h"

GPMakeNetCDFTableView::GPMakeNetCDFTableView(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"MakeNetCDFTableView", ToolBaseGuid) {}

GPMakeNetCDFTableView::~GPMakeNetCDFTableView() = default;

const OLECHAR* GPMakeNetCDFTableView::ClassName() const {
    return u"GPMakeNetCDFTableView";
}

HRESULT GPMakeNetCDFTableView::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPMakeNetCDFTableView;
    return S_OK;
}

// The tool's parameters and its run come with the NetCDF layer tools subsystem.
HRESULT GPMakeNetCDFTableView::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPMakeNetCDFTableView::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
