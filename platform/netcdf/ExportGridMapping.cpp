/*
 * Writes the coordinate system of an export as NetCDF attributes: Define creates the variable that
 * carries the mapping, and DescribeAxis labels one coordinate variable, which must already be
 * defined. Neither keeps state; the variable ids tie the calls together.
 */
#include "platform/netcdf/ExportGridMapping.h"

int ExportGridMapping::Define(NetCDFOutputFile& file, const std::string& name,
                              const features::RasterInputGridMapping& mapping,
                              const std::string& geoTransform) {
    // The empty dimension list makes this a scalar; it serves to carry attributes, and no value is
    // written to it here.
    const int id = file.DefineVariable(name, NC_INT, {}, "grid mapping");
    if (!mapping.name.empty()) file.PutText(id, "grid_mapping_name", mapping.name);
    for (const auto& [parameter, values] : mapping.parameters)
        file.PutNumbers(id, parameter, NC_DOUBLE, values);
    file.PutText(id, "crs_wkt", mapping.wkt);
    // GDAL reads the system from spatial_ref before crs_wkt; both hold the same text.
    file.PutText(id, "spatial_ref", mapping.wkt);
    if (!geoTransform.empty()) file.PutText(id, "GeoTransform", geoTransform);
    return id;
}

void ExportGridMapping::DescribeAxis(NetCDFOutputFile& file, int variable, char axis,
                                     const std::optional<features::RasterInputGridMapping>& mapping,
                                     const std::string& units) {
    // Without a mapping the axis is described as a projected one.
    const bool geographic = mapping && mapping->geographic;
    const bool isX = axis == 'X';
    if (geographic) {
        file.PutText(variable, "standard_name", isX ? "longitude" : "latitude");
        file.PutText(variable, "long_name", isX ? "longitude" : "latitude");
        file.PutText(variable, "units", units.empty() ? (isX ? "degrees_east" : "degrees_north") : units);
    } else {
        file.PutText(variable, "standard_name", isX ? "projection_x_coordinate" : "projection_y_coordinate");
        file.PutText(variable, "long_name",
                     isX ? "x coordinate of projection" : "y coordinate of projection");
        // The caller's units win over the mapping's linear units. With neither, the attribute is
        // left out, whereas a geographic axis falls back to degrees.
        const std::string linear = !units.empty() ? units : (mapping ? mapping->linearUnits : std::string());
        if (!linear.empty()) file.PutText(variable, "units", linear);
    }
    file.PutText(variable, "axis", std::string(1, axis));
}
