#pragma once
// The environment of a run: named settings ("workspace", "scratchWorkspace", "extent"), the overwrite-outputs
// setting, the configuration keyword, the paths behind inline variables and the names already in use.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IArray;
struct IGPDataType;
struct IGPValue;

struct IGPEnvironment : IUnknown {
    static constexpr const IID& iid = IID_IGPEnvironment;
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetDataType(IGPDataType** type) = 0;
    // The current value (a new reference); an environment that was never set holds an empty value.
    virtual HRESULT GetValue(IGPValue** value) = 0;
    virtual HRESULT PutValue(IGPValue* value) = 0;

  protected:
    ~IGPEnvironment() = default;
};

struct IGPEnvironmentManager : IUnknown {
    static constexpr const IID& iid = IID_IGPEnvironmentManager;
    // The environment of that name (compared without regard to case); S_FALSE and null when there is none.
    virtual HRESULT FindEnvironment(const OLECHAR* name, IGPEnvironment** environment) = 0;
    // Every environment, as an array of IGPEnvironment.
    virtual HRESULT GetEnvironments(IArray** environments) = 0;
    // Sets an environment from its text through its data type; E_INVALIDARG for an unknown name or a text
    // that does not fit.
    virtual HRESULT PutEnvironmentText(const OLECHAR* name, const OLECHAR* text) = 0;
    virtual HRESULT GetOverwriteOutputs(VARIANT_BOOL* overwrite) = 0;
    virtual HRESULT PutOverwriteOutputs(VARIANT_BOOL overwrite) = 0;
    virtual HRESULT GetConfigKeyword(BSTR* keyword) = 0;
    virtual HRESULT PutConfigKeyword(const OLECHAR* keyword) = 0;

  protected:
    ~IGPEnvironmentManager() = default;
};

// The paths behind inline variables (%workspace%, %scratchWorkspace%, %scratchFolder%, ...).
struct IGPEnvironmentPaths : IUnknown {
    static constexpr const IID& iid = IID_IGPEnvironmentPaths;
    virtual HRESULT GetWorkspace(BSTR* path) = 0;
    virtual HRESULT GetScratchWorkspace(BSTR* path) = 0;
    virtual HRESULT GetScratchFolder(BSTR* path) = 0;
    // The path of a variable named without its percent signs (without regard to case); S_FALSE and the empty
    // text for a variable that is not known or not set.
    virtual HRESULT GetVariable(const OLECHAR* name, BSTR* path) = 0;

  protected:
    ~IGPEnvironmentPaths() = default;
};

// Names in use by layers and table views of the current map.
struct IGPEnvironmentNames : IUnknown {
    static constexpr const IID& iid = IID_IGPEnvironmentNames;
    // VARIANT_TRUE when candidate is free (no name in use equals it without regard to case); flags are passed
    // as 0.
    virtual HRESULT TestName(const OLECHAR* candidate, LONG flags, VARIANT_BOOL* available) = 0;
    virtual HRESULT AddName(const OLECHAR* name) = 0;
    virtual HRESULT RemoveName(const OLECHAR* name) = 0;

  protected:
    ~IGPEnvironmentNames() = default;
};
