#pragma once
// A change of data recorded with the host while a tool makes it: the record the host hands out when the
// change begins, and the helper that gives the path text of a dataset's name object.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IName;

NCGP_GP_IID(IID_IDataChangeRecord, 600);
NCGP_GP_IID(IID_IDataChangeHelper, 601);
NCGP_GP_CLSID(CLSID_DataChangeHelper, 600);

struct IDataChangeRecord : IUnknown {
    static constexpr const IID& iid = IID_IDataChangeRecord;
    // The datasets the change is made on (its target).
    virtual HRESULT GetCount(LONG* count) = 0;
    virtual HRESULT GetTargetPath(BSTR* path) = 0;
    virtual HRESULT GetChangeId(LONG* id) = 0;
    // VARIANT_TRUE once the host has finished the change.
    virtual HRESULT IsEnded(VARIANT_BOOL* ended) = 0;
    // Ends the caller's use of the record; the host keeps its own.
    virtual HRESULT Close() = 0;

  protected:
    ~IDataChangeRecord() = default;
};

struct IDataChangeHelper : IUnknown {
    static constexpr const IID& iid = IID_IDataChangeHelper;
    // The text a name object stands for (its path); E_POINTER for a null name.
    virtual HRESULT GetPathText(IName* name, BSTR* path) = 0;

  protected:
    ~IDataChangeHelper() = default;
};
