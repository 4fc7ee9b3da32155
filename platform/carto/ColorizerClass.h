/*
 * Pairs a small record object with a list that owns references to such records. The list is filled
 * through Add, which is no override of the interface, and read through GetCount and GetItem.
 */
#pragma once
// The classes of a classified colorizer: a value, a label and a colour each, and the list of them.

#include <string>
#include <vector>

#include "platform/carto/IClassifiedColorizer.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class ColorizerClass final : public ComObject<ColorizerClass, IColorizerClass> {
  public:
    ColorizerClass(double value, std::u16string label, LONG rgb)
        : value_(value), label_(std::move(label)), rgb_(rgb) {}
    HRESULT GetValue(double* value) override;
    HRESULT GetLabel(BSTR* label) override;
    HRESULT PutLabel(const OLECHAR* label) override;
    HRESULT GetColor(LONG* rgb) override;

  private:
    // Fixed at construction, as is the colour; there is no setter for either.
    double value_;
    std::u16string label_;
    LONG rgb_;
};

class ColorizerClassList final : public ComObject<ColorizerClassList, IColorizerClassList> {
  public:
    void Add(ComPtr<IColorizerClass> item) { classes_.push_back(std::move(item)); }
    HRESULT GetCount(LONG* count) override;
    HRESULT GetItem(LONG index, IColorizerClass** item) override;

  private:
    // In the order of the Add calls, which is the order GetItem's index follows.
    std::vector<ComPtr<IColorizerClass>> classes_;
};
