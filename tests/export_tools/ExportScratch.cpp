/*
 * Gives each test a private folder and drives external programs in it through the shell. Inputs
 * start as small texts or byte strings that gdal_translate or ogr2ogr turn into real datasets,
 * after which the intermediate files are deleted. All programs, ncgp included, run through Shell,
 * which captures output in files inside the folder and removes them once read. The folder lasts as
 * long as its Scratch object, so returned paths are of use only while that object lives.
 */
#include "tests/export_tools/ExportScratch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace export_test {
namespace {

// A file that cannot be opened yields an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// GeoTiff computes its offsets from this same size, so the raw bytes and the VRT that describes
// them stay in step.
std::size_t SizeOf(const std::string& type) {
    if (type == "Byte") return 1;
    if (type == "Int16" || type == "UInt16") return 2;
    if (type == "Float64") return 8;
    return 4;
}

// Copies the value in the machine's own byte order, which has to be little-endian to match the LSB
// declared in the VRT. Integer types drop the fraction, so 2.7 as Int16 is stored as 2.
void Append(std::string& bytes, const std::string& type, double value) {
    char buffer[8];
    if (type == "Byte") {
        const auto v = static_cast<unsigned char>(value);
        std::memcpy(buffer, &v, 1);
    } else if (type == "Int16") {
        const auto v = static_cast<short>(value);
        std::memcpy(buffer, &v, 2);
    } else if (type == "Float64") {
        std::memcpy(buffer, &value, 8);
    } else {
        const auto v = static_cast<float>(value);
        std::memcpy(buffer, &v, 4);
    }
    bytes.append(buffer, SizeOf(type));
}

}  // namespace

// Inside single quotes the shell treats everything literally except the quote itself. That one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

Scratch::Scratch() {
    // GoogleTest has a current test only while one is running, so a Scratch must be created within
    // a test or as a member of its fixture.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    // Names of parameterised tests contain slashes, which would otherwise turn into nested
    // folders.
    std::replace(name.begin(), name.end(), '/', '_');
    folder_ =
        std::filesystem::temp_directory_path() / ("ncgp-export-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

Scratch::~Scratch() {
    // The overloads taking an error code keep the destructor from throwing. Owner rights come back
    // first, so a folder that a test made read-only can still be emptied.
    std::error_code ec;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(folder_, ec);
}

Outcome Scratch::Shell(const std::string& command) const {
    const std::string out = Path(".out"), err = Path(".err");
    // The parentheses make the redirections cover the whole command, even when it is a list or a
    // pipeline.
    const std::string line =
        "cd " + Quoted(folder_.string()) + " && (" + command + ") >" + Quoted(out) + " 2>" + Quoted(err);
    const int raw = std::system(line.c_str());
    Outcome outcome;
    // A shell that did not exit normally, for example one ended by a signal, gives -1.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return outcome;
}

Outcome Scratch::Ncgp(const std::vector<std::string>& arguments) const {
    // The registry path is set for this one command only and lies in the scratch folder, so runs
    // share registry state only within the same Scratch.
    std::string command = "NCGP_REGISTRY=" + Quoted(Path(".registry.json")) + " " + Quoted(NCGP_EXECUTABLE);
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    return Shell(command);
}

void Scratch::WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
}

// Writes the cells as a headerless raw file, describes it with a VRT and lets gdal_translate
// convert that. The cells must number columns times rows times bands.
std::string Scratch::GeoTiff(const std::string& name, const RasterSpec& spec) const {
    std::string bytes;
    for (double v : spec.cells) Append(bytes, spec.type, v);
    const std::string raw = name + ".raw";
    WriteText(raw, bytes);
    const std::size_t cell = SizeOf(spec.type);
    std::ostringstream vrt;
    // Seventeen significant digits let a double survive the trip through text unchanged.
    vrt.precision(17);
    vrt << "<VRTDataset rasterXSize=\"" << spec.columns << "\" rasterYSize=\"" << spec.rows << "\">\n";
    if (!spec.srs.empty()) vrt << "<SRS>" << spec.srs << "</SRS>\n";
    vrt << "<GeoTransform>";
    for (int i = 0; i < 6; ++i) vrt << (i ? ", " : "") << spec.transform[i];
    vrt << "</GeoTransform>\n";
    for (int b = 0; b < spec.bands; ++b) {
        vrt << "<VRTRasterBand dataType=\"" << spec.type << "\" band=\"" << b + 1
            << "\" subClass=\"VRTRawRasterBand\">\n";
        if (!spec.noData.empty()) vrt << "<NoDataValue>" << spec.noData << "</NoDataValue>\n";
        // Bands lie one after the other. For 2 by 2 Float32 cells a line takes 8 bytes, and the
        // second band starts at byte 16.
        vrt << "<SourceFilename relativetoVRT=\"1\">" << raw << "</SourceFilename>\n<ImageOffset>"
            << static_cast<std::size_t>(b) * spec.columns * spec.rows * cell << "</ImageOffset><PixelOffset>"
            << cell << "</PixelOffset><LineOffset>" << cell * spec.columns
            << "</LineOffset><ByteOrder>LSB</ByteOrder>\n</VRTRasterBand>\n";
    }
    vrt << "</VRTDataset>\n";
    WriteText(name + ".vrt", vrt.str());
    const Outcome made = Shell("gdal_translate -q " + Quoted(name + ".vrt") + " " + Quoted(name));
    EXPECT_EQ(made.status, 0) << made.All();
    std::filesystem::remove(folder_ / raw);
    std::filesystem::remove(folder_ / (name + ".vrt"));
    return Path(name);
}

std::string Scratch::Vector(const std::string& name, const std::string& csv, const std::string& extra) const {
    const std::string source = name + ".source.csv";
    WriteText(source, csv);
    // The extra options go in unquoted so that the shell splits them, which leaves any quoting
    // inside them to the caller. Type detection keeps numeric CSV columns from becoming text.
    const Outcome made =
        Shell("ogr2ogr -q " + extra + " -oo AUTODETECT_TYPE=YES " + Quoted(name) + " " + Quoted(source));
    EXPECT_EQ(made.status, 0) << made.All();
    std::filesystem::remove(folder_ / source);
    return Path(name);
}

std::vector<std::string> Scratch::Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        const std::string file = entry.path().filename().string();
        // The registry is a by-product of running ncgp, so it is left out of the listing.
        if (file.rfind(".registry", 0) != 0) names.push_back(file);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string NcdumpValues(const std::string& dump, const std::string& variable) {
    // Without a data section find returns npos, and taking the minimum turns that into an empty
    // string where substr would throw.
    const std::string data = dump.substr(std::min(dump.size(), dump.find("\ndata:")));
    // The leading line break and blank anchor the whole name, so "temp" does not match inside
    // "station_temp".
    const std::string key = "\n " + variable + " =";
    const std::size_t start = data.find(key);
    if (start == std::string::npos) return {};
    // Values run to the first semicolon. " temp = 1, 2 ;" gives "1,2", and an absent variable
    // gives an empty string.
    const std::size_t end = data.find(';', start);
    std::string values;
    for (char c : data.substr(start + key.size(), end - start - key.size()))
        if (c != ' ' && c != '\n') values += c;
    return values;
}

}  // namespace export_test
