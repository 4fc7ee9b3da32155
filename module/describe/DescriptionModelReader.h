#pragma once
// Reads the DescriptionModel of a NetCDF file that ncio holds open, in one pass, holding ncio's NcLock
// throughout. Groups, dimensions, variables and attributes are enumerated through netcdf-cxx4 over the open
// id; type names, full group names and attribute values come from NetCDF-C (NetCDFDirectFacts.h,
// AttributeValues.h), each attribute read once. The file stays open. NetCDF errors are thrown as
// netCDF::exceptions::NcException or std::runtime_error.

#include "module/describe/DescriptionModel.h"

DescriptionModel ReadDescriptionModel(int ncid);
