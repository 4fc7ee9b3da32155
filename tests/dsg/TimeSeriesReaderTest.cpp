#include <cmath>
#include <limits>

#include "DsgTestSupport.h"

namespace {

using namespace DsgTest;
using VornDSG::ProfileFeature;

TEST(TimeSeriesReader, Orthogonal) {
    auto entry = OpenEntry("timeseries_orthogonal.nc");
    EXPECT_EQ(entry->FeatureType(), VornDSG::eTimeSeries);
    EXPECT_EQ(entry->Representation(), VornNetCDFDSG::Representation::Orthogonal);
    EXPECT_TRUE(entry->HasZ());
    EXPECT_TRUE(entry->HasTime());
    EXPECT_EQ(entry->FeatureCount(), 3);
    EXPECT_EQ(entry->IdentifierVariable()->Name(), "station_name");
    ASSERT_EQ(entry->InstanceVariables().size(), 1u);
    EXPECT_EQ(entry->InstanceVariables()[0]->Name(), "elevation_class");
    ASSERT_EQ(entry->ObservationVariables().size(), 1u);
    const auto stations = ReadAll<ProfileFeature>(*entry, Filter({"elevation_class"}, {"temp"}));
    ASSERT_EQ(stations.size(), 3u);
    const char* names[] = {"North", "Middle", "South"};
    for (size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const ProfileFeature& f = stations[s];
        EXPECT_EQ(f.InstanceID(), static_cast<int64_t>(s));
        EXPECT_EQ(Text(f.OID()), names[s]);
        EXPECT_DOUBLE_EQ(f.wksProfile.X, -100.0 - s);
        EXPECT_DOUBLE_EQ(f.wksProfile.Y, 40.0 + s);
        EXPECT_DOUBLE_EQ(f.dScalar, 1000.0 + 100 * s);
        EXPECT_EQ(Num(f.InstanceValue(0)), 1.0 + s);
        ASSERT_EQ(f.wksProfile.cLevels, 4);
        const auto& temp = f.ObservationValues(0);
        ASSERT_EQ(temp.size(), 4u);
        for (size_t j = 0; j < 4; ++j) {
            EXPECT_DOUBLE_EQ(f.wksProfile.levels[j], static_cast<double>(j));
            if (s == 1 && j == 1) {
                EXPECT_TRUE(None(temp[j]));
            } else {
                EXPECT_TRUE(std::holds_alternative<float>(temp[j]));
                EXPECT_DOUBLE_EQ(Num(temp[j]), 10.0 * s + j);
            }
        }
    }
}

TEST(TimeSeriesReader, IncompleteDropsPadding) {
    auto entry = OpenEntry("timeseries_incomplete.nc");
    EXPECT_EQ(entry->Representation(), VornNetCDFDSG::Representation::Incomplete);
    EXPECT_FALSE(entry->HasZ());
    const auto stations = ReadAll<ProfileFeature>(*entry, Filter({}, {"temp"}));
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(Num(stations[0].OID()), 101);
    EXPECT_EQ(stations[0].wksProfile.levels, (std::vector<double>{0, 60, 120}));
    EXPECT_EQ(Num(stations[0].ObservationValues(0)[2]), 3);
    EXPECT_EQ(stations[1].wksProfile.levels, (std::vector<double>{30}));
    EXPECT_EQ(Num(stations[1].ObservationValues(0)[0]), 4);
    EXPECT_TRUE(std::isnan(stations[1].dScalar));
}

TEST(TimeSeriesReader, ContiguousRaggedWithPackedValuesAndStrings) {
    auto entry = OpenEntry("timeseries_contiguous.nc4");
    EXPECT_EQ(entry->Representation(), VornNetCDFDSG::Representation::ContiguousRagged);
    EXPECT_TRUE(entry->IdentifierVariable()->IsStringScalar());
    const auto humidity = entry->ObservationVariableByName("HUMIDITY");
    EXPECT_EQ(humidity->UnpackedType(), NC_DOUBLE);
    const auto stations = ReadAll<ProfileFeature>(*entry, Filter({}, {"humidity"}));
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(Text(stations[0].OID()), "s-one");
    EXPECT_EQ(stations[0].wksProfile.levels, (std::vector<double>{0, 1, 2}));
    const auto& h0 = stations[0].ObservationValues(0);
    EXPECT_DOUBLE_EQ(Num(h0[0]), 50.0);
    EXPECT_DOUBLE_EQ(Num(h0[1]), 51.0);
    EXPECT_TRUE(None(h0[2]));
    EXPECT_EQ(Text(stations[1].OID()), "s-two");
    EXPECT_EQ(stations[1].wksProfile.cLevels, 0);
    EXPECT_TRUE(stations[1].ObservationValues(0).bEmpty());
    EXPECT_EQ(stations[2].wksProfile.levels, (std::vector<double>{10, 11, 12, 13}));
    EXPECT_DOUBLE_EQ(Num(stations[2].ObservationValues(0)[3]), 90.0);
}

TEST(TimeSeriesReader, IndexedRagged) {
    auto entry = OpenEntry("timeseries_indexed.nc");
    EXPECT_EQ(entry->Representation(), VornNetCDFDSG::Representation::IndexedRagged);
    const auto stations = ReadAll<ProfileFeature>(*entry, Filter({}, {"value"}));
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(stations[0].wksProfile.levels, (std::vector<double>{0, 1}));
    EXPECT_EQ(Num(stations[0].ObservationValues(0)[1]), 1);
    EXPECT_EQ(stations[1].wksProfile.cLevels, 0);
    EXPECT_EQ(stations[2].wksProfile.levels, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(Num(stations[2].ObservationValues(0)[2]), 22);
    EXPECT_EQ(Num(stations[2].OID()), 9);
}

TEST(TimeSeriesReader, SingleInstanceWithModelCalendar) {
    auto entry = OpenEntry("timeseries_single.nc");
    EXPECT_EQ(entry->Representation(), VornNetCDFDSG::Representation::SingleInstance);
    const auto stations = ReadAll<ProfileFeature>(*entry, Filter({}, {"temp"}));
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(Text(stations[0].OID()), "Solo");
    EXPECT_DOUBLE_EQ(stations[0].dScalar, 30.0);
    EXPECT_EQ(stations[0].wksProfile.levels, (std::vector<double>{1, 60, 366}));
    const auto zunits = entry->SpaceTimeReference()->ZUnits();
    EXPECT_EQ(zunits.first, "ft");
    EXPECT_NEAR(zunits.second, 0.3048, 1e-12);
    // noleap: day 60 after 1999-12-31 is 2000-03-01, day 366 is 2001-01-01.
    auto time = entry->SpaceTimeReference()->TimeReference();
    EXPECT_DOUBLE_EQ(*time->ToAutomationDate(60), 36586.0);
    EXPECT_DOUBLE_EQ(*time->ToAutomationDate(366), 36892.0);
}

TEST(TimeSeriesReader, SpatialFilterSkipsStationsOutside) {
    auto entry = OpenEntry("timeseries_indexed.nc");
    WKSEnvelopeZ box;
    box.XMin = 5, box.XMax = 25, box.YMin = 5, box.YMax = 25;
    const auto stations = ReadAll<ProfileFeature>(*entry, Filter({}, {"value"}, box));
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0].InstanceID(), 1);
    EXPECT_EQ(stations[1].InstanceID(), 2);
    EXPECT_EQ(stations[1].wksProfile.cLevels, 3);
}

