#pragma once
// Raster datasets of data sources other than the NetCDF one, kept in a map document by a connection record
// of their own (the RasterConnectionRecord's JSON form, with that source's workspace factory name) and
// opened again from it through the class table.

#include "platform/carto/DimensionIds.h"
#include "platform/com/IUnknown.h"

struct IDataset;

// Answered by such a dataset.
struct IRasterSourceRecord : IUnknown {
    static constexpr const IID& iid = IID_IRasterSourceRecord;
    using base_interface = IUnknown;
    virtual HRESULT GetRecordText(BSTR* json) = 0;

  protected:
    ~IRasterSourceRecord() = default;
};

// The class that opens one again (CLSID_MultidimensionalRasterOpener for the workspace factory below).
struct IRasterSourceOpener : IUnknown {
    static constexpr const IID& iid = IID_IRasterSourceOpener;
    using base_interface = IUnknown;
    // A failure, with the reason as error information, when the data cannot be opened as the record says.
    virtual HRESULT OpenFromRecord(const OLECHAR* json, IDataset** dataset) = 0;

  protected:
    ~IRasterSourceOpener() = default;
};

// The workspace factory name of multidimensional rasters read through GDAL.
inline constexpr const char16_t* kMultidimensionalWorkspaceFactory = u"GDAL multidimensional";
