/*
 * Declares the object that holds one time extent, unset until a valid one is put.
 */
#pragma once
// The time extent a layer shows (CLSID_TimeDefinition).

#include "platform/carto/IDimensionFilter.h"
#include "platform/com/ComObject.h"

class TimeDefinition final : public ComObject<TimeDefinition, ITimeDefinition> {
  public:
    HRESULT PutTimeExtent(double start, double end) override;
    HRESULT GetTimeExtent(double* start, double* end) override;

  private:
    // Tells an unset extent from a real one of 0 to 0.
    bool set_ = false;
    double start_ = 0, end_ = 0;
};
