/*
 * Puts one set of fields behind four interfaces, so a caller holding only the reading one must
 * query for the editing one before it can change anything. A change made through one interface
 * shows at once through the others. PutDataType, PutValue and PutValueFromText all end in
 * GiveTableItsColumns, which acts only when both the data type and the value are present.
 */
#pragma once
// A tool parameter: what the tool declares (name, label, direction, kind, data type, domain, default
// environment, control identifier, dependencies) and its state (value, enabled, altered, validated).

#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IClone.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/IGPValue.h"
#include "platform/gp/IUID.h"

class GPParameterObject final
    : public ComObject<GPParameterObject, IGPParameter, IGPParameterEdit, IGPParameterState, IClone> {
  public:
    // IGPParameter
    HRESULT GetName(BSTR* name) override;
    HRESULT GetDisplayName(BSTR* label) override;
    HRESULT GetDirection(LONG* direction) override;
    HRESULT GetParameterType(LONG* type) override;
    HRESULT GetDataType(IGPDataType** type) override;
    HRESULT GetValue(IGPValue** value) override;
    HRESULT GetDomain(IGPDomain** domain) override;
    HRESULT GetEnabled(VARIANT_BOOL* enabled) override;
    HRESULT GetDefaultEnvironment(BSTR* name) override;
    HRESULT GetDisplayOrder(LONG* order) override;
    HRESULT GetControlUID(IUID** uid) override;
    HRESULT GetDependencyCount(LONG* count) override;
    HRESULT GetDependency(LONG index, BSTR* name) override;
    HRESULT Describe(BSTR* text) override;
    // IGPParameterEdit
    HRESULT PutName(const OLECHAR* name) override;
    HRESULT PutDisplayName(const OLECHAR* label) override;
    HRESULT PutDirection(LONG direction) override;
    HRESULT PutParameterType(LONG type) override;
    HRESULT PutDataType(IGPDataType* type) override;
    HRESULT PutValue(IGPValue* value) override;
    HRESULT PutDomain(IGPDomain* domain) override;
    HRESULT PutEnabled(VARIANT_BOOL enabled) override;
    HRESULT PutDefaultEnvironment(const OLECHAR* name) override;
    HRESULT PutDisplayOrder(LONG order) override;
    HRESULT PutControlUID(IUID* uid) override;
    HRESULT AddDependency(const OLECHAR* name) override;
    HRESULT PutAltered(VARIANT_BOOL altered) override;
    HRESULT PutValidated(VARIANT_BOOL validated) override;
    HRESULT PutValueFromText(const OLECHAR* text, BSTR* error) override;
    // IGPParameterState
    HRESULT GetAltered(VARIANT_BOOL* altered) override;
    HRESULT GetValidated(VARIANT_BOOL* validated) override;
    // IClone
    HRESULT Clone(IClone** copy) override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) override;

  private:
    // A value table declared without columns takes those of the value-table data type.
    void GiveTableItsColumns();
    // May throw when memory runs out; Describe turns that into E_OUTOFMEMORY.
    std::u16string DescriptionText() const;

    std::u16string name_, label_, defaultEnvironment_;
    LONG direction_ = 0;
    LONG type_ = 0;
    LONG displayOrder_ = 0;
    // A new parameter starts enabled; validation runs no rules on a disabled one.
    bool enabled_ = true;
    // Set by PutValueFromText and PutAltered; PutValue does not touch it.
    bool altered_ = false;
    bool validated_ = false;
    // Null until set, and PutValueFromText returns E_UNEXPECTED while it is.
    ComPtr<IGPDataType> dataType_;
    // Clone duplicates this object, while the other three pointers are shared between a parameter
    // and its clones.
    ComPtr<IGPValue> value_;
    ComPtr<IGPDomain> domain_;
    ComPtr<IUID> controlUID_;
    // Names in the order they were added; the position is the index that GetDependency takes.
    std::vector<std::u16string> dependencies_;
};
