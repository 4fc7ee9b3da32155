/*
 * Make resolves a layer definition against an open file once, into dimension positions, fixed
 * indexes, geometry, packing and no-data value, and the other methods only read that state.
 * ReadBlock checks the caller's window and hands it to ReadWindow, which copies start_, fills in
 * x, y and band, and picks a route: a plain hyperslab, a mapped read, or ReadFlippedStrips. Errors
 * found while making or reading are thrown as exceptions, while bad arguments to the interface
 * methods return an HRESULT.
 */
#include "platform/netcdf/NetCDFRasterDataset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/com/SafeArray.h"
#include "platform/netcdf/DefinitionPositions.h"
#include "platform/netcdf/GridAxes.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/NcError.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/netcdf/SpatialReferenceText.h"
#include "platform/netcdf/StringArray.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/Variant.h"

namespace {
// The buffer of one strip of a south-to-north read, from a file and from a server.
constexpr size_t kStripBytes = size_t{256} << 10;
constexpr size_t kRemoteStripBytes = size_t{16} << 20;

// Ties a pixel type code to the NetCDF type and the bytes of one element. Character and string
// types have no row, which is how Make comes to refuse such variables.
struct PixelTypeInfo {
    LONG pixel;
    nc_type nc;
    size_t bytes;
};

constexpr PixelTypeInfo kPixelTypes[] = {
    {RasterPixelInt8, NC_BYTE, 1},      {RasterPixelUInt8, NC_UBYTE, 1},   {RasterPixelInt16, NC_SHORT, 2},
    {RasterPixelUInt16, NC_USHORT, 2},  {RasterPixelInt32, NC_INT, 4},     {RasterPixelUInt32, NC_UINT, 4},
    {RasterPixelInt64, NC_INT64, 8},    {RasterPixelUInt64, NC_UINT64, 8}, {RasterPixelFloat32, NC_FLOAT, 4},
    {RasterPixelFloat64, NC_DOUBLE, 8},
};

// Null for an unknown code; ReadBlock rejects that case, so ReadWindow can use the result
// unchecked.
const PixelTypeInfo* ByPixel(LONG pixel) {
    for (const auto& t : kPixelTypes)
        if (t.pixel == pixel) return &t;
    return nullptr;
}
const PixelTypeInfo* ByNc(nc_type nc) {
    for (const auto& t : kPixelTypes)
        if (t.nc == nc) return &t;
    return nullptr;
}

// Strips spaces and tabs only. For " lat " the first kept index is 1 and the last 3, so 3
// characters are taken; a blank text returns early, as there is no index to count from.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// "name" or "name = code": the variable name and the cell registration.
std::pair<std::string, GridGeometry::Registration> ParseVariableText(const std::string& text) {
    // Only the first "=" splits the text: "t = 1" gives t with LowerLeft, while "t = a = 1" is
    // refused for the code "a = 1". Without "=", find returns npos and substr takes the whole
    // text.
    const auto eq = text.find('=');
    const std::string name = Trim(text.substr(0, eq));
    if (eq == std::string::npos) return {name, GridGeometry::Center};
    const std::string code = Trim(text.substr(eq + 1));
    if (code.empty() || code == "0") return {name, GridGeometry::Center};
    if (code == "1") return {name, GridGeometry::LowerLeft};
    if (code == "2") return {name, GridGeometry::UpperLeft};
    throw NcError::InvalidArgument("unknown cell registration \"" + code + "\" in \"" + text + "\"");
}

}  // namespace

