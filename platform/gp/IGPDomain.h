#pragma once
// Domains: the values a parameter may take. Coded values (codes with names, compared without regard to case),
// composites of member domains, file extensions, workspace kinds and feature-class kinds.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IGPValue;
struct IGPDataType;
struct IGPMessage;

struct IGPDomain : IUnknown {
    static constexpr const IID& iid = IID_IGPDomain;
    // Whether value belongs to the domain: message level 0 when it does (or the value is empty), 100 with the
    // reason when not.
    virtual HRESULT MemberOf(IGPValue* value, IGPMessage** message) = 0;
    // A short description for help texts ("BY_INDEX | BY_VALUE", "*.nc, *.nc4").
    virtual HRESULT GetDescription(BSTR* text) = 0;

  protected:
    ~IGPDomain() = default;
};

struct ICodedValueDomain : IUnknown {
    static constexpr const IID& iid = IID_ICodedValueDomain;
    virtual HRESULT GetCodeCount(LONG* count) = 0;
    // The name of the code at index.
    virtual HRESULT GetCode(LONG index, BSTR* name) = 0;
    // The value of the code at index (a new reference to the domain's own value).
    virtual HRESULT GetValue(LONG index, IGPValue** value) = 0;
    // The value of the first code whose name (or, failing that, whose value text) equals name without regard
    // to case; null with S_FALSE when none.
    virtual HRESULT FindValue(const OLECHAR* name, IGPValue** value) = 0;
    // The name of the first code whose value text equals the value's text without regard to case; the empty
    // text with S_FALSE when none.
    virtual HRESULT FindName(IGPValue* value, BSTR* name) = 0;
    virtual HRESULT AddCode(IGPValue* value, const OLECHAR* name) = 0;
    // A string code.
    virtual HRESULT AddStringCode(const OLECHAR* value, const OLECHAR* name) = 0;
    // Codes from two comma-separated lists of equal length (values, names); each value is made by type (a
    // string value when type is null). Blanks around the pieces are dropped.
    virtual HRESULT AddStringCodes(const OLECHAR* values, const OLECHAR* names, IGPDataType* type) = 0;
    // Removes the first code whose value text equals the value's text (without regard to case); S_FALSE when
    // none.
    virtual HRESULT DeleteCode(IGPValue* value) = 0;
    virtual HRESULT RemoveAll() = 0;

  protected:
    ~ICodedValueDomain() = default;
};

// A value belongs to a composite domain when it belongs to one of its members (an empty composite admits
// all).
struct ICompositeDomain : IUnknown {
    static constexpr const IID& iid = IID_ICompositeDomain;
    virtual HRESULT AddDomain(IGPDomain* domain) = 0;
    virtual HRESULT GetCount(LONG* count) = 0;
    virtual HRESULT GetDomain(LONG index, IGPDomain** domain) = 0;
    virtual HRESULT SetDomain(LONG index, IGPDomain* domain) = 0;
    virtual HRESULT RemoveAll() = 0;

  protected:
    ~ICompositeDomain() = default;
};

// File extensions without the dot ("nc"); "*" admits every extension. Compared without regard to case.
struct IFileExtensionDomain : IUnknown {
    static constexpr const IID& iid = IID_IFileExtensionDomain;
    virtual HRESULT AddExtension(const OLECHAR* extension) = 0;
    virtual HRESULT GetCount(LONG* count) = 0;
    virtual HRESULT GetExtension(LONG index, BSTR* extension) = 0;

  protected:
    ~IFileExtensionDomain() = default;
};

// Workspace kinds: 0 any, 1 folder, 2 memory ("in_memory", "memory"). No kind added admits every workspace.
struct IWorkspaceDomain : IUnknown {
    static constexpr const IID& iid = IID_IWorkspaceDomain;
    virtual HRESULT AddType(LONG kind) = 0;
    virtual HRESULT GetCount(LONG* count) = 0;
    virtual HRESULT GetType(LONG index, LONG* kind) = 0;

  protected:
    ~IWorkspaceDomain() = default;
};

// Feature types and shape types (1 point, 3 polyline, ...) an output feature class may have.
struct IFeatureClassDomain : IUnknown {
    static constexpr const IID& iid = IID_IFeatureClassDomain;
    virtual HRESULT AddFeatureType(LONG featureType) = 0;
    virtual HRESULT AddShapeType(LONG shapeType) = 0;
    virtual HRESULT GetFeatureTypeCount(LONG* count) = 0;
    virtual HRESULT GetFeatureType(LONG index, LONG* featureType) = 0;
    virtual HRESULT GetShapeTypeCount(LONG* count) = 0;
    virtual HRESULT GetShapeType(LONG index, LONG* shapeType) = 0;

  protected:
    ~IFeatureClassDomain() = default;
};
