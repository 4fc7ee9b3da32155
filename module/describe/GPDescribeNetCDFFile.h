#pragma once
// The "DescribeNetCDFFile" tool.

#include "module/host/ToolBase.h"

class GPDescribeNetCDFFile : public vorn::ToolBase<GPFunctionBase> {
  public:
    explicit GPDescribeNetCDFFile(IUnknown* outer);
    ~GPDescribeNetCDFFile() override;

    const OLECHAR* ClassName() const override;
    HRESULT GetClassID(CLSID* clsid) override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
