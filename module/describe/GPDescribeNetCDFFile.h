#pragma once
// The "DescribeNetCDFFile" tool: reports the groups, dimensions, variables and attributes of one NetCDF file
// as table messages and, when "out_file" names one, as a markdown file (".md") or a CDL-like text file
// (".txt",
// ".cdl"). Between calls the tool keeps only its opened input (OpenedInput), so that a run opens the file
// once for its validations and its description.

#include "module/describe/OpenedInput.h"
#include "module/toolkit/ToolBase.h"
#include "platform/runtime/BString.h"

class GPDescribeNetCDFFile : public vorn::ToolBase<GPDescribeNetCDFFile> {
  public:
    // The positions of the tool's parameters.
    enum Parameter : LONG {
        kInNetCDFFile = 0,
        kOutFile,
    };

    explicit GPDescribeNetCDFFile(IUnknown* outer);
    ~GPDescribeNetCDFFile() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Validate(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                     IGPMessages** messages) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

    // The text of one parameter's value; empty on any failure.
    static BString GetParameterValueAsText(IArray* values, LONG index);
    // The "out_file" text when it ends exactly in ".md", else empty.
    static BString GetMarkdownOutputPath(IArray* values);
    // The "out_file" text when it ends exactly in ".txt" or ".cdl", else empty.
    static BString GetTextOutputPath(IArray* values);

  private:
    HRESULT CheckCubeFile(IArray* values, IGPMessageService* service, IGPMessages* messages);
    HRESULT Describe(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages);

    OpenedInput input_;
};
