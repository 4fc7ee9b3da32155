#pragma once
// Host class NameDeriver (CLSID_NameDeriver): default NetCDF names made from input paths.

#include <string>

#include "platform/com/ComObject.h"
#include "platform/features/IExportInput.h"

class NameDeriver final : public ComObject<NameDeriver, INameDeriver> {
  public:
    HRESULT DeriveName(const OLECHAR* path, BSTR* name) override;

    // The rule of DeriveName on UTF-8 text.
    static std::string Derive(const std::string& path);
};