// Any throw on the way releases the half-built dataset through ds. The dataset shares ownership of
// file, so the file outlives every raster made from it.
ComPtr<NetCDFRasterDataset> NetCDFRasterDataset::Make(std::shared_ptr<NcFile> file, IUnknown* workspace,
                                                      std::string name, IUnknown* definition) {
    auto settings = ComPtr<INetCDFRasterSettings>::QueryFrom(definition);
    if (!settings) throw NcError::InvalidArgument("the definition is no NetCDF raster layer definition");
    BString variableText, x, y, band;
    if (FAILED(settings->GetVariable(&variableText)) || FAILED(settings->GetXDimension(&x)) ||
        FAILED(settings->GetYDimension(&y)) || FAILED(settings->GetBandDimension(&band)))
        throw NcError(E_FAIL, "cannot read the raster layer definition");

    auto ds = ComPtr<NetCDFRasterDataset>::Attach(new NetCDFRasterDataset());
    NetCDFRasterDataset& d = *ds.Get();
    d.file_ = file;
    d.workspace_ = ComPtr<IUnknown>(workspace);
    d.nameObject_ = ComPtr<IName>::QueryFrom(definition);
    d.name_ = std::move(name);

    const auto [varName, registration] = ParseVariableText(variableText.Utf8());
    const NameLookup::Match variable = file->MatchVariable(varName);
    if (!variable.Found())
        throw NcError::InvalidArgument(variable.Refusal("variable", varName) + " in " + file->Shown());
    d.var_ = variable.index;
    const NcFile::Variable& var = file->Variables()[static_cast<size_t>(d.var_)];
    const PixelTypeInfo* native = ByNc(var.type);
    if (native == nullptr)
        throw NcError::InvalidArgument("variable \"" + var.name + "\" does not hold numbers");

    // Returns a position within the variable's own dimension list, not a dimension id of the file.
    // Ambiguity is tested first so that it gets its own message instead of "is not a dimension".
    const auto positionOf = [&](const BString& dim, const char* role) {
        const NameLookup::Match pos = file->MatchDimensionOf(var, dim.Utf8());
        if (pos.Ambiguous())
            throw NcError::InvalidArgument(pos.Refusal(std::string(role) + " dimension", dim.Utf8()));
        if (!pos.Found())
            throw NcError::InvalidArgument(std::string(role) + " dimension \"" + dim.Utf8() +
                                           "\" is not a dimension of \"" + var.name + "\"");
        return pos.index;
    };
    d.xPos_ = positionOf(x, "x");
    d.yPos_ = positionOf(y, "y");
    if (d.xPos_ == d.yPos_) throw NcError::InvalidArgument("x and y are the same dimension");
    // Without a band dimension bandPos_ stays -1: the raster has one band, and any further
    // dimension is held at a fixed index.
    if (!band.IsEmpty()) {
        d.bandPos_ = positionOf(band, "band");
        if (d.bandPos_ == d.xPos_ || d.bandPos_ == d.yPos_)
            throw NcError::InvalidArgument("the band dimension is also x or y");
    }
    // Goes from position to dimension id to size; var.dims is the link between the two numberings.
    const auto sizeAt = [&](int pos) {
        return file->Dimensions()[static_cast<size_t>(var.dims[static_cast<size_t>(pos)])].size;
    };
    // This covers the dimensions beyond x, y and band too: an empty one has no index 0 to be fixed
    // at, and the "0 to size - 1" message below would wrap around.
    for (size_t i = 0; i < var.dims.size(); ++i)
        if (sizeAt(static_cast<int>(i)) == 0)
            throw NcError::InvalidArgument("dimension \"" +
                                           file->Dimensions()[static_cast<size_t>(var.dims[i])].name +
                                           "\" of \"" + var.name + "\" is empty");
    d.columns_ = sizeAt(d.xPos_);
    d.rows_ = sizeAt(d.yPos_);
    d.bands_ = d.bandPos_ >= 0 ? sizeAt(d.bandPos_) : 1;
    // GetSize reports these as LONG, and 0x7FFFFFFF (2147483647) is the largest value that fits 32
    // signed bits.
    if (d.columns_ > 0x7FFFFFFF || d.rows_ > 0x7FFFFFFF || d.bands_ > 0x7FFFFFFF)
        throw NcError::InvalidArgument("the grid is too large");

    // Every other dimension at its fixed position (0 unless the definition names one), checked before any
    // read.
    d.start_.assign(var.dims.size(), 0);
    const DefinitionPositions fixed = DefinitionPositions::Of(definition);
    for (size_t i = 0; i < fixed.names.size(); ++i) {
        const int pos = file->FindDimensionOf(var, fixed.names[i]);
        // A selection on a dimension this variable lacks, or on x, y or band, is passed over
        // without an error.
        if (pos < 0 || pos == d.xPos_ || pos == d.yPos_ || pos == d.bandPos_) continue;
        const int dim = var.dims[static_cast<size_t>(pos)];
        LONG index = fixed.indexes[i];
        // A negative index marks a selection made by value, which is looked up among the
        // dimension's coordinates to get its position.
        if (index < 0) {
            const auto found = file->Coordinates(dim).Match(fixed.values[i].Get());
            if (!found)
                throw NcError::InvalidArgument("dimension \"" + fixed.names[i] + "\" has no such value");
            index = static_cast<LONG>(*found);
        }
        // For a dimension of size 12 the indexes 0 to 11 pass. The sign is tested before the cast,
        // which would turn -1 into a huge number.
        if (index < 0 || static_cast<size_t>(index) >= sizeAt(pos))
            throw NcError::InvalidArgument("index " + std::to_string(index) + " is outside dimension \"" +
                                           fixed.names[i] + "\" (0 to " + std::to_string(sizeAt(pos) - 1) +
                                           ")");
        d.start_[static_cast<size_t>(pos)] = static_cast<size_t>(index);
    }

    // Stays false when the definition does not offer INetCDFRasterName.
    VARIANT_BOOL yFlag = VARIANT_FALSE;
    if (auto rasterName = ComPtr<INetCDFRasterName>::QueryFrom(definition)) rasterName->GetYFlag(&yFlag);
    const int xDim = var.dims[static_cast<size_t>(d.xPos_)], yDim = var.dims[static_cast<size_t>(d.yPos_)];
    // Six transform numbers can only describe evenly spaced axes, so an irregular one is refused
    // before the geometry is built. An empty reason means the axis is regular.
    for (int axis : {xDim, yDim})
        if (const std::string reason = GridAxes::IrregularReason(*file, axis); !reason.empty())
            throw NcError::InvalidArgument(reason);
    // Besides the transform this sets flipRows, which decides how every later read orders its
    // rows.
    d.geometry_ =
        GridGeometry::Build(file->Coordinates(xDim), file->Coordinates(yDim), registration, yFlag != 0);
    d.wkt_ = SpatialReferenceText::ForVariable(*file, var, xDim, yDim);

    const auto scale = file->NumberAttribute(var.id, "scale_factor");
    const auto offset = file->NumberAttribute(var.id, "add_offset");
    // One of the two attributes is enough; the missing one takes its neutral value. With scale 0.5
    // and offset 10, a stored 40 becomes 30.
    d.packed_ = scale.has_value() || offset.has_value();
    d.scale_ = scale ? scale->front() : 1.0;
    d.offset_ = offset ? offset->front() : 0.0;
    d.pixelType_ = native->pixel;
    if (d.packed_) {
        // The unpacked type follows the attribute, not the variable: scale_factor decides if
        // present, else add_offset. A float attribute gives Float32, any other type Float64.
        const nc_type packedAs = file->AttributeType(var.id, scale ? "scale_factor" : "add_offset");
        d.pixelType_ = packedAs == NC_FLOAT ? RasterPixelFloat32 : RasterPixelFloat64;
    }
    // _FillValue wins over missing_value, and only the first number of either is used.
    std::optional<std::vector<double>> fill = file->NumberAttribute(var.id, "_FillValue");
    if (!fill) fill = file->NumberAttribute(var.id, "missing_value");
    // An integer variable with neither attribute keeps hasNoData_ false.
    if (fill) {
        d.hasNoData_ = true;
        d.noData_ = fill->front();
    } else if (var.type == NC_FLOAT || var.type == NC_DOUBLE) {
        // Cells never written hold the library's default fill value.
        d.hasNoData_ = true;
        // The float constant is widened from float, so that it equals a float pixel widened the
        // same way.
        d.noData_ = var.type == NC_FLOAT ? static_cast<double>(NC_FILL_FLOAT) : NC_FILL_DOUBLE;
    }
    // The attribute holds a packed number but callers see unpacked pixels, so the marker goes
    // through the same arithmetic as the pixels in ReadWindow: -9999 with scale 0.5 and offset 10
    // becomes -4989.5.
    if (d.hasNoData_ && d.packed_) d.noData_ = d.noData_ * d.scale_ + d.offset_;
    return ds;
}

