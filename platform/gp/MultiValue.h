/*
 * Keeps the members in a vector of counted references, next to an optional member data type that
 * guides parsing. Content means at least one member, so a list holding a single empty value is not
 * empty. Clearing removes the members but leaves the type, and the list can then be filled from
 * text again as before.
 */
#pragma once
// A list of values of one member type; its text is the members' texts joined by ";".

#include <vector>

#include "platform/gp/GPValueBase.h"
#include "platform/gp/IGPListValue.h"

class MultiValue final : public GPValueBase<MultiValue, IMultiValue> {
  public:
    HRESULT GetCount(LONG* count) override;
    HRESULT GetValue(LONG index, IGPValue** value) override;
    HRESULT AddValue(IGPValue* value) override;
    HRESULT Insert(LONG index, IGPValue* value) override;
    HRESULT ReplaceValue(LONG index, IGPValue* value) override;
    HRESULT Remove(LONG index) override;
    HRESULT RemoveAll() override;
    HRESULT GetMemberDataType(IGPDataType** type) override;
    HRESULT PutMemberDataType(IGPDataType* type) override;

  protected:
    std::u16string Text() const override;
    bool Parse(std::u16string_view text, std::u16string* error) override;
    bool HasContent() const override { return !members_.empty(); }
    void Clear() override { members_.clear(); }
    HRESULT MakeDataType(IGPDataType** type) const override;
    MultiValue* Copy() const override;

  private:
    // The count itself is out of range: with three members, 0 to 2 pass.
    bool InRange(LONG index) const { return index >= 0 && index < static_cast<LONG>(members_.size()); }
    ComPtr<IGPDataType> memberType_;
    std::vector<ComPtr<IGPValue>> members_;
};
