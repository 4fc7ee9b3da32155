#pragma once
// The values of one field of a layer's table, as the renderers of feature layers read them: every row, a
// block at a time.

#include "platform/carto/ClassificationIds.h"
#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

struct IHistogramValues;
struct ITrackCancel;

struct IFieldValues : IUnknown {
    static constexpr const IID& iid = IID_IFieldValues;
    using base_interface = IUnknown;
    // Adds every row's value of the numeric field to the histogram (a null as NaN). E_INVALIDARG for a field
    // the table does not have or that is not numeric; E_ABORT when the run is cancelled.
    virtual HRESULT ReadNumbers(const OLECHAR* field, ITrackCancel* trackCancel,
                                IHistogramValues* histogram) = 0;
    // The distinct texts of the field's values (numbers in their shortest exact form, nulls left out), each
    // once as first written, in the order of the rows: a VT_ARRAY | VT_BSTR. Errors as ReadNumbers.
    virtual HRESULT ReadDistinctTexts(const OLECHAR* field, ITrackCancel* trackCancel, VARIANT* texts) = 0;

  protected:
    ~IFieldValues() = default;
};