HRESULT NetCDFRasterDataset::GetSize(LONG* columns, LONG* rows, LONG* bands) {
    if (columns == nullptr || rows == nullptr || bands == nullptr) return E_POINTER;
    *columns = static_cast<LONG>(columns_);
    *rows = static_cast<LONG>(rows_);
    *bands = static_cast<LONG>(bands_);
    return S_OK;
}

HRESULT NetCDFRasterDataset::GetPixelType(LONG* type) {
    if (type == nullptr) return E_POINTER;
    *type = pixelType_;
    return S_OK;
}

// S_FALSE is a success code: value is then set to 0, which is no marker, so callers must look at
// the result itself.
HRESULT NetCDFRasterDataset::GetNoDataValue(double* value) {
    if (value == nullptr) return E_POINTER;
    *value = noData_;
    return hasNoData_ ? S_OK : S_FALSE;
}

HRESULT NetCDFRasterDataset::GetGeoTransform(double transform[6]) {
    if (transform == nullptr) return E_POINTER;
    std::copy(geometry_.transform, geometry_.transform + 6, transform);
    return S_OK;
}

// The result is cleared before the text is converted, so no stale pointer is left in it on
// failure.
HRESULT NetCDFRasterDataset::GetSpatialReference(BSTR* wkt) {
    if (wkt == nullptr) return E_POINTER;
    *wkt = nullptr;
    return BString::FromUtf8(wkt_).CopyTo(wkt);
}

