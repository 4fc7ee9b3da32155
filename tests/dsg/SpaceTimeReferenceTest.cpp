/*
 * Checks how the reader describes space and time: grid mapping attributes turned into WKT, a
 * compound WKT split into its horizontal and vertical parts, and times turned into FILETIME
 * values. The first two tests go through an opened entry, the others call GridMappingWkt and
 * TimeReference directly. A time that cannot be converted gives a fixed invalid FILETIME instead
 * of an exception.
 */
#include <limits>

#include "DsgTestSupport.h"
#include "platform/dsg/GridMappingWkt.h"

namespace {

using namespace DsgTest;

TEST(SpaceTimeReference, ProjectedCoordinatesGetTheirGridMapping) {
    auto entry = OpenEntry("point_projected.nc");
    const std::string wkt = entry->SpaceTimeReference()->WKT();
    EXPECT_EQ(wkt.rfind("PROJCS[", 0), 0u) << wkt;
    // Each part is sought on its own, so their order is free. The numbers carry 17 significant
    // digits, enough to restore the same double, which is why 0.9996 appears as
    // 0.99960000000000004.
    for (const char* part :
         {"PROJECTION[\"Transverse_Mercator\"]", "PARAMETER[\"central_meridian\",9]",
          "PARAMETER[\"scale_factor\",0.99960000000000004]", "PARAMETER[\"false_easting\",500000]",
          "SPHEROID[\"unknown\",6378137,298.25722210100002]", "UNIT[\"metre\",1]"}) {
        EXPECT_NE(wkt.find(part), std::string::npos) << part << " in " << wkt;
    }
    EXPECT_FALSE(entry->HasZ());
    EXPECT_FALSE(entry->SpaceTimeReference()->bNeedVCS());
    // The grid mapping variable describes the coordinates and is not offered as data.
    EXPECT_EQ(entry->FindVariable("crs"), nullptr);
    const auto points = ReadAll<VornDSG::PointFeature>(*entry, Filter({"v"}));
    EXPECT_DOUBLE_EQ(points[1].wksPointZ.X, 600000);
    EXPECT_TRUE(std::isnan(points[1].dTime));
}

TEST(SpaceTimeReference, CompoundWktIsSplit) {
    auto entry = OpenEntry("point_compound.nc");
    auto st = entry->SpaceTimeReference();
    EXPECT_EQ(st->WKT().rfind("GEOGCS[\"WGS 84\"", 0), 0u) << st->WKT();
    EXPECT_EQ(st->VWKT().rfind("VERT_CS[\"EGM96 height\"", 0), 0u) << st->VWKT();
    EXPECT_TRUE(st->bNeedVCS());
    EXPECT_FALSE(st->bZUp());
    // The factor to metres of a height in feet.
    EXPECT_NEAR(st->ZUnits().second, 0.3048, 1e-12);
    // The vertical units are a length, so there is no factor for pressure.
    EXPECT_TRUE(std::isnan(st->_1Pascal()));
}

TEST(SpaceTimeReference, WktChildren) {
    using VornNetCDFDSG::GridMappingWkt;
    // Commas inside quotes or inner brackets do not split, and the quotes stay in the result.
    EXPECT_EQ(GridMappingWkt::Children("A[\"n,1\",B[1,2],C]"),
              (std::vector<std::string>{"\"n,1\"", "B[1,2]", "C"}));
    // The outer bracket is never closed, so the result is empty rather than partial.
    EXPECT_TRUE(GridMappingWkt::Children("A[B[1,2]").empty());
    EXPECT_TRUE(GridMappingWkt::Children("plain").empty());
}

TEST(SpaceTimeReference, TimesWithoutAFileTimeGiveTheInvalidOne) {
    using VornDSG::SpaceTime::TimeReference;
    const TimeReference days("days since 1970-01-01", "");
    const FILETIME epoch = days.ToFileTime(0);
    EXPECT_TRUE(TimeReference::s_bValid(epoch));
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    const uint64_t ticks = (static_cast<uint64_t>(epoch.dwHighDateTime) << 32) | epoch.dwLowDateTime;
    // File times count 100 ns steps from 1601-01-01: 134774 days of 864000000000 steps each.
    EXPECT_EQ(ticks, 116444736000000000ULL);
    // The finite ones miss the range at either end: -200000 days falls before 1601, which is
    // 134774 days before 1970, and 3000000 days, some 8200 years, goes past 9999.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -200000.0, 3e6}) {
        SCOPED_TRACE(bad);
        const FILETIME ft = days.ToFileTime(bad);
        EXPECT_FALSE(TimeReference::s_bValid(ft));
        EXPECT_EQ(ft.dwLowDateTime, TimeReference::c_ftInvalid.dwLowDateTime);
        EXPECT_EQ(ft.dwHighDateTime, TimeReference::c_ftInvalid.dwHighDateTime);
    }
    // The largest valid file time is the last instant of 9999, which the platform's dates still hold.
    SYSTEMTIME st{};
    EXPECT_TRUE(FileTimeToSystemTime(&epoch, &st));
    // 0.999 of a day is about 23:58:34, still within 9999.
    const FILETIME last = TimeReference("days since 9999-12-31", "").ToFileTime(0.999);
    EXPECT_TRUE(TimeReference::s_bValid(last));
    EXPECT_TRUE(FileTimeToSystemTime(&last, &st));
    EXPECT_EQ(st.wYear, 9999);
    // A bad unit text does not throw; the object reports itself invalid and may still be asked to
    // convert.
    const TimeReference broken("days since yesterday", "");
    EXPECT_FALSE(broken.bValid());
    EXPECT_FALSE(TimeReference::s_bValid(broken.ToFileTime(0)));
    EXPECT_FALSE(TimeReference::s_bValid(TimeReference().ToFileTime(0)));
    // An unknown calendar name is refused, while the empty one used above is accepted.
    EXPECT_FALSE(TimeReference("days since 2000-01-01", "lunar").bValid());
}

}  // namespace
