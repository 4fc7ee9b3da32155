#pragma once
// How a file holds its features: the feature type, the representation (point, single instance, orthogonal or
// incomplete multidimensional, contiguous or indexed ragged), the instance and observation dimensions, and
// the variables that play the roles of identifier, coordinates, ragged counts or indexes, and data.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/dsg/Feature.h"
#include "platform/dsg/NcSchema.h"

namespace VornNetCDFDSG {

enum class Representation { Point, SingleInstance, Orthogonal, Incomplete, ContiguousRagged, IndexedRagged };

struct DsgLayout {
    VornDSG::eFeatureType featureType = VornDSG::eUnknownFeatureType;
    Representation representation = Representation::Point;
    int instanceDim = -1;  // -1 for a single instance; the observation dimension for point files
    int obsDim = -1;
    size_t instanceCount = 0;  // features: instances, or points for point files
    int idVar = -1;            // the cf_role variable; -1 when the file has none
    int xVar = -1, yVar = -1, zVar = -1, tVar = -1;
    bool geographic = true;  // x and y are longitude and latitude, not projection coordinates
    int countVar = -1;       // contiguous ragged: the sample_dimension variable
    int indexVar = -1;       // indexed ragged: the instance_dimension variable
    int gridMappingVar = -1;
    std::vector<int> instanceVars;  // data variables with one value per feature
    std::vector<int> obsVars;       // data variables with one value per observation

    // Throws a VornDSG::Exception (naming the file) when the file is no sampling-geometry file the reader
    // understands: no or an unknown featureType, no coordinates, dimensions that do not fit together.
    static DsgLayout Detect(const NcSchema& schema, const std::string& fileText);
    static VornDSG::eFeatureType ParseFeatureType(const std::string& text);
    static const char* FeatureTypeName(VornDSG::eFeatureType type);

    // The dimensions that index a variable's values (a char array's string length left out).
    std::vector<int> ElementDims(const NcSchema& schema, int var) const;
    bool LastDimIsStringLength(const NcSchema& schema, int var) const;
    // Whether a variable's values are per feature, or per observation.
    bool IsInstanceLevel(const NcSchema& schema, int var) const;
    bool IsObservationLevel(const NcSchema& schema, int var) const;
};

}  // namespace VornNetCDFDSG
