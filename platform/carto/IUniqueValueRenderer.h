#pragma once
// The unique-value renderer of feature layers: one class per distinct value of a field, each with its colour
// and label, held in groups (the legend's headings).

#include "platform/carto/ClassificationIds.h"
#include "platform/com/IUnknown.h"

struct IUniqueValueClass : IUnknown {
    static constexpr const IID& iid = IID_IUniqueValueClass;
    using base_interface = IUnknown;
    // The field value (as text) the class stands for.
    virtual HRESULT GetValue(BSTR* value) = 0;
    virtual HRESULT PutValue(const OLECHAR* value) = 0;
    virtual HRESULT GetLabel(BSTR* label) = 0;
    virtual HRESULT PutLabel(const OLECHAR* label) = 0;
    // 0xRRGGBB.
    virtual HRESULT GetSymbol(LONG* rgb) = 0;
    virtual HRESULT PutSymbol(LONG rgb) = 0;

  protected:
    ~IUniqueValueClass() = default;
};

struct IUniqueValueGroup : IUnknown {
    static constexpr const IID& iid = IID_IUniqueValueGroup;
    using base_interface = IUnknown;
    virtual HRESULT GetHeading(BSTR* heading) = 0;
    virtual HRESULT PutHeading(const OLECHAR* heading) = 0;
    virtual HRESULT GetCount(LONG* count) = 0;
    // E_INVALIDARG outside [0, count).
    virtual HRESULT GetItem(LONG index, IUniqueValueClass** item) = 0;
    // Inserts before position index (count appends). E_INVALIDARG outside [0, count], for null, or for a
    // class object the group holds already: every entry is an object of its own.
    virtual HRESULT InsertItem(LONG index, IUniqueValueClass* item) = 0;
    virtual HRESULT Clear() = 0;

  protected:
    ~IUniqueValueGroup() = default;
};

struct IUniqueValueRenderer : IUnknown {
    static constexpr const IID& iid = IID_IUniqueValueRenderer;
    using base_interface = IUnknown;
    // The field the classes are values of (only the first field is used).
    virtual HRESULT GetField(BSTR* field) = 0;
    virtual HRESULT PutField(const OLECHAR* field) = 0;
    virtual HRESULT GetGroupCount(LONG* count) = 0;
    // E_INVALIDARG outside [0, count).
    virtual HRESULT GetGroup(LONG index, IUniqueValueGroup** group) = 0;
    virtual HRESULT AddGroup(IUniqueValueGroup* group) = 0;
    virtual HRESULT Describe(BSTR* text) = 0;

  protected:
    ~IUniqueValueRenderer() = default;
};
