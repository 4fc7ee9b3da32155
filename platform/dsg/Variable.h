#pragma once
// One variable of a sampling-geometry file as the tools see it (name, descriptive attributes, value type) and
// as the reader decodes it: packed values unpacked (scale_factor, add_offset), _FillValue, missing_value and
// the valid range (valid_min, valid_max, valid_range) turned into "no value", char arrays read as text.

#include <netcdf.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dsg/NcFile.h"
#include "platform/dsg/NcSchema.h"
#include "platform/dsg/NcVariant.h"

namespace VornDSG {

class Variable {
  public:
    // A variable of the schema. For a char variable, lastDimIsStringLength tells whether its last dimension
    // holds the characters of one text (a char array) rather than one character per element.
    Variable(const VornNetCDFDSG::NcSchema& schema, int varIndex, bool lastDimIsStringLength);
    // An identifier the reader makes for files that have none: the 0-based index of each feature.
    static std::shared_ptr<Variable> MakeIndex(std::string name, size_t count);

    const std::string& Name() const { return name_; }
    std::string StandardName() const { return standardName_; }
    std::string LongName() const { return longName_; }
    // The units attribute, empty when there is none.
    std::string TryUnitsString() const { return units_; }
    // A char array: text of at most cStringChars bytes per value.
    bool IsString() const { return isCharArray_; }
    // A NetCDF string variable (or a text made by an NcML overlay): text of any length.
    bool IsStringScalar() const { return isStringType_; }
    // The NetCDF type of the values after unpacking (NC_BYTE .. NC_STRING numbering).
    int UnpackedType() const { return unpackedType_; }
    int cStringChars() const { return stringChars_; }

    // Reader side.
    bool IsSynthetic() const { return synthetic_; }
    int SchemaIndex() const { return varIndex_; }
    // The dimensions that index values (a char array's string length left out).
    const std::vector<int>& ElementDims() const { return elementDims_; }
    bool IsText() const { return isCharArray_ || isStringType_ || unpackedType_ == NC_CHAR; }
    // Values are stored packed (scale_factor, add_offset): raw values are not the values.
    bool IsPacked() const { return packed_; }
    // Whether some raw value in [least, most] is no value (a fill value, a missing value or the limit of a
    // valid range inside it).
    bool MissingWithin(long double least, long double most) const;
    // Whether, as the index of `instances` instances, its raw values can be taken as they are: unpacked, and
    // none of them in [0, instances) no value.
    bool RawValuesIndex(size_t instances) const {
        return instances > 0 && !packed_ && !MissingWithin(0, static_cast<long double>(instances - 1));
    }

    // Reads the values of a hyperslab given over ElementDims.
    void Read(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema,
              const std::vector<size_t>& start, const std::vector<size_t>& count,
              VornNetCDFDSG::RawBlock& out) const;
    // Value i of a block that Read filled.
    System::NcVariant Decode(const VornNetCDFDSG::RawBlock& block, size_t i) const;
    // The same as a double; NaN for no value and for text.
    double DecodeDouble(const VornNetCDFDSG::RawBlock& block, size_t i) const;
    // Values [first, first + n) of a block as doubles (NaN for no value and for text) into out[0, n).
    void DecodeDoubles(const VornNetCDFDSG::RawBlock& block, size_t first, size_t n, double* out) const;
    // Makes out an array of n values of the type this variable delivers; DecodeRun then fills runs of it.
    void StartArray(const VornNetCDFDSG::RawBlock& block, size_t n, System::NcVariantArray& out) const;
    // Values [first, first + n) of a block into out's values [at, at + n).
    void DecodeRun(const VornNetCDFDSG::RawBlock& block, size_t first, size_t n, System::NcVariantArray& out,
                   size_t at) const;

  private:
    Variable() = default;
    template <typename T>
    bool MissingT(T raw) const;
    template <typename T>
    System::NcVariant DecodeT(T raw) const;
    template <typename T>
    double DecodeDoubleT(T raw) const;
    template <typename T>
    void MarkMissing(const T* raw, size_t n, uint8_t* missing) const;
    // Marks the missing values among n raw values and stores each one converted, in one pass.
    template <typename T, typename D, typename Convert>
    void MaskAndStore(const T* raw, size_t n, uint8_t* missing, D* out, Convert convert) const;
    template <typename T>
    void DecodeRunT(const T* raw, size_t n, System::NcVariantArray& out, size_t at) const;
    // DecodeDoubles in one pass where no missing_value needs a pass of its own; false where one does.
    template <typename T>
    bool DecodeDoublesAtOnce(const T* raw, size_t n, double* out) const;
    bool IsMissing(long double raw) const;
    System::NcVariant FromNumber(long double unpacked) const;

    std::string name_;
    std::string standardName_;
    std::string longName_;
    std::string units_;
    bool isCharArray_ = false;
    bool isStringType_ = false;
    int unpackedType_ = NC_DOUBLE;
    int stringChars_ = 0;

    bool synthetic_ = false;
    int varIndex_ = -1;
    std::vector<int> elementDims_;

    bool packed_ = false;
    long double scale_ = 1;
    long double offset_ = 0;
    bool hasFill_ = false;
    long double fill_ = 0;
    std::vector<long double> missing_;
    bool hasMin_ = false;
    bool hasMax_ = false;
    long double validMin_ = 0;
    long double validMax_ = 0;
    // The same as doubles, for every raw type but the 64-bit integers.
    double scaleD_ = 1, offsetD_ = 0, fillD_ = 0, validMinD_ = 0, validMaxD_ = 0;
    std::vector<double> missingD_;
};

}  // namespace VornDSG
