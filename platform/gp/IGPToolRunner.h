#pragma once
// Running a host tool (for example "AddJoin") by name: its arguments as texts, the runner, and the result
// with the tool's outputs and messages.

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/gp/GpIds.h"

struct IGPMessages;
struct IGPValue;
struct ITrackCancel;

// The arguments of a host tool run, in order; each a VARIANT (texts are VT_BSTR; "#" stands for "use the
// default").
struct IAddJoinA : IUnknown {
    static constexpr const IID& iid = IID_IAddJoinA;
    virtual HRESULT Add(const VARIANT* argument) = 0;
    virtual HRESULT GetCount(LONG* count) = 0;
    // A copy of the argument at index.
    virtual HRESULT GetArgument(LONG index, VARIANT* argument) = 0;

  protected:
    ~IAddJoinA() = default;
};

struct IGPToolResult : IUnknown {
    static constexpr const IID& iid = IID_IGPToolResult;
    // The tool's own result.
    virtual HRESULT GetReturnCode(HRESULT* code) = 0;
    virtual HRESULT GetOutputCount(LONG* count) = 0;
    virtual HRESULT GetOutput(LONG index, IGPValue** value) = 0;
    virtual HRESULT GetMessages(IGPMessages** messages) = 0;

  protected:
    ~IGPToolResult() = default;
};

// The runner of host tools. Its boolean setting says whether outputs of a run go into the map (the
// command-line host keeps every layer it is handed in its map document either way).
struct IAddJoinB : IUnknown {
    static constexpr const IID& iid = IID_IAddJoinB;
    virtual HRESULT GetAddOutputsToMap(VARIANT_BOOL* add) = 0;
    virtual HRESULT PutAddOutputsToMap(VARIANT_BOOL add) = 0;
    // Runs the host tool of that name. The result is the tool's result; result receives the outputs and
    // messages also when the tool failed. An unknown tool gives E_INVALIDARG with a message in the result.
    virtual HRESULT Execute(const OLECHAR* toolName, IAddJoinA* arguments, IUnknown* environment,
                            ITrackCancel* trackCancel, IGPToolResult** result) = 0;

  protected:
    ~IAddJoinB() = default;
};
