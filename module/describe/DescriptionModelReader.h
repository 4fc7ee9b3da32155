#pragma once
// Reads the DescriptionModel of a NetCDF file that ncio holds open, in one pass, holding ncio's NcLock
// throughout, with NetCDF-C over the open id (NetCDFDirectFacts.h, AttributeValues.h), each attribute read
// once. The file stays open. NetCDF errors are thrown as std::runtime_error.

#include "module/describe/DescriptionModel.h"
#include "platform/ncio/NcHandle.h"

DescriptionModel ReadDescriptionModel(const ncio::NcHandle& file);
