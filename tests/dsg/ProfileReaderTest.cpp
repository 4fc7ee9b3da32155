/*
 * Reads profile fixtures in five layouts and checks that each yields the same kind of record: a
 * ProfileFeature with its levels and, per level, the observation values. The first test drives one
 * loop from a table, with the wanted variable passed as the second Filter argument, the one for
 * observation variables. The second checks position, time and the vertical axis, whose direction
 * and units come from the entry's SpaceTimeReference.
 */
#include "DsgTestSupport.h"

namespace {

using namespace DsgTest;
using VornDSG::ProfileFeature;

struct ProfileCase {
    const char* file;
    VornNetCDFDSG::Representation representation;
    std::vector<double> ids;  // numeric identifiers; empty for text ones
    // One inner list per profile; the lengths may differ, and each must match the list at the same
    // place in values.
    std::vector<std::vector<double>> levels;
    std::vector<std::vector<double>> values;  // the observation variable per level (NaN: no value)
    const char* variable;
};

TEST(ProfileReader, EveryRepresentation) {
    using R = VornNetCDFDSG::Representation;
    // Only the orthogonal layout shares one set of levels between profiles by definition. In the
    // incomplete one, the second profile has the single level 7: the padding that fills up a short
    // profile must not appear as levels.
    const ProfileCase cases[] = {
        {"profile_orthogonal.nc",
         R::Orthogonal,
         {1, 2},
         {{0, 10, 30}, {0, 10, 30}},
         {{20, 15, 10}, {21, 16, 11}},
         "temp"},
        {"profile_incomplete.nc", R::Incomplete, {0, 1}, {{5, 10}, {7}}, {{35, 35.5}, {34}}, "salinity"},
        {"profile_contiguous.nc",
         R::ContiguousRagged,
         {},
         {{0, 5}, {0, 10, 30}},
         {{25, 24}, {26, 20, 10}},
         "temp"},
        {"profile_indexed.nc", R::IndexedRagged, {5, 6}, {{0, 1}, {0, 1}}, {{20, 21}, {10, 11}}, "temp"},
        {"profile_single.nc", R::SingleInstance, {77}, {{-5, -1}}, {{4, 5}}, "temp"},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.file);
        auto entry = OpenEntry(c.file);
        EXPECT_EQ(entry->FeatureType(), VornDSG::eProfile);
        EXPECT_EQ(entry->Representation(), c.representation);
        EXPECT_TRUE(entry->HasZ());
        const auto profiles = ReadAll<ProfileFeature>(*entry, Filter({}, {c.variable}));
        ASSERT_EQ(profiles.size(), c.levels.size());
        for (size_t p = 0; p < profiles.size(); ++p) {
            SCOPED_TRACE(p);
            // Text identifiers cannot go through Num, so the contiguous file leaves ids empty and
            // its names are checked in the next test.
            if (!c.ids.empty()) {
                EXPECT_EQ(Num(profiles[p].OID()), c.ids[p]);
            }
            EXPECT_EQ(profiles[p].wksProfile.levels, c.levels[p]);
            // Stops before the loop, which would otherwise index past the end of a shorter list.
            ASSERT_EQ(profiles[p].ObservationValues(0).size(), c.values[p].size());
            for (size_t i = 0; i < c.values[p].size(); ++i) {
                if (std::isnan(c.values[p][i])) {
                    EXPECT_TRUE(None(profiles[p].ObservationValues(0)[i]));
                } else {
                    EXPECT_DOUBLE_EQ(Num(profiles[p].ObservationValues(0)[i]), c.values[p][i]);
                }
            }
        }
    }
}

TEST(ProfileReader, PositionTimeAndVerticalAxis) {
    auto orthogonal = OpenEntry("profile_orthogonal.nc");
    const auto profiles = ReadAll<ProfileFeature>(*orthogonal, Filter());
    EXPECT_DOUBLE_EQ(profiles[1].wksProfile.X, 31);
    EXPECT_DOUBLE_EQ(profiles[1].wksProfile.Y, -11);
    // dScalar is the profile's time in the units of the file.
    EXPECT_DOUBLE_EQ(profiles[1].dScalar, 1);
    auto st = orthogonal->SpaceTimeReference();
    EXPECT_TRUE(st->bNeedVCS());
    EXPECT_FALSE(st->bZUp());
    EXPECT_FALSE(st->bPressureUnits());
    // The second member is the factor to metres, so 1 for metres.
    EXPECT_EQ(st->ZUnits(), (std::pair<std::string, double>{"m", 1.0}));
    EXPECT_TRUE(st->WKT().empty());
    // julian 1990-01-01 is Gregorian 1990-01-14 (automation date 32887).
    EXPECT_DOUBLE_EQ(*st->TimeReference()->ToAutomationDate(0), 32887.0);

    auto incomplete = OpenEntry("profile_incomplete.nc");
    EXPECT_EQ(incomplete->IdentifierVariable()->Name(),
              "FeatureIdx");  // no cf_role variable: the reader's own
    auto pressure = incomplete->SpaceTimeReference();
    EXPECT_TRUE(pressure->bPressureUnits());
    // Pressure grows downwards, so the axis does not point up.
    EXPECT_FALSE(pressure->bZUp());
    // A decibar is 10000 pascals, hence 1/10000.
    EXPECT_NEAR(pressure->_1Pascal(), 1e-4, 1e-12);  // one pascal in decibars

    // Units of pressure alone make a vertical coordinate.
    auto levels = OpenEntry("profile_pressure.nc");
    EXPECT_TRUE(levels->SpaceTimeReference()->bPressureUnits());
    const auto byPressure = ReadAll<ProfileFeature>(*levels, Filter());
    ASSERT_EQ(byPressure.size(), 2u);
    EXPECT_EQ(byPressure[0].wksProfile.levels, (std::vector<double>{5, 10, 20}));
    // The two profiles keep their own numbers of levels, 3 and 2.
    EXPECT_EQ(byPressure[1].wksProfile.levels, (std::vector<double>{2.5, 7.5}));

    auto depth = OpenEntry("profile_contiguous.nc");
    EXPECT_FALSE(depth->SpaceTimeReference()->bZUp());  // standard_name depth
    EXPECT_FALSE(depth->HasTime());
    const auto named = ReadAll<ProfileFeature>(*depth, Filter());
    EXPECT_EQ(Text(named[1].OID()), "P2");
    // Without a time coordinate the profile's time is NaN, not 0, which would be a valid time.
    EXPECT_TRUE(std::isnan(named[1].dScalar));

    auto single = OpenEntry("profile_single.nc");
    // The levels -5 and -1 are heights below zero on an axis that points up.
    EXPECT_TRUE(single->SpaceTimeReference()->bZUp());
    // 360_day: day 59 after 2000-01-01 is 2000-02-30, taken as 2000-02-29 (automation date 36585).
    EXPECT_DOUBLE_EQ(*single->SpaceTimeReference()->TimeReference()->ToAutomationDate(59), 36585.0);
}

}  // namespace