// Fills buffer with height rows of width elements, northmost first and without padding between
// rows. All checks stand here because ReadWindow makes none of its own.
HRESULT NetCDFRasterDataset::ReadBlock(LONG band, LONG column, LONG row, LONG width, LONG height, LONG type,
                                       void* buffer, ULONG bufferBytes) {
    if (buffer == nullptr) return E_POINTER;
    const PixelTypeInfo* info = ByPixel(type);
    if (info == nullptr)
        return NetCDFBoundary::Fail(E_INVALIDARG, "unknown pixel type " + std::to_string(type));
    if (band < 0 || static_cast<size_t>(band) >= bands_)
        return NetCDFBoundary::Fail(E_INVALIDARG, "band " + std::to_string(band) + " is outside the raster");
    // Signs are tested before the casts, as a negative LONG would turn into a huge size_t. The
    // sums are taken in size_t because two LONGs could overflow.
    if (column < 0 || row < 0 || width <= 0 || height <= 0 ||
        static_cast<size_t>(column) + static_cast<size_t>(width) > columns_ ||
        static_cast<size_t>(row) + static_cast<size_t>(height) > rows_)
        return NetCDFBoundary::Fail(E_INVALIDARG, "the window is outside the raster");
    // Worked out in 64 bits: 50000 by 50000 doubles need 20000000000 bytes, far past what 32 bits
    // hold.
    const unsigned long long need =
        static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) * info->bytes;
    if (need > bufferBytes)
        return NetCDFBoundary::Fail(E_INVALIDARG, "the buffer is too small for the window");
    // An integer buffer would lose the fraction that unpacking produces.
    if (packed_ && type != RasterPixelFloat32 && type != RasterPixelFloat64)
        return NetCDFBoundary::Fail(E_INVALIDARG, "packed values are read as floating point");
    // ReadWindow reports failure by throwing, so it runs inside the boundary; S_OK is returned
    // only if it completes.
    return NetCDFBoundary::Run([&] {
        ReadWindow(static_cast<size_t>(band), static_cast<size_t>(column), static_cast<size_t>(row),
                   static_cast<size_t>(width), static_cast<size_t>(height), type, buffer);
        return S_OK;
    });
}

