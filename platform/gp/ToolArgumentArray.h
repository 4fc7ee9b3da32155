/*
 * A growing list of VARIANTs read back by zero-based index.
 */
#pragma once
// The arguments of a host tool run.

#include <vector>

#include "platform/com/ComObject.h"
#include "platform/gp/IGPToolRunner.h"

class ToolArgumentArray final : public ComObject<ToolArgumentArray, IAddJoinA> {
  public:
    ~ToolArgumentArray() override;
    HRESULT Add(const VARIANT* argument) override;
    HRESULT GetCount(LONG* count) override;
    HRESULT GetArgument(LONG index, VARIANT* argument) override;

  private:
    // VARIANT has no destructor, so the array's destructor must clear each entry.
    std::vector<VARIANT> arguments_;
};
