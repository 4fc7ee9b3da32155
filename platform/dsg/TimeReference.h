#pragma once
// The time axis of an entry: its CF units and calendar, and the conversion of its values to UTC file times.

#include <optional>
#include <string>

#include "platform/runtime/CfTime.h"
#include "platform/runtime/DateTime.h"

namespace VornDSG::SpaceTime {

class TimeReference {
  public:
    // No time axis: every conversion fails.
    TimeReference() = default;
    // Units "<unit> since <date>" and a calendar attribute (empty for the default). Unreadable units or an
    // unknown calendar make a reference whose conversions all fail.
    TimeReference(std::string units, std::string calendar);

    bool bValid() const { return parsed_.has_value(); }
    const std::string& Units() const { return units_; }
    const std::string& Calendar() const { return calendar_; }

    // The UTC file time of a time value. A value without a file time (NaN, infinite, before 1601-01-01, after
    // 9999-12-31, a time reference without valid units) gives c_ftInvalid, which s_bValid answers false for
    // and which the platform's file-time conversions refuse.
    FILETIME ToFileTime(double t) const;
    std::optional<int64_t> ToFileTicks(double t) const;
    // Days since 1899-12-30; nullopt as for ToFileTime.
    std::optional<double> ToAutomationDate(double t) const;

    static constexpr FILETIME c_ftInvalid{0xFFFFFFFFu, 0xFFFFFFFFu};
    static bool s_bValid(const FILETIME& fileTime);

  private:
    std::string units_;
    std::string calendar_;
    std::optional<CfTime::Units> parsed_;
};

}  // namespace VornDSG::SpaceTime