void NetCDFRasterDataset::ReadWindow(size_t band, size_t column, size_t row, size_t width, size_t height,
                                     LONG type, void* buffer) const {
    const NcFile::Variable& var = file_->Variables()[static_cast<size_t>(var_)];
    const PixelTypeInfo* info = ByPixel(type);
    // start_ brings the fixed indexes, and a count of 1 everywhere keeps the band and the fixed
    // dimensions to a single slice; only x and y are widened below.
    std::vector<size_t> start = start_, count(var.dims.size(), 1);
    // Rows are counted from the north, but a flipped file starts in the south. With 100 rows, row
    // 10 and height 20 start at file row 70, and file row 89 is output row 10.
    const size_t fileRow = geometry_.flipRows ? rows_ - row - height : row;
    start[static_cast<size_t>(xPos_)] = column;
    count[static_cast<size_t>(xPos_)] = width;
    start[static_cast<size_t>(yPos_)] = fileRow;
    count[static_cast<size_t>(yPos_)] = height;
    if (bandPos_ >= 0) start[static_cast<size_t>(bandPos_)] = band;

    // With y before x and no flip the hyperslab is already row after row. Otherwise the read is mapped: x to
    // consecutive elements, y to rows, and for a south-to-north y the rows run backwards from the last one,
    // so that the library writes every row in its place and nothing is copied afterwards.
    std::vector<ptrdiff_t> imap;
    ptrdiff_t firstElement = 0;
    if (xPos_ < yPos_ || geometry_.flipRows) {
        // The other dimensions have a count of 1 and are never stepped along, so 0 will do for
        // them.
        imap.assign(var.dims.size(), 0);
        imap[static_cast<size_t>(xPos_)] = 1;
        imap[static_cast<size_t>(yPos_)] = static_cast<ptrdiff_t>(width);
        if (geometry_.flipRows) {
            // For width 4 and height 3 the first file row lands at element 8 and each next one 4
            // earlier: 8, 4, 0.
            imap[static_cast<size_t>(yPos_)] = -static_cast<ptrdiff_t>(width);
            firstElement = static_cast<ptrdiff_t>((height - 1) * width);
        }
    }
    const ptrdiff_t* map = imap.empty() ? nullptr : imap.data();

    // Unpacking is done in double. A Float64 buffer is filled and scaled in place; for Float32,
    // the only other type ReadBlock lets through, a scratch vector is filled and then narrowed.
    if (packed_) {
        std::vector<double> raw;
        double* target = type == RasterPixelFloat64 ? static_cast<double*>(buffer) : nullptr;
        if (target == nullptr) {
            raw.resize(width * height);
            target = raw.data();
        }
        // The pointer is moved to where the first file row belongs; the loop below starts again
        // from target to cover the whole window.
        file_->Read(var, start.data(), count.data(), map, NC_DOUBLE, target + firstElement);
        for (size_t i = 0; i < width * height; ++i) target[i] = target[i] * scale_ + offset_;
        if (type == RasterPixelFloat32)
            std::transform(raw.begin(), raw.end(), static_cast<float*>(buffer),
                           [](double v) { return static_cast<float>(v); });
    } else if (geometry_.flipRows && yPos_ < xPos_ && height > 1) {
        // The map is not used on this route. A single row has nothing to reverse and takes the
        // plain call below.
        ReadFlippedStrips(start, count, column, row, width, height, info->nc, info->bytes, buffer);
    } else {
        // firstElement counts elements, so it is scaled to bytes here. The library converts from
        // the variable's type to the requested one.
        file_->Read(var, start.data(), count.data(), map, info->nc,
                    static_cast<unsigned char*>(buffer) + firstElement * static_cast<ptrdiff_t>(info->bytes));
    }
}

