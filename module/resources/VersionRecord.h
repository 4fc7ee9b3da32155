#pragma once
// The module's version record.

namespace vorn {

struct VersionRecord {
    static constexpr int Major = 1;
    static constexpr int Minor = 0;
    static constexpr const char* Text = "1.0";
};

}  // namespace vorn
