#pragma once
// Recognises a space time cube file: a root attribute "description" whose text is "Chronotope Survey Cube" or
// "Chronotope Survey Panel Cube" (letter case aside). The caller holds ncio's NcLock; NetCDF errors other
// than a missing attribute are thrown as std::runtime_error.

bool IsCubeFile(int ncid);
