/*
 * Steps through a table's rows with one decoded block in memory at a time. NextBlock asks the
 * layout which rows come next, ReadBlock fills one Column per layout source, and the getters
 * answer from those columns, so NextBlock has to come first and each successful call replaces the
 * values of the one before. Row numbers given to the getters count from the start of the block,
 * while next_ counts from the start of the table. Fields over a row dimension's coordinate have no
 * Column: their value is worked out on request from the row's index along that dimension.
 */
#include "platform/netcdf/NetCDFTableCursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ncio/NcTypeDispatch.h"
#include "platform/netcdf/NcError.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/runtime/BString.h"

namespace {

// Marks a null in the numbers columns. NaN compares unequal even to itself, so a null has to be
// tested with std::isnan, not with ==.
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

// Cuts at the first NUL before dropping trailing blanks. The order matters for text padded with
// both: "AB", two blanks and a NUL gives "AB", whereas trimming blanks first would stop at the NUL
// and keep them.
std::string TrimText(std::string text) {
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// The parameter layout is moved from by the time columns_ is built, so its size comes from the
// member layout_. This relies on layout_ being declared before columns_ in the class. There is one
// Column per source for the cursor's lifetime, so a column keeps the same variable from block to
// block.
NetCDFTableCursor::NetCDFTableCursor(std::shared_ptr<NcFile> file,
                                     std::shared_ptr<const PointTableLayout> layout, size_t blockRows,
                                     ITrackCancel* trackCancel)
    : file_(std::move(file)),
      layout_(std::move(layout)),
      blockRows_(blockRows),
      trackCancel_(trackCancel),
      columns_(layout_->Sources().size()) {}

HRESULT NetCDFTableCursor::NextBlock(LONG* rows) {
    if (rows == nullptr) return E_POINTER;
    *rows = 0;
    // Cancelling is polled once per block, before anything is read. E_ABORT reports 0 rows but
    // leaves the position and the previous block as they were.
    if (trackCancel_) {
        VARIANT_BOOL goOn = VARIANT_TRUE;
        trackCancel_->Continue(&goOn);
        if (goOn == VARIANT_FALSE) return E_ABORT;
    }
    return NetCDFBoundary::Run([&] {
        // The end of the table shows as a block of 0 rows and S_FALSE. That empty block stays
        // current, so GetValue and GetPoint then refuse whatever row they are asked for.
        block_ = layout_->BlockAt(next_, blockRows_);
        if (block_.rows == 0) return S_FALSE;
        ReadBlock();
        // The position moves only after the read has succeeded, and by the rows really in the
        // block, which need not be blockRows_. If ReadBlock throws, the next call tries the same
        // rows again.
        next_ += block_.rows;
        *rows = static_cast<LONG>(block_.rows);
        return S_OK;
    });
}

// Computes how many rows of the block pass before the index along each row dimension moves by one,
// then reads the sources. The last dimension varies fastest: counts 2, 3, 4 give innerRows_ 12, 4,
// 1. AxisIndex depends on these values, so they must be rebuilt for each block.
void NetCDFTableCursor::ReadBlock() {
    const size_t k = block_.count.size();
    innerRows_.assign(k, 1);
    for (size_t i = k; i-- > 1;) innerRows_[i - 1] = innerRows_[i] * block_.count[i];
    for (size_t s = 0; s < columns_.size(); ++s) ReadSource(layout_->Sources()[s], &columns_[s]);
}

// Reads one variable's part of the block in its stored type and decodes it to one entry per row.
// The slab covers the variable's own dimensions, so it may hold fewer or more elements than the
// block has rows.
void NetCDFTableCursor::ReadSource(const PointTableLayout::Source& source, Column* column) const {
    const NcFile::Variable& var = file_->Variables()[static_cast<size_t>(source.var)];
    std::vector<size_t> start, count;
    layout_->SourceSlab(source, block_, &start, &count);
    // Starting from 1 makes a variable without dimensions count as one element.
    size_t elements = 1;
    for (size_t c : count) elements *= c;
    const std::vector<size_t> offsets = layout_->RowOffsets(source, block_);
    // No offsets means that row r is element r. Otherwise they let rows share elements: in a block
    // of 2 times by 3 stations, a variable over the stations alone has 3 elements, reached through
    // offsets 0, 1, 2, 0, 1, 2.
    auto at = [&](size_t row) { return offsets.empty() ? row : offsets[row]; };
    if (source.type == NC_STRING) {
        const std::vector<std::string> texts = file_->ReadStrings(var, start.data(), count.data());
        column->texts.resize(block_.rows);
        for (size_t r = 0; r < block_.rows; ++r) column->texts[r] = texts[at(r)];
        return;
    }
    if (source.type == NC_CHAR) {
        std::string chars(elements, '\0');
        if (elements > 0) file_->ReadChars(var, start.data(), count.data(), chars.data());
        column->texts.resize(block_.rows);
        // Here the offset is a position in characters, the start of the row's text, and textWidth
        // characters are taken from it.
        for (size_t r = 0; r < block_.rows; ++r)
            column->texts[r] = TrimText(chars.substr(at(r), source.textWidth));
        return;
    }
    ncio::VisitNcNumber(source.type, [&]<typename T>() {
        // The buffer is sized in bytes because the element type T is known only inside this visit.
        // DecodeNumbers must be given the same T.
        column->raw.resize(elements * sizeof(T));
        T* raw = reinterpret_cast<T*>(column->raw.data());
        if (elements > 0) file_->Read(var, start.data(), count.data(), nullptr, source.type, raw);
        DecodeNumbers(source, static_cast<const T*>(raw), offsets, column);
    });
}

// Turns raw elements into the numbers column, with NaN for nulls. 64-bit integers also get null
// flags and an exact copy, because a double holds integers exactly only up to 2^53:
// 9007199254740993 would become 9007199254740992.
template <typename T>
void NetCDFTableCursor::DecodeNumbers(const PointTableLayout::Source& source, const T* raw,
                                      const std::vector<size_t>& offsets, Column* column) const {
    const size_t n = block_.rows;
    constexpr bool wide = std::is_same_v<T, long long> || std::is_same_v<T, unsigned long long>;
    column->numbers.resize(n);
    if constexpr (wide) column->nulls.assign(n, 0);
    if constexpr (!wide) {
        // The common case, a direct read with one fill value and nothing else to test, in a loop the compiler
        // vectorises. NaN stays NaN, a null.
        if (offsets.empty() && !source.packed && !source.validMin && !source.validMax &&
            source.missing.size() <= 1) {
            // With no missing value the fill is NaN, which equals nothing, so the loop then copies
            // the numbers unchanged.
            const double fill = source.missing.empty() ? kNull : source.missing.front();
            double* out = column->numbers.data();
            for (size_t r = 0; r < n; ++r) {
                const double number = static_cast<double>(raw[r]);
                out[r] = number == fill ? kNull : number;
            }
            return;
        }
    }
    // An absent limit becomes an infinity, so the range test below needs no separate case for it.
    const double low = source.validMin.value_or(-std::numeric_limits<double>::infinity());
    const double high = source.validMax.value_or(std::numeric_limits<double>::infinity());
    const std::vector<double>& missing = source.missing;
    for (size_t r = 0; r < n; ++r) {
        const T value = raw[offsets.empty() ? r : offsets[r]];
        const double number = static_cast<double>(value);
        // Fill, missing and valid-range tests are made on the stored (packed) values.
        bool null = std::isnan(number) || number < low || number > high;
        for (double m : missing) null = null || number == m;
        if constexpr (wide)
            for (long double m : source.missingExact) null = null || static_cast<long double>(value) == m;
        // The null test comes before unpacking, so a fill value is never scaled into a plausible
        // number. With scale 0.5 and offset 10, a stored 20 becomes 20 * 0.5 + 10 = 20.
        column->numbers[r] = null ? kNull : source.packed ? number * source.scale + source.offset : number;
        if constexpr (wide) column->nulls[r] = null ? 1 : 0;
    }
    // These are the stored integers, without scale or offset, and null rows keep their fill value
    // here. A reader has to look at nulls first.
    if constexpr (std::is_same_v<T, long long>) {
        column->signed64.resize(n);
        for (size_t r = 0; r < n; ++r) column->signed64[r] = raw[offsets.empty() ? r : offsets[r]];
    }
    if constexpr (std::is_same_v<T, unsigned long long>) {
        column->unsigned64.resize(n);
        for (size_t r = 0; r < n; ++r) column->unsigned64[r] = raw[offsets.empty() ? r : offsets[r]];
    }
}

HRESULT NetCDFTableCursor::GetFirstRow(long long* row) {
    if (row == nullptr) return E_POINTER;
    *row = static_cast<long long>(block_.firstRow);
    return S_OK;
}

// Takes the row number within the block apart into an index along one dimension. With counts 2, 3,
// 4 and innerRows_ 12, 4, 1, row 17 lies at 17 / 12 % 2 = 1, 17 / 4 % 3 = 1 and 17 % 4 = 1, each
// added to the block's start on that dimension.
size_t NetCDFTableCursor::AxisIndex(int axis, size_t row) const {
    const size_t a = static_cast<size_t>(axis);
    return block_.start[a] + (row / innerRows_[a]) % block_.count[a];
}

// A coordinate that has no number at this index comes out as NaN, the same null mark as in the
// columns.
double NetCDFTableCursor::CoordinateNumber(const PointTableLayout::Field& field, size_t row) const {
    const int dim = layout_->RowDimensions()[static_cast<size_t>(field.axis)];
    return file_->Coordinates(dim).Number(AxisIndex(field.axis, row)).value_or(kNull);
}

bool NetCDFTableCursor::ValidCell(LONG field, LONG row) const {
    return field >= 0 && static_cast<size_t>(field) < layout_->Fields().size() && row >= 0 &&
           static_cast<size_t>(row) < block_.rows;
}

HRESULT NetCDFTableCursor::GetValue(LONG field, LONG row, VARIANT* value) {
    if (value == nullptr) return E_POINTER;
    // VariantInit frees nothing, so a variant passed in again must have been cleared by the
    // caller, or its old string leaks.
    VariantInit(value);
    if (!ValidCell(field, row)) return NetCDFBoundary::Fail(E_INVALIDARG, "no such cell in the block");
    return NetCDFBoundary::Run([&] {
        const PointTableLayout::Field& f = layout_->Fields()[static_cast<size_t>(field)];
        const size_t r = static_cast<size_t>(row);
        if (f.origin == PointTableLayout::FieldOrigin::Coordinate) {
            const int dim = layout_->RowDimensions()[static_cast<size_t>(f.axis)];
            const size_t index = AxisIndex(f.axis, r);
            if (f.type == FieldTypeText) {
                // The string is made before vt is set. If making it throws, the variant still
                // reads as empty and not as a string.
                value->bstrVal = BString::FromUtf8(file_->Coordinates(dim).Format(index)).Detach();
                value->vt = VT_BSTR;
            } else if (f.type == FieldTypeDouble) {
                value->dblVal = CoordinateNumber(f, r);
                value->vt = std::isnan(value->dblVal) ? VT_NULL : VT_R8;
            } else if (f.type == FieldTypeBigInteger) {
                // The integer types give the position along the dimension, not a value of its
                // coordinate variable.
                value->llVal = static_cast<long long>(index);
                value->vt = VT_I8;
            } else {
                value->lVal = static_cast<LONG>(index);
                value->vt = VT_I4;
            }
            return S_OK;
        }
        const Column& column = columns_[static_cast<size_t>(f.source)];
        if (f.type == FieldTypeText) {
            value->bstrVal = BString::FromUtf8(column.texts[r]).Detach();
            value->vt = VT_BSTR;
            return S_OK;
        }
        const double number = column.numbers[r];
        // For columns without null flags NaN alone decides. A 64-bit column must also have its
        // flag set.
        if (std::isnan(number) && (column.nulls.empty() || column.nulls[r])) {
            value->vt = VT_NULL;
            return S_OK;
        }
        switch (f.type) {
            case FieldTypeShort:
                value->iVal = static_cast<short>(number);
                value->vt = VT_I2;
                break;
            case FieldTypeInteger:
                value->lVal = static_cast<LONG>(number);
                value->vt = VT_I4;
                break;
            case FieldTypeBigInteger:
                // Only variables stored as long long fill signed64. For other types the column is
                // empty and the double is converted.
                value->llVal = column.signed64.empty() ? static_cast<long long>(number) : column.signed64[r];
                value->vt = VT_I8;
                break;
            case FieldTypeUnsignedBigInteger:
                value->ullVal = column.unsigned64[r];
                value->vt = VT_UI8;
                break;
            case FieldTypeSingle:
                value->fltVal = static_cast<float>(number);
                value->vt = VT_R4;
                break;
            default:
                value->dblVal = number;
                value->vt = VT_R8;
        }
        return S_OK;
    });
}

// Copies a whole numeric field of the block, with NaN for nulls and 64-bit integers rounded to
// double. The buffer may be longer than the block; entries past the block's rows are left
// untouched.
HRESULT NetCDFTableCursor::GetDoubles(LONG field, double* values, LONG count) {
    if (values == nullptr) return E_POINTER;
    if (field < 0 || static_cast<size_t>(field) >= layout_->Fields().size() || count < 0 ||
        static_cast<size_t>(count) < block_.rows)
        return NetCDFBoundary::Fail(E_INVALIDARG, "no such field, or the buffer is shorter than the block");
    const PointTableLayout::Field& f = layout_->Fields()[static_cast<size_t>(field)];
    if (f.type == FieldTypeText || f.type == FieldTypeDate)
        return NetCDFBoundary::Fail(E_INVALIDARG, "field \"" + f.name + "\" holds no numbers");
    return NetCDFBoundary::Run([&] {
        if (f.origin == PointTableLayout::FieldOrigin::Coordinate) {
            for (size_t r = 0; r < block_.rows; ++r) values[r] = CoordinateNumber(f, r);
        } else {
            const std::vector<double>& numbers = columns_[static_cast<size_t>(f.source)].numbers;
            std::copy(numbers.begin(), numbers.begin() + static_cast<ptrdiff_t>(block_.rows), values);
        }
        return S_OK;
    });
}

// Builds the row's point from the already decoded columns. The outputs are set to NaN first, so a
// refused row leaves no stale numbers. A negative source means the layout has no such coordinate,
// and it stays NaN. S_FALSE reports a point without a usable x or y; a null z or m alone still
// gives S_OK.
HRESULT NetCDFTableCursor::GetPoint(LONG row, double* x, double* y, double* z, double* m) {
    if (x == nullptr || y == nullptr || z == nullptr || m == nullptr) return E_POINTER;
    *x = *y = *z = *m = kNull;
    if (!layout_->HasShape()) return E_NOINTERFACE;
    if (row < 0 || static_cast<size_t>(row) >= block_.rows)
        return NetCDFBoundary::Fail(E_INVALIDARG, "row " + std::to_string(row) + " is outside the block");
    const size_t r = static_cast<size_t>(row);
    auto number = [&](int source) {
        return source < 0 ? kNull : columns_[static_cast<size_t>(source)].numbers[r];
    };
    *x = number(layout_->XSource());
    *y = number(layout_->YSource());
    *z = number(layout_->ZSource());
    *m = number(layout_->MSource());
    return std::isnan(*x) || std::isnan(*y) ? S_FALSE : S_OK;
}
