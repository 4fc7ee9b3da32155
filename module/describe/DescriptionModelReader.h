#pragma once
// Reads the DescriptionModel of an open NetCDF file in one pass, holding ncio's NcLock throughout: each
// attribute is found by its index and read once. NetCDF errors are thrown as std::runtime_error.

#include "module/describe/DescriptionModel.h"

DescriptionModel ReadDescriptionModel(int ncid);
