#pragma once
// Reads joined layers through GDAL (CLSID_JoinedTableReader): the feature class and the table opened
// read-only from their dataset paths, and each feature matched with its first row of the same key.

#include "platform/carto/IJoinedTableReader.h"
#include "platform/com/ComObject.h"

namespace features {

class JoinedTableReader final : public ComObject<JoinedTableReader, IJoinedTableReader> {
  public:
    HRESULT Check(const OLECHAR* join, BSTR* problem) override;
    HRESULT Describe(const OLECHAR* join, LONG rows, BSTR* text) override;
};

}  // namespace features
