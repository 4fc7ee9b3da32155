/*
 * Checks how an NcML overlay changes what the reader sees of a NetCDF file. A document, loaded
 * from a file or parsed from an inline string, is either handed to OpenEntry, so that its effect
 * shows in the entry's variables and in the values read, or applied with ApplyTo to an NcSchema
 * built in memory, which needs no NetCDF file. Errors come at two steps: bad markup, names, types
 * and numbers throw in Parse, while a rule that depends on the schema, such as whether a variable
 * is new, throws in ApplyTo.
 */
#include <fstream>

#include "DsgTestSupport.h"

namespace {

using namespace DsgTest;
using VornNetCDFDSG::NcAttribute;
using VornNetCDFDSG::NcMLDocument;

TEST(NcML, AddsWhatAFileLacks) {
    const auto doc = VornNetCDFDSG::NetCDFWorkspace::s_OpenNcMLDocument(SourceData("nometa.ncml"));
    ASSERT_NE(doc, nullptr);
    auto entry = OpenEntry("nometa.nc", doc);
    EXPECT_EQ(entry->FeatureType(), VornDSG::ePoint);
    EXPECT_TRUE(entry->HasTime());
    EXPECT_EQ(entry->Schema().GlobalText("title"), "described by NcML");
    EXPECT_EQ(entry->Schema().dims[0].name, "sample");
    const auto v = entry->VariableByName("v");
    EXPECT_EQ(v->LongName(), "value");
    // The order of the names given to Filter fixes the indices below: InstanceValue(0) is v and
    // InstanceValue(1) is source_id.
    const auto points = ReadAll<VornDSG::PointFeature>(*entry, Filter({"v", "source_id"}));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[1].wksPointZ.X, 2);
    EXPECT_DOUBLE_EQ(points[1].wksPointZ.Y, 4);
    EXPECT_DOUBLE_EQ(points[1].dTime, 1);
    EXPECT_EQ(Num(points[0].InstanceValue(0)), 7);
    EXPECT_TRUE(None(points[1].InstanceValue(0)));  // 8 lies outside the valid range the overlay sets
    // std::get throws when the variant holds another type, so this checks the delivered type along
    // with the value 42.
    EXPECT_EQ(std::get<int32_t>(points[1].InstanceValue(1)), 42);
    EXPECT_EQ(entry->VariableByName("source_id")->UnpackedType(), NC_INT);
}

// The overlay renames featureType to kind and then adds a new featureType, so both names must
// exist afterwards. It also names a variable that the file lacks, with no type or values; opening
// the entry must still succeed.
TEST(NcML, RenamesAndRemoves) {
    const auto doc = NcMLDocument::Parse(R"(<?xml version="1.0"?>
<nc:netcdf xmlns:nc="http://www.unidata.ucar.edu/namespaces/netcdf/ncml-2.2">
  <nc:remove name="Conventions" type="attribute"/>
  <nc:remove name="sbyte" type="variable"/>
  <nc:attribute name="kind" orgName="featureType"/>
  <nc:attribute name="featureType" value="point"/>
  <nc:variable name="temperature" orgName="temp">
    <nc:remove name="long_name" type="attribute"/>
    <nc:attribute name="scale_factor" type="double" value="2"/>
    <nc:attribute name="flags" type="int" value="1,2,3" separator=","/>
  </nc:variable>
  <nc:variable name="not_in_the_file">
    <nc:attribute name="units" value="m"/>
  </nc:variable>
</nc:netcdf>)",
                                         "inline");
    auto entry = OpenEntry("point.nc4", doc);
    EXPECT_EQ(entry->Schema().Global("Conventions"), nullptr);
    EXPECT_EQ(entry->Schema().GlobalText("kind"), "point");
    // FindVariable gives null for a name that is gone, where VariableByName would throw. The old
    // name "temp" must vanish as well, or the variable could be reached twice.
    EXPECT_EQ(entry->FindVariable("sbyte"), nullptr);
    EXPECT_EQ(entry->FindVariable("temp"), nullptr);
    const auto t = entry->VariableByName("temperature");
    EXPECT_EQ(t->LongName(), "");
    // The unpacked type follows the overlay's scale_factor, which is declared double, and not the
    // float that the file stores.
    EXPECT_EQ(t->UnpackedType(), NC_DOUBLE);
    // SchemaIndex leads from the entry's variable to its record in the schema, where the
    // attributes lie. The separator "," splits "1,2,3" into three numbers.
    const auto* flags = entry->Schema().vars[t->SchemaIndex()].Att("flags");
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags->numbers.size(), 3u);
    const auto points = ReadAll<VornDSG::PointFeature>(*entry, Filter({"temperature"}));
    // The stored 280.5 times the overlay's scale_factor 2 gives 561.
    EXPECT_DOUBLE_EQ(Num(points[0].InstanceValue(0)), 561.0);
}