// An observation whose time is missing is still an observation, delivered with no time; only an orthogonal
// array's slot with nothing in it at all is left out.
TEST(TimeSeriesReader, ObservationsWithoutATimeAreDelivered) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* fixture;
        std::vector<std::vector<double>> times;
        std::vector<std::vector<double>> temps;  // NaN: no value
    };
    const Case cases[] = {
        {"timeseries_time_gaps.nc", {{0, nan, 2}, {0, 2}}, {{1, 2, 3}, {10, 12}}},
        {"timeseries_ragged_time_gaps.nc", {{0, nan}, {4, nan, 6}}, {{1, 2}, {10, nan, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto entry = OpenEntry(c.fixture);
        const auto stations = ReadAll<ProfileFeature>(*entry, Filter({}, {"temp"}));
        ASSERT_EQ(stations.size(), c.times.size());
        for (size_t s = 0; s < stations.size(); ++s) {
            SCOPED_TRACE(s);
            const auto& levels = stations[s].wksProfile.levels;
            const auto& temp = stations[s].ObservationValues(0);
            ASSERT_EQ(levels.size(), c.times[s].size());
            ASSERT_EQ(temp.size(), c.times[s].size());
            EXPECT_EQ(stations[s].wksProfile.cLevels, static_cast<int32_t>(levels.size()));
            for (size_t j = 0; j < levels.size(); ++j) {
                if (std::isnan(c.times[s][j])) {
                    EXPECT_TRUE(std::isnan(levels[j])) << j;
                } else {
                    EXPECT_DOUBLE_EQ(levels[j], c.times[s][j]);
                }
                if (std::isnan(c.temps[s][j])) {
                    EXPECT_TRUE(None(temp[j])) << j;
                } else {
                    EXPECT_DOUBLE_EQ(Num(temp[j]), c.temps[s][j]);
                }
            }
        }
    }
}

}  // namespace
