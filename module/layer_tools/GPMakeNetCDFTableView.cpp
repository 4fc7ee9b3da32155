#include "module/layer_tools/GPMakeNetCDFTableView.h"

GPMakeNetCDFTableView::GPMakeNetCDFTableView(IUnknown* outer)
    : vorn::ToolBase<GPMakeNetCDFTableView>(outer) {}

GPMakeNetCDFTableView::~GPMakeNetCDFTableView() = default;

// The tool's parameters and its run come with the NetCDF layer tools subsystem.
HRESULT GPMakeNetCDFTableView::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPMakeNetCDFTableView::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
