#pragma once
// Reads the DescriptionModel of a NetCDF file that ncio holds open, in one pass, holding ncio's NcLock
// throughout. Groups, dimensions and variables are enumerated through netcdf-cxx4 over the open id;
// attributes (by number), type names and full group names come from NetCDF-C (NetCDFDirectFacts.h,
// AttributeValues.h), each attribute read once. The file stays open. NetCDF errors are thrown as
// netCDF::exceptions::NcException or std::runtime_error.

#include "module/describe/DescriptionModel.h"
#include "platform/ncio/NcHandle.h"

DescriptionModel ReadDescriptionModel(const ncio::NcHandle& file);
