#pragma once
// An extent value; its text is "xmin ymin xmax ymax" (blanks or commas between the numbers).

#include "platform/gp/GPValueBase.h"
#include "platform/gp/IGPDataElementValue.h"

class ExtentValue final : public GPValueBase<ExtentValue, IExtentValue> {
  public:
    HRESULT GetExtent(double* xmin, double* ymin, double* xmax, double* ymax) override;
    HRESULT PutExtent(double xmin, double ymin, double xmax, double ymax) override;

  protected:
    std::u16string Text() const override;
    bool Parse(std::u16string_view text, std::u16string* error) override;
    bool HasContent() const override { return set_; }
    void Clear() override { set_ = false; }
    HRESULT MakeDataType(IGPDataType** type) const override;
    ExtentValue* Copy() const override;

  private:
    bool set_ = false;
    double box_[4] = {0, 0, 0, 0};
};