// A south-to-north window read in strips of rows small enough to stay in the cache: each strip is one
// contiguous read, and its rows are copied into place bottom-up. Cheaper than a mapped read row by row. From
// a server each strip is a request of its own, whose round trip costs more than the cache saves: there the
// strips are as large as a bounded buffer allows.
void NetCDFRasterDataset::ReadFlippedStrips(std::vector<size_t> start, std::vector<size_t> count, size_t,
                                            size_t row, size_t width, size_t height, nc_type memType,
                                            size_t elementBytes, void* buffer) const {
    // start already holds the column, so that parameter goes unnamed. start and count are copies,
    // in which only the y entries change from strip to strip.
    const NcFile::Variable& var = file_->Variables()[static_cast<size_t>(var_)];
    const size_t rowBytes = width * elementBytes;
    const size_t stripBytes = file_->IsRemote() ? kRemoteStripBytes : kStripBytes;
    // A row of 1000 floats is 4000 bytes, giving 65 rows per strip locally and 4194 from a server.
    // A row larger than the strip still gets a strip of one row.
    const size_t stripRows =
        std::max<size_t>(1, std::min(height, stripBytes / std::max<size_t>(rowBytes, 1)));
    std::vector<unsigned char> strip(stripRows * rowBytes);
    auto* out = static_cast<unsigned char*>(buffer);
    for (size_t done = 0; done < height; done += stripRows) {
        // The last strip may be shorter. With 100 rows, row 10, height 20 and 8 rows a strip, the
        // strips start at file rows 82, 74 and 70, the last holding 4 rows.
        const size_t n = std::min(stripRows, height - done);
        // Output rows done .. done + n - 1 (north first) are file rows counted back from the north edge.
        start[static_cast<size_t>(yPos_)] = rows_ - (row + done) - n;
        count[static_cast<size_t>(yPos_)] = n;
        file_->Read(var, start.data(), count.data(), nullptr, memType, strip.data());
        // Strip row 0 is the southernmost, so it goes to output row done + n - 1, and the last
        // strip row to output row done.
        for (size_t j = 0; j < n; ++j)
            std::memcpy(out + (done + n - 1 - j) * rowBytes, strip.data() + j * rowBytes, rowBytes);
    }
}

HRESULT NetCDFRasterDataset::GetKind(LONG* kind) {
    if (kind == nullptr) return E_POINTER;
    *kind = 1;
    return S_OK;
}

// The same object is dataset and raster; the added reference belongs to the caller, who must
// release it.
HRESULT NetCDFRasterDataset::GetRaster(IRaster** raster) {
    if (raster == nullptr) return E_POINTER;
    *raster = static_cast<IRaster*>(this);
    AddRef();
    return S_OK;
}

HRESULT NetCDFRasterDataset::GetRasterDataset(IRasterDatasetA** dataset) {
    if (dataset == nullptr) return E_POINTER;
    *dataset = static_cast<IRasterDatasetA*>(this);
    AddRef();
    return S_OK;
}

// The cast goes through IRasterDatasetA because the class has several interface bases, which makes
// a direct conversion to IUnknown ambiguous.
HRESULT NetCDFRasterDataset::GetRasterDataset(IUnknown** dataset) {
    if (dataset == nullptr) return E_POINTER;
    *dataset = static_cast<IRasterDatasetA*>(this);
    AddRef();
    return S_OK;
}

HRESULT NetCDFRasterDataset::GetName(BSTR* name) {
    if (name == nullptr) return E_POINTER;
    return BString::FromUtf8(name_).CopyTo(name);
}

// The name object is the definition Make was given, provided it offers IName.
HRESULT NetCDFRasterDataset::GetNameObject(IName** name) {
    if (name == nullptr) return E_POINTER;
    return nameObject_.CopyTo(name);
}

HRESULT NetCDFRasterDataset::GetWorkspace(IUnknown** workspace) {
    if (workspace == nullptr) return E_POINTER;
    return workspace_.CopyTo(workspace);
}

HRESULT NetCDFRasterDataset::GetCategory(LONG* category) {
    if (category == nullptr) return E_POINTER;
    *category = GPDatasetRaster;
    return S_OK;
}

// Gives the data set's shown text, the same as in Make's messages, without the variable name.
HRESULT NetCDFRasterDataset::GetCatalogPath(BSTR* path) {
    if (path == nullptr) return E_POINTER;
    return BString::FromUtf8(file_->Shown()).CopyTo(path);
}
