/*
 * Units and calendar are parsed once, at construction, and the conversions work from that result;
 * a failed parse turns each of them into nullopt or c_ftInvalid.
 */
#include "platform/dsg/TimeReference.h"

namespace VornDSG::SpaceTime {
namespace {
// 10000-01-01 00:00 UTC as a file time: the first instant the platform's dates cannot hold.
constexpr int64_t kFileTimeEnd = 2'650'467'744'000'000'000;
}  // namespace

// The parameters are moved from by the time parsed_ is built from units_ and calendar_, so it must
// stay declared after both.
TimeReference::TimeReference(std::string units, std::string calendar)
    : units_(std::move(units)),
      calendar_(std::move(calendar)),
      parsed_(CfTime::ParseUnits(units_, calendar_)) {}

std::optional<int64_t> TimeReference::ToFileTicks(double t) const {
    if (!parsed_) return std::nullopt;
    const std::optional<int64_t> ticks = CfTime::ToFileTime(t, *parsed_);
    if (!ticks || *ticks >= kFileTimeEnd) return std::nullopt;
    return ticks;
}

FILETIME TimeReference::ToFileTime(double t) const {
    const std::optional<int64_t> ticks = ToFileTicks(t);
    if (!ticks) return c_ftInvalid;
    const uint64_t u = static_cast<uint64_t>(*ticks);
    // Ticks of 2^32 + 5 split into low 5 and high 1.
    return FILETIME{static_cast<DWORD>(u & 0xFFFFFFFFu), static_cast<DWORD>(u >> 32)};
}

std::optional<double> TimeReference::ToAutomationDate(double t) const {
    if (!parsed_) return std::nullopt;
    return CfTime::ToAutomationDate(t, *parsed_);
}

bool TimeReference::s_bValid(const FILETIME& ft) {
    const uint64_t u = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // Compared unsigned, c_ftInvalid is the largest value and fails; as a signed -1 it would pass.
    return u < static_cast<uint64_t>(kFileTimeEnd);
}

}  // namespace VornDSG::SpaceTime
