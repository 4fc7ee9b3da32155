#pragma once
// Drives the "DescribeNetCDFFile" tool object as a host does: the module is loaded with dlopen, the tool is
// made through DllGetClassObject and its class factory, and its parameters are set from texts.

#include <functional>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPFunction.h"
#include "platform/gp/IGPMessages.h"

struct ToolMessage {
    LONG level = 0;
    LONG number = 0;
    std::string text;
};

class ToolRunner {
  public:
    ToolRunner();  // loads the module; fails the test when it cannot
    ~ToolRunner();

    ComPtr<IGPFunction2> CreateTool();
    // The tool's parameter array with the values set from texts ("" leaves a value empty).
    ComPtr<IArray> Parameters(IGPFunction2* tool, const std::vector<std::string>& texts);
    static std::vector<ToolMessage> Read(IGPMessages* messages);

    struct Run {
        HRESULT validateResult = 0;
        std::vector<ToolMessage> validation;
        HRESULT executeResult = 0;
        std::vector<ToolMessage> messages;
    };
    // Validate, then Execute, with a fresh environment (overwrite on unless told otherwise); betweenCalls,
    // when given, runs after Validate.
    Run Describe(const std::vector<std::string>& texts, bool overwrite = true,
                 const std::function<void()>& betweenCalls = {});

    // S_OK once every tool object is released.
    HRESULT CanUnloadNow();

  private:
    void* module_ = nullptr;
};
