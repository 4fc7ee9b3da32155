#pragma once
// The cell types of the rasters and fields that the export inputs hand out, independent of GDAL's own codes.

#include <cstddef>

namespace features {

enum class RasterCellType { UInt8, Int8, UInt16, Int16, UInt32, Int32, UInt64, Int64, Float32, Float64 };

constexpr std::size_t CellSize(RasterCellType type) {
    switch (type) {
        case RasterCellType::UInt8:
        case RasterCellType::Int8:
            return 1;
        case RasterCellType::UInt16:
        case RasterCellType::Int16:
            return 2;
        case RasterCellType::UInt32:
        case RasterCellType::Int32:
        case RasterCellType::Float32:
            return 4;
        default:
            return 8;
    }
}

}  // namespace features
