#pragma once
// Host class StringArray (CLSID_StringArray): texts held as UTF-16.

#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/netcdf/IStringArray.h"

class StringArray final : public ComObject<StringArray, IStringArray> {
  public:
    StringArray() = default;
    // A new array holding the UTF-8 texts, for handing out.
    static ComPtr<IStringArray> FromUtf8(const std::vector<std::string>& texts);
    // The texts of any string array as UTF-8 (an empty list for null).
    static std::vector<std::string> ToUtf8(IStringArray* array);

    HRESULT GetCount(LONG* count) override;
    HRESULT GetElement(LONG index, BSTR* text) override;
    HRESULT Add(BSTR text) override;
    HRESULT Insert(LONG index, BSTR text) override;
    HRESULT Remove(LONG index) override;
    HRESULT RemoveAll() override;

  private:
    bool InRange(LONG index) const { return index >= 0 && static_cast<size_t>(index) < items_.size(); }
    std::vector<std::u16string> items_;
};
