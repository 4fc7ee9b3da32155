#pragma once
// Recognises a space time cube file: a root attribute "description" whose text is "Chronotope Survey Cube" or
// "Chronotope Survey Panel Cube" (letter case aside).

#include "platform/ncio/ClassicHeaderAttributes.h"

// Through NetCDF-C: the caller holds ncio's NcLock; NetCDF errors other than a missing attribute are thrown
// as std::runtime_error.
bool IsCubeFile(int ncid);
// From a classic file's header, as NetCDF-C would find the attribute: the first of that exact name.
bool IsCubeHeader(const ncio::ClassicHeaderAttributes& header);
