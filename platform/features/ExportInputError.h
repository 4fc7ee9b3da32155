#pragma once
// The failure of reading an export input through GDAL: a text naming the input and what went wrong. Thrown by
// the input classes, caught at every interface boundary.

#include <stdexcept>
#include <string>

namespace features {

class ExportInputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace features
