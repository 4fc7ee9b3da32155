#pragma once
// The host's tool interface. Slot order: the three IUnknown operations, get_Name, get_DisplayName,
// get_ParameterInfo, get_DialogCLSID, get_FullName, get_HelpFile, get_HelpContext, get_MetadataFile,
// IsLicensed, GetRenderer, Validate, Execute; IGPFunction2 adds UpdateParameters and UpdateMessages.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IArray;
struct IUID;
struct IName;
struct IGPParameter;
struct IGPEnvironmentManager;
struct IGPMessages;
struct ITrackCancel;

struct IGPFunction : IUnknown {
    static constexpr const IID& iid = IID_IGPFunction;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT get_DisplayName(BSTR* name) = 0;
    // A new parameter array (one reference for the caller).
    virtual HRESULT get_ParameterInfo(IArray** parameters) = 0;
    virtual HRESULT get_DialogCLSID(IUID** clsid) = 0;
    virtual HRESULT get_FullName(IName** name) = 0;
    virtual HRESULT get_HelpFile(BSTR* file) = 0;
    virtual HRESULT get_HelpContext(LONG* context) = 0;
    virtual HRESULT get_MetadataFile(BSTR* file) = 0;
    virtual HRESULT IsLicensed(VARIANT_BOOL* licensed) = 0;
    virtual HRESULT GetRenderer(IGPParameter* parameter, IUnknown** renderer) = 0;
    virtual HRESULT Validate(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                             IGPMessages** messages) = 0;
    virtual HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                            IGPMessages* messages) = 0;

  protected:
    ~IGPFunction() = default;
};

struct IGPFunction2 : IGPFunction {
    static constexpr const IID& iid = IID_IGPFunction2;
    using base_interface = IGPFunction;
    virtual HRESULT UpdateParameters(IArray* values, IGPEnvironmentManager* environment) = 0;
    virtual HRESULT UpdateMessages(IArray* values, IGPEnvironmentManager* environment,
                                   IGPMessages* messages) = 0;

  protected:
    ~IGPFunction2() = default;
};