TEST(NcML, BrokenDocumentsAreRefusedClearly) {
    struct Case {
        const char* xml;
        // A fragment to be found anywhere in the error, so the wording around it may change.
        const char* message;
    };
    // The integer cases probe the limits of each type: 300 is above the 127 of a byte, 70000 above
    // the 32767 of a short, and -1 must not wrap round to the largest uint64. "1.5" is a number
    // but no integer, so its message differs from that for "x". In a list, the message names the
    // offending item, 70000, and not the 1 before it.
    const Case cases[] = {
        {"<netcdf><attribute name='a' value='1'>", "not well-formed XML"},
        {"<dataset/>", "root element is not \"netcdf\""},
        {"<netcdf><aggregation type='joinExisting'/></netcdf>", "aggregation is not supported"},
        {"<netcdf><attribute name='a' type='int' value='x'/></netcdf>",
         "\"x\" of attribute a is not a number"},
        {"<netcdf><attribute name='a' type='quaternion' value='1'/></netcdf>", "not a NetCDF type"},
        {"<netcdf><attribute value='1'/></netcdf>", "attribute without a name"},
        {"<netcdf><remove name='a' type='group'/></netcdf>", "not attribute, variable or dimension"},
        {"<netcdf><attribute name='a' type='int' value='1.5'/></netcdf>",
         "\"1.5\" of attribute a is not an integer of type int"},
        {"<netcdf><attribute name='a' type='byte' value='300'/></netcdf>",
         "\"300\" of attribute a is not an integer of type byte"},
        {"<netcdf><attribute name='a' type='ubyte' value='-1'/></netcdf>", "not an integer of type ubyte"},
        {"<netcdf><attribute name='a' type='uint64' value='-1'/></netcdf>", "not an integer of type uint64"},
        {"<netcdf><variable name='v' type='short'><values>1 70000</values></variable></netcdf>",
         "\"70000\" of variable v is not an integer of type short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const std::string error = ErrorOf([&] { NcMLDocument::Parse(c.xml, "meta.ncml"); });
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // rfind with position 0 can match at the start only, so this tests that the error begins
        // with the document's name.
        EXPECT_EQ(error.rfind("meta.ncml: ", 0), 0u) << error;
    }
    // A declared entity is never defined, let alone fetched: its reference stays as written.
    const auto doc = NcMLDocument::Parse(
        "<!DOCTYPE netcdf [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><netcdf><attribute name='title' "
        "value='&x;'/>"
        "</netcdf>",
        "entity.ncml");
    VornNetCDFDSG::NcSchema schema;
    doc->ApplyTo(schema);
    EXPECT_EQ(schema.GlobalText("title"), "&x;");
    // An unreadable path is an error of Load, not an empty overlay.
    EXPECT_NE(ErrorOf([] { NcMLDocument::Load("/nonexistent/meta.ncml"); }).find("cannot be read"),
              std::string::npos);
}

// Both ends of the byte range are accepted, and values are split at blanks when no separator is
// given.
TEST(NcML, IntegerValuesKeepTheirFullRange) {
    const auto doc = NcMLDocument::Parse(
        "<netcdf><attribute name='a' type='byte' value='-128 127'/>"
        "<attribute name='b' type='uint64' value='18446744073709551615'/></netcdf>",
        "meta.ncml");
    VornNetCDFDSG::NcSchema schema;
    doc->ApplyTo(schema);
    ASSERT_NE(schema.Global("a"), nullptr);
    EXPECT_EQ(schema.Global("a")->numbers, (std::vector<long double>{-128, 127}));
    // Numbers are kept as long double. With a 64-bit mantissa, as in x86's extended format, it
    // holds 18446744073709551615 exactly, where a double would round it up to 2^64. at(0) throws
    // if the list is empty.
    EXPECT_EQ(schema.Global("b")->numbers.at(0), 18446744073709551615.0L);
}

TEST(NcML, NewVariablesMustBeScalars) {
    // The first names a dimension; the second has no shape but three values. Neither is a scalar.
    const char* refused[] = {
        "<netcdf><variable name='levels' type='double' shape='z'><values>1 2 3</values></variable></netcdf>",
        "<netcdf><variable name='levels' type='double'><values>1 2 3</values></variable></netcdf>",
    };
    for (const char* xml : refused) {
        SCOPED_TRACE(xml);
        const auto doc = NcMLDocument::Parse(xml, "meta.ncml");
        VornNetCDFDSG::NcSchema schema;
        // Parse has accepted the text. That levels is new shows only against the schema, which is
        // empty here.
        const std::string error = ErrorOf([&] { doc->ApplyTo(schema); });
        EXPECT_EQ(error.rfind("meta.ncml: ", 0), 0u) << error;
        EXPECT_NE(error.find("variable levels is new and not a scalar"), std::string::npos) << error;
    }
    // A char variable may have one dimension, its text length, and still counts as a scalar; an
    // empty shape is a scalar too.
    const auto doc = NcMLDocument::Parse(
        "<netcdf><variable name='station' type='char' shape='strlen'><values>Alpha</values></variable>"
        "<variable name='height' type='double' shape=''><values>12.5</values></variable></netcdf>",
        "meta.ncml");
    VornNetCDFDSG::NcSchema schema;
    doc->ApplyTo(schema);
    ASSERT_EQ(schema.vars.size(), 2u);
    // Text goes to textValues and numbers to values, and new variables keep the document's order.
    EXPECT_EQ(schema.vars[0].textValues, (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(schema.vars[1].values, (std::vector<long double>{12.5L}));
}

// Each overlay name below differs from the schema's in case, except the second "temp", whose inner
// removal asks for "Units". A match that ignored case would rename, remove or overwrite something
// here.
TEST(NcML, NamesAreMatchedExactly) {
    VornNetCDFDSG::NcSchema schema;
    schema.dims.push_back({});
    schema.dims[0].name = "obs";
    schema.vars.push_back({});
    schema.vars[0].name = "temp";
    // An index into schema.dims, here "obs".
    schema.vars[0].dims = {0};
    NcAttribute units;
    units.name = "units";
    units.type = NC_CHAR;
    units.text = "K";
    schema.vars[0].atts.push_back(units);
    // The copy keeps the type NC_CHAR; name and text are replaced before it is stored.
    NcAttribute title = units;
    title.name = "title";
    title.text = "file";
    schema.globals.push_back(title);
    const auto doc = NcMLDocument::Parse(R"(<netcdf>
  <attribute name="Title" value="overlay"/>
  <remove name="TITLE" type="attribute"/>
  <variable name="Temperature" orgName="Temp"/>
  <variable name="TEMP"><remove name="units" type="attribute"/></variable>
  <variable name="temp"><remove name="Units" type="attribute"/></variable>
  <dimension name="observation" orgName="OBS"/>
  <remove name="Temp" type="variable"/>
</netcdf>)",
                                         "meta.ncml");
    doc->ApplyTo(schema);
    // A size of 1 also shows that "Temperature" and "TEMP", which match nothing and bring no type
    // or values, were not added as new variables.
    ASSERT_EQ(schema.vars.size(), 1u);
    EXPECT_EQ(schema.vars[0].name, "temp");
    EXPECT_EQ(schema.vars[0].AttText("units"), "K");
    EXPECT_EQ(schema.dims[0].name, "obs");
    // "Title" is added behind "title" instead of replacing it, and the removal of "TITLE" touches
    // neither.
    ASSERT_EQ(schema.globals.size(), 2u);
    EXPECT_EQ(schema.globals[0].text, "file");
    EXPECT_EQ(schema.globals[1].name, "Title");
    EXPECT_EQ(schema.globals[1].text, "overlay");
}

}  // namespace
