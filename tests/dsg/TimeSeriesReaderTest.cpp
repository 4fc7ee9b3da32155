/*
 * The tests open small NetCDF fixtures, check how the resulting entry describes itself, and in
 * most cases read its stations and compare them with values written out in the test. OpenEntry
 * yields the entry, Filter names the instance variables and then the observation variables to
 * read, and ReadAll collects the features. A station arrives as a ProfileFeature whose
 * wksProfile.levels holds its observation times and whose dScalar holds its height. Values are
 * fetched by position in the filter's lists, so the order of names there has to agree with the
 * indexes used below.
 */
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
    // The first list selects instance variables and the second observation variables.
    // InstanceValue(0) below is therefore elevation_class and ObservationValues(0) is temp.
    const auto stations = ReadAll<ProfileFeature>(*entry, Filter({"elevation_class"}, {"temp"}));
    ASSERT_EQ(stations.size(), 3u);
    const char* names[] = {"North", "Middle", "South"};
    for (size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const ProfileFeature& f = stations[s];
        EXPECT_EQ(f.InstanceID(), static_cast<int64_t>(s));
        EXPECT_EQ(Text(f.OID()), names[s]);
        // Expected values are formulas of the station index. For s = 2 they give position (-102,
        // 42), height 1200 and elevation class 3.
        EXPECT_DOUBLE_EQ(f.wksProfile.X, -100.0 - s);
        EXPECT_DOUBLE_EQ(f.wksProfile.Y, 40.0 + s);
        EXPECT_DOUBLE_EQ(f.dScalar, 1000.0 + 100 * s);
        EXPECT_EQ(Num(f.InstanceValue(0)), 1.0 + s);
        // This has to be an ASSERT, because the loop below indexes levels and temp up to 3 and
        // would run past the end of a shorter array.
        ASSERT_EQ(f.wksProfile.cLevels, 4);
        const auto& temp = f.ObservationValues(0);
        ASSERT_EQ(temp.size(), 4u);
        for (size_t j = 0; j < 4; ++j) {
            EXPECT_DOUBLE_EQ(f.wksProfile.levels[j], static_cast<double>(j));
            // One temperature is missing although its time is present. The slot stays in the array
            // as an empty value, so levels[j] and temp[j] keep describing the same observation.
            if (s == 1 && j == 1) {
                EXPECT_TRUE(None(temp[j]));
            } else {
                // The stored type is checked before Num turns the value into a double, which would
                // hide a change of type. The number itself is 10 * s + j, so station 2 at time 3
                // holds 23.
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
    // All stations of an incomplete array share one observation dimension, so the shorter one is
    // padded. The reader has to trim each station to its own length, here 3 and 1.
    const auto stations = ReadAll<ProfileFeature>(*entry, Filter({}, {"temp"}));
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(Num(stations[0].OID()), 101);
    EXPECT_EQ(stations[0].wksProfile.levels, (std::vector<double>{0, 60, 120}));
    EXPECT_EQ(Num(stations[0].ObservationValues(0)[2]), 3);
    EXPECT_EQ(stations[1].wksProfile.levels, (std::vector<double>{30}));
    EXPECT_EQ(Num(stations[1].ObservationValues(0)[0]), 4);
    // Without a height variable the scalar is NaN and not 0, which could be mistaken for a real
    // height.
    EXPECT_TRUE(std::isnan(stations[1].dScalar));
}

TEST(TimeSeriesReader, ContiguousRaggedWithPackedValuesAndStrings) {
    auto entry = OpenEntry("timeseries_contiguous.nc4");
    EXPECT_EQ(entry->Representation(), VornNetCDFDSG::Representation::ContiguousRagged);
    EXPECT_TRUE(entry->IdentifierVariable()->IsStringScalar());
    // The variable is asked for in capitals here and in lower case in the filter below. Both have
    // to reach it, so names match whatever their case.
    const auto humidity = entry->ObservationVariableByName("HUMIDITY");
    // UnpackedType is the type after scale and offset are applied, not the type in which the
    // packed numbers are stored.
    EXPECT_EQ(humidity->UnpackedType(), NC_DOUBLE);
    const auto stations = ReadAll<ProfileFeature>(*entry, Filter({}, {"humidity"}));
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(Text(stations[0].OID()), "s-one");
    EXPECT_EQ(stations[0].wksProfile.levels, (std::vector<double>{0, 1, 2}));
    const auto& h0 = stations[0].ObservationValues(0);
    EXPECT_DOUBLE_EQ(Num(h0[0]), 50.0);
    EXPECT_DOUBLE_EQ(Num(h0[1]), 51.0);
    // The time of this observation exists and only its value is missing, so the station still has
    // three levels.
    EXPECT_TRUE(None(h0[2]));
    EXPECT_EQ(Text(stations[1].OID()), "s-two");
    // A station with a row count of 0 is delivered with no observations instead of being skipped,
    // which keeps the third station at index 2.
    EXPECT_EQ(stations[1].wksProfile.cLevels, 0);
    EXPECT_TRUE(stations[1].ObservationValues(0).bEmpty());
    EXPECT_EQ(stations[2].wksProfile.levels, (std::vector<double>{10, 11, 12, 13}));
    // In a contiguous ragged array a station starts where the counts before it end. With counts 3,
    // 0 and 4 the third station covers observations 3 to 6, so its index 3 is the last one in the
    // file.
    EXPECT_DOUBLE_EQ(Num(stations[2].ObservationValues(0)[3]), 90.0);
}

TEST(TimeSeriesReader, IndexedRagged) {
    auto entry = OpenEntry("timeseries_indexed.nc");
    EXPECT_EQ(entry->Representation(), VornNetCDFDSG::Representation::IndexedRagged);
    const auto stations = ReadAll<ProfileFeature>(*entry, Filter({}, {"value"}));
    ASSERT_EQ(stations.size(), 3u);
    // Here each observation names its station through an index variable, and the reader gathers
    // them per station. The stations end up with 2, 0 and 3 observations, and the one no
    // observation points to is still delivered.
    EXPECT_EQ(stations[0].wksProfile.levels, (std::vector<double>{0, 1}));
    EXPECT_EQ(Num(stations[0].ObservationValues(0)[1]), 1);
    EXPECT_EQ(stations[1].wksProfile.cLevels, 0);
    EXPECT_EQ(stations[2].wksProfile.levels, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(Num(stations[2].ObservationValues(0)[2]), 22);
    // The identifier comes from a variable of the file and is unrelated to the position: the
    // station at index 2 is called 9.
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
    // ZUnits pairs the unit's name with its length in metres. A height of 30 in this unit would be
    // 30 * 0.3048 = 9.144 m.
    EXPECT_EQ(zunits.first, "ft");
    EXPECT_NEAR(zunits.second, 0.3048, 1e-12);
    // noleap: day 60 after 1999-12-31 is 2000-03-01, day 366 is 2001-01-01.
    auto time = entry->SpaceTimeReference()->TimeReference();
    // Automation date 36526 is 2000-01-01, so 36586 is 60 days later, 2000-03-01. The real
    // calendar would put day 60 on 29 February, 36585. The result is one higher because the model
    // calendar has no such day.
    EXPECT_DOUBLE_EQ(*time->ToAutomationDate(60), 36586.0);
    // The shift persists to the end of the year: 366 days in the real calendar would end on
    // 2000-12-31, 36891.
    EXPECT_DOUBLE_EQ(*time->ToAutomationDate(366), 36892.0);
}

TEST(TimeSeriesReader, SpatialFilterSkipsStationsOutside) {
    auto entry = OpenEntry("timeseries_indexed.nc");
    WKSEnvelopeZ box;
    // Only the horizontal bounds are set here; the z bounds keep the values the envelope was
    // constructed with.
    box.XMin = 5, box.XMax = 25, box.YMin = 5, box.YMax = 25;
    const auto stations = ReadAll<ProfileFeature>(*entry, Filter({}, {"value"}, box));
    ASSERT_EQ(stations.size(), 2u);
    // A filtered read keeps the station's index in the file and does not renumber: the first
    // station delivered has InstanceID 1, as station 0 lies outside the box.
    EXPECT_EQ(stations[0].InstanceID(), 1);
    EXPECT_EQ(stations[1].InstanceID(), 2);
    EXPECT_EQ(stations[1].wksProfile.cLevels, 3);
}

// A slot is an observation exactly when its time has a value, in every representation and whatever
// variables are read: a value stored where the time is missing does not make it one.
TEST(TimeSeriesReader, ObservationsAreTheSlotsWithATime) {
    // The outer vectors have one element per station, and times and temps run in parallel within a
    // station. A row of {{}} thus means one station without observations, not a file without
    // stations.
    struct Case {
        const char* fixture;
        std::vector<std::vector<double>> times;
        std::vector<std::vector<double>> temps;  // NaN: no value
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the gap fixtures the expected temperatures jump together with the times. Station 1 of the
    // first row has times 0 and 2 with values 10 and 12, and whatever is stored in the slot
    // between them must not appear.
    const Case cases[] = {
        {"timeseries_time_gaps.nc", {{0, 2}, {0, 2}}, {{1, 3}, {10, 12}}},
        {"timeseries_incomplete.nc", {{0, 60, 120}, {30}}, {{1, 2, 3}, {4}}},
        {"timeseries_ragged_time_gaps.nc", {{0}, {4, 6}}, {{1}, {10, 12}}},
        {"timeseries_indexed_time_gaps.nc", {{0}, {4, 6}}, {{1}, {10, 12}}},
        {"timeseries_single_fill_time.nc", {{}}, {{}}},
        {"timeseries_single.nc", {{1, 60, 366}}, {{nan, nan, nan}}},
    };
    for (const Case& c : cases) {
        auto entry = OpenEntry(c.fixture);
        // The second pass reads no variables at all. The number of observations then has to follow
        // from the times alone, and must be the same as in the first pass.
        for (const bool selected : {true, false}) {
            SCOPED_TRACE(std::string(c.fixture) + (selected ? " with temp" : " without variables"));
            const auto stations = ReadAll<ProfileFeature>(*entry, selected ? Filter({}, {"temp"}) : Filter());
            ASSERT_EQ(stations.size(), c.times.size());
            for (size_t s = 0; s < stations.size(); ++s) {
                SCOPED_TRACE(s);
                EXPECT_EQ(stations[s].wksProfile.levels, c.times[s]);
                EXPECT_EQ(stations[s].wksProfile.cLevels, static_cast<int32_t>(c.times[s].size()));
                // NaN compares unequal to itself, so a row whose first expected value is NaN skips
                // the value comparison and tests the times only. For an empty row 0 stands in,
                // which avoids reading temps[s][0] and still lets the comparison confirm that no
                // values are returned.
                if (!selected || std::isnan(c.temps[s].empty() ? 0 : c.temps[s][0])) continue;
                std::vector<double> temp;
                stations[s].ObservationValues(0).ToDoubles(temp);
                EXPECT_EQ(temp, c.temps[s]);
            }
        }
    }
}

// A data variable may hold its dimensions in either order: (time, station) with time unlimited reads the
// same as (station, time).
TEST(TimeSeriesReader, ObservationDimensionFirst) {
    auto entry = OpenEntry("timeseries_time_first.nc");
    EXPECT_EQ(entry->Representation(), VornNetCDFDSG::Representation::Orthogonal);
    ASSERT_EQ(entry->ObservationVariables().size(), 1u);
    EXPECT_EQ(entry->ObservationVariables()[0]->Name(), "humidity");
    const auto stations = ReadAll<ProfileFeature>(*entry, Filter({}, {"humidity"}));
    ASSERT_EQ(stations.size(), 2u);
    // In (time, station) order the value of station s at time t is element 2 * t + s. a[2] is then
    // element 4 and b[0] is element 1, while a reader that took three neighbouring elements per
    // station would mix the two stations.
    const auto& a = stations[0].ObservationValues(0);
    const auto& b = stations[1].ObservationValues(0);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(Num(a[0]), 10);
    EXPECT_EQ(Num(a[2]), 12);
    EXPECT_EQ(Num(b[0]), 20);
    EXPECT_TRUE(None(b[1]));
    EXPECT_EQ(Num(b[2]), 22);
}

// Containers, metadata and structure variables are no data: only depth_class and temp are offered.
TEST(TimeSeriesReader, MetadataAndStructureVariablesAreNotData) {
    auto entry = OpenEntry("timeseries_metadata_scalars.nc");
    std::vector<std::string> instance, observation;
    for (const auto& v : entry->InstanceVariables()) instance.push_back(v->Name());
    for (const auto& v : entry->ObservationVariables()) observation.push_back(v->Name());
    // Whole lists are compared, so a container or coordinate variable that slipped in would fail
    // the test just as a lost data variable would.
    EXPECT_EQ(instance, std::vector<std::string>{"depth_class"});
    EXPECT_EQ(observation, std::vector<std::string>{"temp"});
}

// Fill values, missing values and valid ranges given in another type than the values' own (a range of
// 2.5 to 7.5 for shorts, a maximum of 0.1 for floats, a range wider than bytes hold) keep what they mean.
TEST(TimeSeriesReader, MissingValueTestsInEveryType) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* variable;
        std::vector<double> values;  // NaN: no value
    };
    // Each row aims at one way of losing a limit by converting it to the values' type. Truncating
    // 2.5 to a short gives 2 and would admit a value of 2 in level. 0.0999999f lies just below the
    // maximum of 0.1 and has to survive. 65534 in count would be -2 if taken as a signed 16-bit
    // number.
    const Case cases[] = {
        {"level", {nan, 3, 7, nan, nan}},
        {"ratio", {0.05f, nan, 0.0999999f, nan, -1}},
        {"flag", {-128, 0, nan, 127, 5}},
        {"count", {0, nan, 65534, 1, 2}},
    };
    auto entry = OpenEntry("timeseries_valid_ranges.nc4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        const auto stations = ReadAll<ProfileFeature>(*entry, Filter({}, {c.variable}));
        ASSERT_EQ(stations.size(), 1u);
        const auto& array = stations[0].ObservationValues(0);
        // Rejected values keep their slot, so the array is as long as the table row and can be
        // compared index by index.
        ASSERT_EQ(array.size(), c.values.size());
        for (size_t j = 0; j < c.values.size(); ++j) {
            if (std::isnan(c.values[j])) {
                EXPECT_TRUE(None(array[j])) << j;
            } else {
                // Exact equality works because the fractional entries of the table are float
                // literals widened to double, as the values read are. A plain 0.05 would differ
                // from the widened 0.05f.
                EXPECT_EQ(Num(array[j]), c.values[j]) << j;
            }
        }
    }
}

}  // namespace
