#include "module/describe/GPDescribeNetCDFFile.h"

#include "module/host/ToolIds.h"

GPDescribeNetCDFFile::GPDescribeNetCDFFile(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"DescribeNetCDFFile", ToolBaseGuid) {}

GPDescribeNetCDFFile::~GPDescribeNetCDFFile() = default;

const OLECHAR* GPDescribeNetCDFFile::ClassName() const {
    return u"GPDescribeNetCDFFile";
}

HRESULT GPDescribeNetCDFFile::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPDescribeNetCDFFile;
    return S_OK;
}

// The tool's parameters and its run come with the description subsystem.
HRESULT GPDescribeNetCDFFile::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPDescribeNetCDFFile::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
