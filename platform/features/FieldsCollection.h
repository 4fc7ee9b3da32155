/*
 * Takes over a field list at construction and has no method that changes it, so the pointer from
 * GetFields holds while the object lives.
 */
#pragma once
// The component that carries a field list (IFields).

#include "platform/com/ComObject.h"
#include "platform/features/IFields.h"

class FieldsCollection final : public ComObject<FieldsCollection, IFields> {
  public:
    explicit FieldsCollection(features::Fields fields) : fields_(std::move(fields)) {}

    HRESULT GetFieldCount(LONG* count) override;
    HRESULT GetFieldName(LONG index, BSTR* name) override;
    HRESULT GetFields(const features::Fields** fields) override;

  private:
    features::Fields fields_;
};
