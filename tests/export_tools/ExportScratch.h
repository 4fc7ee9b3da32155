#pragma once
// Test support: a scratch folder per test, inputs made in it with GDAL's programs (GeoTIFFs written by
// gdal_translate from small arrays, vector data by ogr2ogr from CSV text, a tile index by gdaltindex), ncgp
// run on them, and the outputs read back with ncdump, gdalinfo and ogrinfo.

#include <filesystem>
#include <string>
#include <vector>

namespace export_test {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    std::string All() const { return out + err; }
};

// A raster to write: cells row by row (north-up), bands one after the other.
struct RasterSpec {
    int columns = 0, rows = 0, bands = 1;
    std::string type = "Float32";  // a GDAL type name: Byte, Int16, Float32, Float64
    std::string srs = "EPSG:4326";
    double transform[6] = {10, 0.5, 0, 50, 0, -0.25};
    std::string noData;  // empty: none
    std::vector<double> cells;
};

class Scratch {
  public:
    Scratch();
    ~Scratch();
    const std::filesystem::path& Folder() const { return folder_; }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    // Runs a command line in the folder; its output and status.
    Outcome Shell(const std::string& command) const;
    // Runs ncgp with the arguments (each quoted for the shell).
    Outcome Ncgp(const std::vector<std::string>& arguments) const;

    void WriteText(const std::string& name, const std::string& text) const;
    // A GeoTIFF made by gdal_translate from the cells; returns its path.
    std::string GeoTiff(const std::string& name, const RasterSpec& spec) const;
    // Vector data made by ogr2ogr from CSV text with a WKT column; extra holds further ogr2ogr options.
    std::string Vector(const std::string& name, const std::string& csv, const std::string& extra) const;
    // The names of the files left in the folder, sorted.
    std::vector<std::string> Files() const;

  private:
    std::filesystem::path folder_;
};

std::string Quoted(const std::string& text);
// The values of a variable as ncdump prints them (after "name ="), blanks and line ends removed.
std::string NcdumpValues(const std::string& dump, const std::string& variable);

}  // namespace export_test
