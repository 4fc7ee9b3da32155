#pragma once
// A check of a classic-format (CDF-1, CDF-2, CDF-5) header before NetCDF-C reads it. NetCDF-C trusts the
// lengths in the header: a damaged file can make it copy a name longer than NC_MAX_NAME into the caller's
// buffer or allocate gigabytes. The check walks the header and refuses names that are too long, counts and
// values that run past the end of the file, unknown types, and variables whose data would lie past the end of
// the file. The header is read once from its start, through one buffer.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ncio/ClassicHeader.h"
#include "platform/ncio/ClassicHeaderAttributes.h"
#include "platform/ncio/SequentialFileReader.h"

namespace ncio {

class ClassicHeaderCheck {
  public:
    // The problem found, or nullopt for a sound header and for files that are not classic format.
    // The verdict does not depend on bufferBytes, which only sets how much is read at once.
    static std::optional<std::string> Check(
        const std::filesystem::path& path,
        std::size_t bufferBytes = SequentialFileReader::kDefaultBufferBytes);
    // The same check; for a sound classic header `attributes` receives every attribute of the header, else it
    // is left empty.
    static std::optional<std::string> Check(
        const std::filesystem::path& path, std::optional<ClassicHeaderAttributes>* attributes,
        std::size_t bufferBytes = SequentialFileReader::kDefaultBufferBytes);
    // The same check; for a sound classic header `header` receives the whole header, else it is left empty.
    static std::optional<std::string> Check(
        const std::filesystem::path& path, std::optional<ClassicHeader>* header,
        std::size_t bufferBytes = SequentialFileReader::kDefaultBufferBytes);
};

}  // namespace ncio
