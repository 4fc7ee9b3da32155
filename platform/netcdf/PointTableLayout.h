#pragma once
// How the rows of a table (or the points of a feature class) lie in the variables of a NetCDF data set: one
// row per position along the row dimensions (their product, the last varying fastest), one field per
// coordinate of a row dimension and per chosen variable, and every other dimension of the variables read at
// one fixed index. Made from the file's shape and the definition's settings alone; nothing is read.
//
// A block of rows is one hyperslab of the row dimensions, so that each variable is read with one
// nc_get_vara per block (Block, ReadSource).

#include <optional>
#include <string>
#include <vector>

#include "platform/netcdf/NcFile.h"
#include "platform/runtime/Variant.h"

class PointTableLayout {
  public:
    // What the definition asks for. Names as the user wrote them; `fixed` the definition's dimension
    // positions (index -1: a value to resolve).
    struct Request {
        std::vector<std::string> variables;
        std::vector<std::string> rowDimensions;  // empty: the dimensions the variables share
        std::string x, y, z, m;                  // x and y empty for a table
        struct Fixed {
            std::string dimension;
            LONG index = -1;
            Variant value;
        };
        std::vector<Fixed> fixed;
    };

    // A variable read per block, with what turns its raw values into field values.
    struct Source {
        int var = -1;
        nc_type type = NC_NAT;
        // Per dimension of the variable: its position among the row dimensions, or -1 when it is held at
        // fixedIndex (or is the string length of a character variable, which is read whole).
        std::vector<int> rowAxis;
        std::vector<size_t> fixedIndex;
        bool text = false;
        size_t textWidth = 1;  // characters per text of a NC_CHAR variable
        bool packed = false;
        double scale = 1, offset = 0;
        std::vector<double> missing;  // raw values that mean no value (fill and missing values)
        // The same, held exactly, for 64-bit integers (which doubles do not hold).
        std::vector<long double> missingExact;
        std::optional<double> validMin, validMax;
        // True when the variable's row axes are all the row dimensions in their order: row r of a block is
        // element r of the read.
        bool direct = false;
    };

    enum class FieldOrigin { Variable, Coordinate };
    struct Field {
        std::string name;
        LONG type = 0;  // FieldType
        FieldOrigin origin = FieldOrigin::Variable;
        int source = -1;  // into Sources(), for a variable
        int axis = -1;    // into RowDimensions(), for a coordinate
    };

    // One block: a hyperslab of the row dimensions.
    struct Block {
        unsigned long long firstRow = 0;
        size_t rows = 0;
        std::vector<size_t> start, count;  // per row dimension
    };

    // NcError (E_INVALIDARG with the reason) when the request does not fit the file.
    static PointTableLayout Make(const NcFile& file, const Request& request);

    const std::vector<int>& RowDimensions() const { return rowDims_; }
    const std::vector<Field>& Fields() const { return fields_; }
    const std::vector<Source>& Sources() const { return sources_; }
    unsigned long long RowCount() const { return rowCount_; }
    bool HasShape() const { return xSource_ >= 0; }
    // Sources of x, y, z and m; -1 when not given.
    int XSource() const { return xSource_; }
    int YSource() const { return ySource_; }
    int ZSource() const { return zSource_; }
    int MSource() const { return mSource_; }
    // The variable and row dimension names as the file spells them, and the positions held on every other
    // dimension of the variables (dimension index into the file, index along it).
    const std::vector<std::pair<int, size_t>>& FixedPositions() const { return fixedPositions_; }

    // The block that starts at firstRow with at most targetRows rows (fewer where a row dimension's run
    // ends); rows 0 past the last row.
    Block BlockAt(unsigned long long firstRow, size_t targetRows) const;
    // The position, within the variable's read of the block, of each row of the block (empty for a direct
    // source: row r is element r). A text of a character variable spans textWidth elements from there.
    std::vector<size_t> RowOffsets(const Source& source, const Block& block) const;
    // The start and count of the variable's read of the block.
    void SourceSlab(const Source& source, const Block& block, std::vector<size_t>* start,
                    std::vector<size_t>* count) const;

  private:
    int AddSource(const NcFile& file, int var, bool forShape);

    std::vector<int> rowDims_;
    std::vector<size_t> rowSizes_;
    std::vector<Field> fields_;
    std::vector<Source> sources_;
    std::vector<std::pair<int, size_t>> fixedPositions_;
    unsigned long long rowCount_ = 0;
    int xSource_ = -1, ySource_ = -1, zSource_ = -1, mSource_ = -1;
};
