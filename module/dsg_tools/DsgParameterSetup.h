#pragma once
// What the sampling-geometry tools set on their parameters beyond the parameter table: the input list of
// folders and NetCDF files, and the environments that fill empty values.

#include "platform/gp/IArray.h"

// Makes parameter index a list whose members are folders or NetCDF files.
HRESULT MakeFilesOrFoldersParameter(IArray* parameters, LONG index);
// A boolean parameter that also takes the keywords for true and false ("INCLUDE_SUBDIRECTORIES").
HRESULT SetBooleanKeywords(IArray* parameters, LONG index, const OLECHAR* keywords);
HRESULT SetDefaultEnvironment(IArray* parameters, LONG index, const OLECHAR* environment);
