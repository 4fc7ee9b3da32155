/*
 * Reads the point fixture point.nc4 through an entry and checks the values, the variable
 * descriptions and the filtering of its five points. A Filter names the wanted variables and may
 * carry an envelope; ReadAll collects the matching points, whose InstanceValue indices follow the
 * order of those names. Missing values come back as an empty alternative of the variant, but a
 * missing time as NaN.
 */
#include "DsgTestSupport.h"

namespace {

using namespace DsgTest;
using VornDSG::PointFeature;

TEST(PointReader, ValuesOfEveryType) {
    auto entry = OpenEntry("point.nc4");
    EXPECT_EQ(entry->FeatureType(), VornDSG::ePoint);
    EXPECT_EQ(entry->FeatureCount(), 5);
    EXPECT_TRUE(entry->HasZ());
    EXPECT_TRUE(entry->HasTime());
    // The file has a variable named PointIndex, so the reader's own identifier takes another name.
    EXPECT_EQ(entry->IdentifierVariable()->Name(), "PointIndex_1");
    EXPECT_TRUE(entry->IdentifierVariable()->IsSynthetic());

    // Positions in this list are the indices passed to InstanceValue below, so a new name belongs
    // at the end.
    const std::vector<std::string> names = {"temp", "humidity", "name",  "big",
                                            "ubig", "flag",     "sbyte", "counts"};
    const auto points = ReadAll<PointFeature>(*entry, Filter(names));
    ASSERT_EQ(points.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const PointFeature& p = points[i];
        EXPECT_EQ(p.InstanceID(), static_cast<int64_t>(i));
        // The synthetic identifier counts from 0 and is delivered as a 32-bit integer, while
        // InstanceID is 64 bits wide.
        EXPECT_EQ(std::get<int32_t>(p.OID()), static_cast<int32_t>(i));
        EXPECT_DOUBLE_EQ(p.wksPointZ.X, 10.0 + i);
        EXPECT_DOUBLE_EQ(p.wksPointZ.Y, 50.0 + i);
        EXPECT_DOUBLE_EQ(p.wksPointZ.Z, 100.0 * (i + 1));
        // Point 3 has no time, yet it is still delivered. NaN equals nothing, itself included, so
        // it needs isnan.
        if (i == 3) {
            EXPECT_TRUE(std::isnan(p.dTime));
        } else {
            EXPECT_DOUBLE_EQ(p.dTime, static_cast<double>(i));
        }
    }
    // temp: float with a fill value.
    EXPECT_EQ(std::get<float>(points[0].InstanceValue(0)), 280.5f);
    EXPECT_TRUE(None(points[1].InstanceValue(0)));
    // humidity: packed short, unpacked as float (the attributes' type), missing_value -1.
    EXPECT_EQ(std::get<float>(points[1].InstanceValue(1)), 15.0f);
    EXPECT_TRUE(None(points[2].InstanceValue(1)));
    // name: char array, an empty text is no value.
    EXPECT_EQ(Text(points[0].InstanceValue(2)), "alpha");
    EXPECT_EQ(Text(points[4].InstanceValue(2)), "epsilon");
    EXPECT_TRUE(None(points[3].InstanceValue(2)));
    // 64-bit integers exactly.
    EXPECT_EQ(std::get<int64_t>(points[0].InstanceValue(3)), -9000000000000000000LL);
    // 18000000000000000000 exceeds the largest int64_t, 9223372036854775807, so it needs an
    // unsigned alternative of its own.
    EXPECT_EQ(std::get<uint64_t>(points[0].InstanceValue(4)), 18000000000000000000ULL);
    // ubyte with valid_max 200: 201 and 255 are no value; bytes have no default fill.
    EXPECT_EQ(std::get<uint8_t>(points[1].InstanceValue(5)), 100);
    EXPECT_TRUE(None(points[2].InstanceValue(5)));
    EXPECT_EQ(std::get<uint8_t>(points[3].InstanceValue(5)), 200);
    EXPECT_TRUE(None(points[4].InstanceValue(5)));
    EXPECT_EQ(std::get<int8_t>(points[0].InstanceValue(6)), -5);
    EXPECT_EQ(std::get<int8_t>(points[1].InstanceValue(6)), -128);
    // unsigned short is delivered as a 32-bit integer.
    EXPECT_EQ(std::get<int32_t>(points[0].InstanceValue(7)), 65000);
}

TEST(PointReader, VariableDescriptions) {
    auto entry = OpenEntry("point.nc4");
    struct Case {
        const char* name;
        // The type after unpacking: humidity is stored as short but described as NC_FLOAT.
        int unpackedType;
        bool isString;
        // The text length of a char variable, 0 for numeric ones.
        int chars;
        const char* standardName;
        const char* longName;
        const char* units;
    };
    const Case cases[] = {
        {"temp", NC_FLOAT, false, 0, "", "air temperature", "K"},
        {"humidity", NC_FLOAT, false, 0, "relative_humidity", "", ""},
        {"name", NC_CHAR, true, 8, "", "", ""},
        {"counts", NC_USHORT, false, 0, "", "", ""},
        {"PointIndex", NC_INT, false, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto v = entry->VariableByName(c.name);
        EXPECT_EQ(v->UnpackedType(), c.unpackedType);
        EXPECT_EQ(v->IsString(), c.isString);
        EXPECT_EQ(v->cStringChars(), c.chars);
        EXPECT_EQ(v->StandardName(), c.standardName);
        EXPECT_EQ(v->LongName(), c.longName);
        EXPECT_EQ(v->TryUnitsString(), c.units);
    }
    // Coordinates are not offered as variables.
    EXPECT_EQ(entry->FindVariable("lat"), nullptr);
    EXPECT_EQ(entry->FindVariable("time"), nullptr);
    // In a point file the variables belong to the instances, so none is listed per observation.
    EXPECT_TRUE(entry->ObservationVariables().empty());
    EXPECT_NE(ErrorOf([&] { entry->VariableByName("nothing"); }).find("no instance variable named nothing"),
              std::string::npos);
}

// The points lie at X 10 to 14 and Y 50 to 54. The box keeps X 11 and 12, so its upper edge is
// inclusive, and its Y range excludes nothing.
TEST(PointReader, EnvelopeRestrictsPoints) {
    auto entry = OpenEntry("point.nc4");
    WKSEnvelopeZ box;
    box.XMin = 10.5, box.XMax = 12, box.YMin = 0, box.YMax = 90;
    const auto points = ReadAll<PointFeature>(*entry, Filter({"temp"}, {}, box));
    ASSERT_EQ(points.size(), 2u);
    // The identifiers stay those of the whole file and are not renumbered after filtering.
    EXPECT_EQ(points[0].InstanceID(), 1);
    EXPECT_EQ(points[1].InstanceID(), 2);
}

TEST(PointReader, CursorRejectsARecordOfAnotherKind) {
    auto entry = OpenEntry("point.nc4");
    auto cursor = entry->OpenCursor(Filter());
    VornDSG::ProfileFeature wrong;
    // Next compiles with a record of any feature kind, so the mismatch is found at run time and
    // reported by an exception.
    EXPECT_NE(ErrorOf([&] { cursor->Next(wrong); }).find("another kind"), std::string::npos);
}

}  // namespace
