#pragma once
// The fixed position a layer definition keeps per dimension: an index, or a value resolved to an index. With
// a workspace at hand every choice is checked when it is made (an unknown dimension, an index outside [0,
// size) or a value the dimension lacks is refused with E_INVALIDARG and changes nothing), and the dimension
// is kept as the file spells it.

#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/netcdf/INetCDFWorkspace.h"
#include "platform/runtime/Variant.h"

struct IStringArray;

class DimensionSelections {
  public:
    struct Entry {
        std::u16string dimension;
        Variant value;    // the value given, or the index as VT_I4
        LONG index = -1;  // -1: a value not yet resolved (no workspace when it was set)
    };

    // The NetCDF workspace a data source name stands for (IDataSourceName, or a workspace itself); null if
    // none.
    static ComPtr<INetCDFWorkspace> WorkspaceOf(IUnknown* dataSource);

    HRESULT SetIndex(INetCDFWorkspace* workspace, BSTR dimension, LONG index);
    HRESULT SetValue(INetCDFWorkspace* workspace, BSTR dimension, const VARIANT& value);
    const std::vector<Entry>& Entries() const { return entries_; }

    HRESULT GetDimensionList(IStringArray** names) const;
    HRESULT GetValues(VARIANT* values) const;
    HRESULT GetIndexes(VARIANT* indexes) const;

  private:
    void Put(Entry entry, bool fileSpelling);
    std::vector<Entry> entries_;
};
