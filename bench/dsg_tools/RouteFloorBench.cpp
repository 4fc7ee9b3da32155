// GDAL's own floor for a route: one multi line string with z and m of N vertices in one path, built as an
// OGR geometry and written as the only feature of a new GeoPackage layer, in one transaction, as ncgp's
// route writer stores a trajectory. Prints its peak memory (the largest resident size of this process) and
// that peak less the resident size before the geometry was made, per vertex.
//
//   route_floor_bench OUTPUT.gpkg N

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

std::unique_ptr<OGRMultiLineString> Route(int n) {
    auto line = std::make_unique<OGRLineString>();
    line->set3D(TRUE);
    line->setMeasured(TRUE);
    line->setNumPoints(n, FALSE);
    for (int i = 0; i < n; ++i)
        line->setPoint(i, -180.0 + i * 360.0 / n, -60.0 + (i % 12000) / 100.0, 0.0, static_cast<double>(i));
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: route_floor_bench OUTPUT.gpkg N\n");
        return 2;
    }
    const int n = std::atoi(argv[2]);
    if (n < 2) return Fail("N must be 2 or more");
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    if (driver == nullptr) return Fail("GPKG driver");
    std::unique_ptr<GDALDataset> dataset(driver->Create(argv[1], 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset) return Fail("create");
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    OGRLayer* layer = dataset->CreateLayer("route", &wgs84, wkbMultiLineStringZM, nullptr);
    if (layer == nullptr) return Fail("layer");
    const long before = PeakKiB();
    if (dataset->StartTransaction() != OGRERR_NONE) return Fail("transaction");
    {
        std::unique_ptr<OGRFeature> feature(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        feature->SetGeometryDirectly(Route(n).release());
        if (layer->CreateFeature(feature.get()) != OGRERR_NONE) return Fail("insert");
    }
    if (dataset->CommitTransaction() != OGRERR_NONE) return Fail("commit");
    dataset.reset();
    const long peak = PeakKiB();
    std::printf("%d vertices: peak %.1f MB, %.1f B per vertex above the %.1f MB before the route\n", n,
                peak / 1024.0, (peak - before) * 1024.0 / n, before / 1024.0);
    return 0;
}
