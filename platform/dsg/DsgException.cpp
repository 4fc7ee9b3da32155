/*
 * Builds the exception text, putting the file and a colon first only when one is given.
 */
#include "platform/dsg/DsgException.h"

namespace VornDSG {

Exception::Exception(const std::string& text) : std::runtime_error(text) {}

Exception::Exception(const std::string& file, const std::string& cause)
    : std::runtime_error(file.empty() ? cause : file + ": " + cause) {}

}  // namespace VornDSG
