// The sampling-geometry tools' conversions: reader values to field values, times to dates, variables to
// field types and labels, names to what each format takes, and the routes of profiles and trajectories.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "module/dsg_tools/DsgGeometryBuilders.h"
#include "module/dsg_tools/DsgValueConversions.h"
#include "module/dsg_tools/DsgVariableText.h"
#include "module/dsg_tools/GPNetCDFDSGToFeatureClassBase.h"
#include "module/dsg_tools/TrajectoryRoute.h"
#include "platform/dsg/DsgEntry.h"
#include "platform/features/FieldChecker.h"
#include "platform/features/Projection.h"
#include "platform/features/SpatialReference.h"

namespace {

// Stands for a missing coordinate or value throughout the tests below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The variant type follows the alternative held, not the size of the number. Two pairings are
// easily mistaken: int8_t becomes VT_INT and uint32_t becomes VT_UINT, so callers have to read
// intVal and uintVal.
TEST(NcVariantToVariant, EachAlternativeHasItsVariantType) {
    using VornDSG::NcVariant;
    struct Case {
        NcVariant value;
        VARTYPE type;
    } cases[] = {
        {NcVariant(), VT_NULL},
        {NcVariant(uint8_t{200}), VT_UI1},
        {NcVariant(int8_t{-5}), VT_INT},
        {NcVariant(int16_t{-300}), VT_I2},
        {NcVariant(int32_t{-70000}), VT_I4},
        {NcVariant(uint32_t{4000000000u}), VT_UINT},
        {NcVariant(int64_t{-9000000000000000000}), VT_I8},
        {NcVariant(uint64_t{18000000000000000000u}), VT_UI8},
        {NcVariant(1.5f), VT_R4},
        {NcVariant(2.5), VT_R8},
        {NcVariant(std::string("Zürich")), VT_BSTR},
    };
    // The index of the alternative is added to the message, since the loop would otherwise not
    // show which row failed.
    for (const Case& c : cases) EXPECT_EQ(NcVariantToVariant(c.value).Type(), c.type) << c.value.index();
    // The sign has to survive the widening; the same byte taken as unsigned would give 251.
    EXPECT_EQ(NcVariantToVariant(NcVariant(int8_t{-5})).Get().intVal, -5);
    // The value lies above the signed 32-bit range and would come out as -294967296 if it passed
    // through an int.
    EXPECT_EQ(NcVariantToVariant(NcVariant(uint32_t{4000000000u})).Get().uintVal, 4000000000u);
    // The text goes from UTF-8 to UTF-16: the seven bytes of the name become six code units,
    // because ü takes two bytes before and one unit after.
    EXPECT_EQ(std::u16string(NcVariantToVariant(NcVariant(std::string("Zürich"))).Get().bstrVal), u"Zürich");
    // An array has no single field value, so it is refused with an exception instead of becoming
    // null.
    EXPECT_THROW(NcVariantToVariant(NcVariant(VornDSG::NcVariantArray())), std::runtime_error);
}

TEST(TimeToVariantDate, OnlyARealTimeMakesADate) {
    const VornDSG::SpaceTime::TimeReference hours("hours since 2024-01-01 00:00:00", "");
    const Variant noon = TimeToVariantDate(hours, 36);
    ASSERT_EQ(noon.Type(), VT_DATE);
    // 2024-01-01 is automation date 45292 and 36 hours are 1.5 days, which gives 45293.5, noon on
    // 2 January.
    EXPECT_DOUBLE_EQ(noon.Get().date, 45292.0 + 1.5);
    // 1e300 is finite and passes a test for NaN or infinity, so the range of the resulting date
    // has to be checked as well.
    for (double garbage : {kNaN, std::numeric_limits<double>::infinity(), 1e300, -1e300})
        EXPECT_EQ(TimeToVariantDate(hours, garbage).Type(), VT_NULL) << garbage;
    // Units that cannot be parsed do not stop the object from being built; they show later, as a
    // null date.
    const VornDSG::SpaceTime::TimeReference unreadable("fortnights after lunch", "");
    EXPECT_EQ(TimeToVariantDate(unreadable, 1).Type(), VT_NULL);
}

// A label is the descriptive name with the variable's own name in parentheses, and a description
// has the two the other way round and adds the units where there are some. A variable with
// neither, such as serial, appears under its plain name without empty parentheses.
TEST(VariableText, LabelsDescriptionsAndFieldTypesOfAFile) {
    const auto entry = VornDSG::DsgEntry::Open(DSG_TOOLS_FIXTURES "/buoys_a.nc4", nullptr);
    struct Case {
        const char* name;
        const char* label;
        const char* description;
        features::FieldType type;
    } cases[] = {
        {"temp", "sea_water_temperature (temp)", "temp (sea_water_temperature, K)",
         features::FieldType::Single},
        {"name", "buoy name (name)", "name (buoy name)", features::FieldType::Text},
        {"count", "samples (count)", "count (samples)", features::FieldType::BigInteger},
        {"serial", "serial", "serial", features::FieldType::BigInteger},
        // Delivered by the reader as signed 32-bit values.
        {"level", "level", "level", features::FieldType::Integer},
    };
    for (const Case& c : cases) {
        const auto variable = entry->VariableByName(c.name);
        EXPECT_EQ(VariableLabel(*variable), c.label);
        EXPECT_EQ(VariableDescription(*variable), c.description);
        EXPECT_EQ(FieldTypeFromVariable(*variable), c.type) << c.name;
    }
}

// Folder names are cut to ten characters. The first two both become sea_water_, so the second is
// shortened to eight to make room for _1. A leading digit gets an F in front. The file geodatabase
// appends an underscore to the reserved word SELECT. GeoPackage keeps spaces and parentheses but
// treats Time and time as the same name.
TEST(FieldChecker, FieldNamesAreMadeValidAndUniquePerFormat) {
    using features::WorkspaceKind;
    struct Case {
        WorkspaceKind kind;
        std::vector<std::string> names;
        std::vector<std::string> checked;
    } cases[] = {
        {WorkspaceKind::Folder,
         {"sea_water_temperature", "sea_water_salinity", "2m temp", "InstanceID"},
         {"sea_water_", "sea_wate_1", "F2m_temp", "InstanceID"}},
        {WorkspaceKind::FileGeodatabase, {"SELECT", "a-b", "Time"}, {"SELECT_", "a_b", "Time"}},
        {WorkspaceKind::GeoPackage, {"sea water (K)", "Time", "time"}, {"sea water (K)", "Time", "time_1"}},
    };
    for (const Case& c : cases) {
        features::Fields fields;
        for (const std::string& name : c.names) {
            features::Field field;
            field.name = name;
            // The alias holds the original name, so the check below shows both that renaming
            // leaves it alone and that the fields keep their order.
            field.alias = "alias of " + name;
            fields.Add(field);
        }
        const features::Fields checked = features::FieldChecker(c.kind).Check(fields);
        ASSERT_EQ(checked.Count(), static_cast<int>(c.checked.size()));
        for (int i = 0; i < checked.Count(); ++i) {
            EXPECT_EQ(checked.At(i).name, c.checked[static_cast<size_t>(i)])
                << features::WorkspaceKindName(c.kind);
            EXPECT_EQ(checked.At(i).alias, "alias of " + c.names[static_cast<size_t>(i)]);
        }
    }
}

TEST(FieldChecker, DatasetNamesEachFormatRefuses) {
    using features::WorkspaceKind;
    struct Case {
        WorkspaceKind kind;
        const char* name;
        bool refused;
    } cases[] = {
        {WorkspaceKind::FileGeodatabase, "2 bad", true},  {WorkspaceKind::FileGeodatabase, "good_2", false},
        {WorkspaceKind::FileGeodatabase, "table", true},  {WorkspaceKind::GeoPackage, "gpkg_contents", true},
        {WorkspaceKind::GeoPackage, "buoys 2024", false}, {WorkspaceKind::Folder, "a/b", true},
        {WorkspaceKind::Folder, "buoys 2024", false},     {WorkspaceKind::Memory, "", true},
    };
    // DatasetNameProblem answers with a description of what is wrong, and an empty text means the
    // name is accepted.
    for (const Case& c : cases)
        EXPECT_EQ(!features::FieldChecker(c.kind).DatasetNameProblem(c.name).empty(), c.refused) << c.name;
}

TEST(SchemaCode, KeywordsInAnyCase) {
    EXPECT_EQ(GPNetCDFDSGToFeatureClassBase::SchemaCodeFromKeyword(u"point_3d"), kSchemaPoint3D);
    EXPECT_EQ(GPNetCDFDSGToFeatureClassBase::SchemaCodeFromKeyword(u"POINT"), kSchemaPoint);
    EXPECT_EQ(GPNetCDFDSGToFeatureClassBase::SchemaCodeFromKeyword(u"Instance_And_Observation"),
              kSchemaInstanceAndObservation);
    EXPECT_EQ(GPNetCDFDSGToFeatureClassBase::SchemaCodeFromKeyword(u"ROUTE_AND_EVENT"), kSchemaRouteAndEvent);
    // A keyword has to match in full: a near miss such as POINTS gives the unknown code and is not
    // taken for POINT.
    EXPECT_EQ(GPNetCDFDSGToFeatureClassBase::SchemaCodeFromKeyword(u"POINTS"), kSchemaUnknown);
}

VornDSG::SpaceTime::WKSTrajectory Trajectory(std::vector<VornDSG::SpaceTime::WKSPointZT> points) {
    VornDSG::SpaceTime::WKSTrajectory trajectory;
    // The count has to be read before the vector is moved away, as it cannot be relied on
    // afterwards.
    trajectory.cPoints = static_cast<int32_t>(points.size());
    trajectory.points = std::move(points);
    return trajectory;
}

// The route of a trajectory as the writer makes it: planned, then built.
features::Polyline Route(VornDSG::SpaceTime::WKSTrajectory& trajectory, double tolerance, bool* onePart) {
    // The plan decides from the positions where paths begin and end, and Build then takes the
    // coordinates from the same trajectory. A null projection leaves the coordinates as they are.
    const TrajectoryRoute plan(trajectory, tolerance, nullptr);
    features::Polyline route;
    plan.Build(trajectory, route);
    *onePart = plan.OnePart();
    return route;
}

TEST(TrajectoryRoute, PointsWithoutAPositionSplitTheRouteAndLonePointsArePadded) {
    // A point is given as x, y, z, time. The second has no x, so the route falls into point 0
    // alone and points 2 and 3 together, and its time of 11 appears in no vertex.
    auto trajectory = Trajectory({{0, 0, kNaN, 10}, {kNaN, 1, kNaN, 11}, {2, 2, kNaN, 12}, {3, 3, kNaN, 13}});
    bool onePart = true;
    const features::Polyline route = Route(trajectory, 0.001, &onePart);
    EXPECT_FALSE(onePart);
    ASSERT_EQ(route.PathCount(), 2);
    EXPECT_FALSE(route.ZAware()) << "a trajectory without z ignores z";
    ASSERT_EQ(route.PathSize(0), 2u);
    // A path needs two vertices, so the lone point is repeated one tolerance further along x, at 0
    // + 0.001, with the same measure.
    EXPECT_DOUBLE_EQ(route.At(0, 1).x, 0.001);
    EXPECT_DOUBLE_EQ(route.At(0, 1).m, 10);
    ASSERT_EQ(route.PathSize(1), 2u);
    EXPECT_DOUBLE_EQ(route.At(1, 0).m, 12);
    EXPECT_DOUBLE_EQ(route.At(1, 1).m, 13);
}

TEST(TrajectoryRoute, ATrajectorySmallerThanTheToleranceNeverCollapses) {
    // The points are 0.1 apart and the tolerance is 0.5, so the path could shrink to nothing when
    // stored.
    auto trajectory = Trajectory({{5, 5, 1, 0}, {5, 5.1, 1.2, 1}});
    bool onePart = false;
    const features::Polyline route = Route(trajectory, 0.5, &onePart);
    EXPECT_TRUE(onePart);
    ASSERT_EQ(route.PathCount(), 1);
    EXPECT_TRUE(route.ZAware());
    // Two vertices come from the points and the third is added to give the path some extent. It
    // follows them, as vertex 1 still has the second point's z of 1.2.
    EXPECT_EQ(route.PathSize(0), 3u);
    EXPECT_DOUBLE_EQ(route.At(0, 1).z, 1.2);
    EXPECT_FALSE(route.IsEmpty());
}

TEST(TrajectoryRoute, ATrajectoryWithoutAPositionHasNoPath) {
    // One point lacks x and the other y; either is enough to leave a point without a position.
    auto trajectory = Trajectory({{kNaN, 1, kNaN, 0}, {2, kNaN, kNaN, 1}});
    const TrajectoryRoute plan(trajectory, 0.001, nullptr);
    EXPECT_TRUE(plan.HasNoPath());
    EXPECT_TRUE(plan.IsEmpty());
}

// Far outside its zone a transverse mercator position cannot be carried into geographic coordinates: such a
// point is left out of its path, never splitting it, and a lone point's extra vertex is made from where the
// point was before it was carried.
TEST(TrajectoryRoute, PointsTheProjectionCannotCarryAreLeftOut) {
    // The source is UTM zone 32 north in metres and the target is longitude and latitude in
    // degrees.
    const features::Projection geographic(features::SpatialReference::FromCode(32632),
                                          features::SpatialReference::FromCode(4326));
    auto crossing = Trajectory({{500000, 0, kNaN, 0}, {1e10, 1e10, kNaN, 1}, {600000, 0, kNaN, 2}});
    const TrajectoryRoute plan(crossing, 0.001, &geographic);
    // A point without a position would split the path here. This one has a position and merely
    // fails to convert, so its neighbours are joined directly.
    EXPECT_TRUE(plan.OnePart());
    EXPECT_FALSE(plan.IsEmpty());
    features::Polyline route;
    plan.Build(crossing, route);
    ASSERT_EQ(route.PathCount(), 1);
    ASSERT_EQ(route.PathSize(0), 2u);
    // Easting 500000 lies on the central meridian of the zone, 9 degrees east. The last point,
    // with measure 2, becomes vertex 1.
    EXPECT_NEAR(route.At(0, 0).x, 9, 1e-9);
    EXPECT_DOUBLE_EQ(route.At(0, 1).m, 2);

    auto lone = Trajectory({{500000, 0, kNaN, 0}});
    const TrajectoryRoute padded(lone, 0.5, &geographic);
    // The route still holds the path built before, and Build has to replace it: vertex 1 is
    // expected to be the padding, not the earlier end point.
    padded.Build(lone, route);
    ASSERT_EQ(route.PathSize(0), 2u);
    // The padding shifts x and y by the tolerance of 0.5 in metres before the conversion. Applied
    // afterwards it would be half a degree, moving the vertex to about longitude 9.5.
    double x = 500000.5, y = 0.5;
    ASSERT_TRUE(geographic.Apply(&x, &y));
    EXPECT_DOUBLE_EQ(route.At(0, 1).x, x) << "the extra vertex is made, then carried";
    EXPECT_DOUBLE_EQ(route.At(0, 1).y, y);

    auto stranded = Trajectory({{500000, 0, kNaN, 0}, {1e10, 1e10, kNaN, 1}});
    const TrajectoryRoute nothing(stranded, 0.001, &geographic);
    // HasNoPath speaks of the positions as given, and there are two. IsEmpty speaks of what is
    // left after conversion, so the two answers differ here.
    EXPECT_FALSE(nothing.HasNoPath());
    EXPECT_TRUE(nothing.IsEmpty()) << "one vertex left of a path of two";
}

TEST(ProfileRoute, OneLevelBecomesATwoVertexVerticalRoute) {
    VornDSG::SpaceTime::WKSProfile profile;
    profile.cLevels = 1;
    profile.X = 7, profile.Y = 8;
    profile.levels = {25};
    features::Polyline route;
    BuildProfilePolyline(profile, route, 0.01);
    ASSERT_EQ(route.PathCount(), 1);
    ASSERT_EQ(route.PathSize(0), 2u);
    // The second vertex sits above the first by the tolerance, 25 + 0.01, with x unchanged so that
    // the route stays vertical. The level also serves as the measure of the first vertex.
    EXPECT_DOUBLE_EQ(route.At(0, 1).z, 25.01);
    EXPECT_DOUBLE_EQ(route.At(0, 1).x, 7);
    EXPECT_DOUBLE_EQ(route.At(0, 0).m, 25);
}

}  // namespace
