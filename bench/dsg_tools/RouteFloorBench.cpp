// GDAL's own floor for a route: one multi line string with m (and z when asked) of N vertices in one path,
// as the trajectory route of a file without z or with it, built as an
// OGR geometry and written as the only feature of a new GeoPackage layer, in one transaction, its spatial
// index built once the feature is in, as ncgp's route writer stores a trajectory. Prints its peak memory (the
// largest resident size of this process) and that peak less the resident size before the geometry was made,
// per vertex.
//
//   route_floor_bench OUTPUT.gpkg N [z]

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::unique_ptr<OGRMultiLineString> Route(int n, bool withZ) {
    auto line = std::make_unique<OGRLineString>();
    line->set3D(withZ ? TRUE : FALSE);
    line->setMeasured(TRUE);
    line->setNumPoints(n, FALSE);
    for (int i = 0; i < n; ++i) {
        const double x = -180.0 + i * 360.0 / n, y = -60.0 + (i % 12000) / 100.0, m = i;
        if (withZ) {
            line->setPoint(i, x, y, 0.0, m);
        } else {
            line->setPointM(i, x, y, m);
        }
    }
    auto lines = std::make_unique<OGRMultiLineString>();
    lines->addGeometryDirectly(line.release());
    return lines;
}

int Fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, CPLGetLastErrorMsg());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "z")) {
        std::fprintf(stderr, "usage: route_floor_bench OUTPUT.gpkg N [z]\n");
        return 2;
    }
    const int n = std::atoi(argv[2]);
    const bool withZ = argc == 4;
    if (n < 2) return Fail("N must be 2 or more");
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    if (driver == nullptr) return Fail("GPKG driver");
    std::unique_ptr<GDALDataset> dataset(driver->Create(argv[1], 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset) return Fail("create");
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    CPLStringList options;
    options.SetNameValue("SPATIAL_INDEX", "NO");
    OGRLayer* layer = dataset->CreateLayer(
        "route", &wgs84, withZ ? wkbMultiLineStringZM : wkbMultiLineStringM, options.List());
    if (layer == nullptr) return Fail("layer");
    const long before = PeakKiB();
    if (dataset->StartTransaction() != OGRERR_NONE) return Fail("transaction");
    {
        std::unique_ptr<OGRFeature> feature(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        feature->SetGeometryDirectly(Route(n, withZ).release());
        if (layer->CreateFeature(feature.get()) != OGRERR_NONE) return Fail("insert");
    }
    if (dataset->CommitTransaction() != OGRERR_NONE) return Fail("commit");
    CPLErrorReset();
    dataset->ReleaseResultSet(
        dataset->ExecuteSQL("SELECT CreateSpatialIndex('route', 'geom')", nullptr, nullptr));
    if (CPLGetLastErrorType() >= CE_Failure) return Fail("spatial index");
    dataset.reset();
    const long peak = PeakKiB();
    std::printf("%d vertices: peak %.1f MB, %.1f B per vertex above the %.1f MB before the route\n", n,
                peak / 1024.0, (peak - before) * 1024.0 / n, before / 1024.0);
    return 0;
}
