/*
 * Holds labels by reference in the order they were added, so a label fetched from the list is the
 * list's own object and not a copy.
 */
#pragma once
// The end labels of a stretch renderer: a value and its text.

#include <string>
#include <vector>

#include "platform/carto/IRasterRenderer.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class StretchLabel final : public ComObject<StretchLabel, IStretchLabel> {
  public:
    StretchLabel(double value, std::u16string text) : value_(value), text_(std::move(text)) {}
    HRESULT GetValue(double* value) override;
    HRESULT GetText(BSTR* text) override;
    HRESULT PutText(const OLECHAR* text) override;

  private:
    double value_;
    std::u16string text_;
};

// Clear drops only the list's references, so a label a caller still holds lives on but no longer
// belongs to the list. StretchRenderer adds the low label first and the high label last, and
// relies on that order.
class StretchLabelList final : public ComObject<StretchLabelList, IStretchLabelList> {
  public:
    void Clear() { labels_.clear(); }
    void Add(ComPtr<IStretchLabel> label) { labels_.push_back(std::move(label)); }
    HRESULT GetCount(LONG* count) override;
    HRESULT GetItem(LONG index, IStretchLabel** label) override;

  private:
    std::vector<ComPtr<IStretchLabel>> labels_;
};
