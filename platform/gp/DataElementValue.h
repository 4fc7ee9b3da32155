#pragma once
// The value of a file, folder, workspace, table or raster dataset: a path.

#include "platform/gp/PathValueBase.h"

class DataElementValue final : public PathValueBase<DataElementValue> {
  public:
    explicit DataElementValue(GPKind kind) : PathValueBase(kind) {}

  protected:
    DataElementValue* Copy() const override;
};
