#pragma once
// What the sampling-geometry tools set on their parameters beyond the parameter table: the input list of
// folders and NetCDF files, and the environments that fill empty values.

#include "platform/gp/IArray.h"

// Makes parameter index a list whose members are folders or NetCDF files.
HRESULT MakeFilesOrFoldersParameter(IArray* parameters, LONG index);
// A boolean parameter that also takes the keywords for true and false ("INCLUDE_SUBDIRECTORIES").
HRESULT SetBooleanKeywords(IArray* parameters, LONG index, const OLECHAR* keywords);
HRESULT SetDefaultEnvironment(IArray* parameters, LONG index, const OLECHAR* environment);

// The steps every sampling-geometry tool takes after its parameter table is built (built is the result of
// that): the input list and the workspace and extent environments. On failure the array is released.
HRESULT FinishDsgParameters(HRESULT built, IArray** parameters, LONG inputs, LONG workspace, LONG extent);

// get_ParameterInfo's guard: whatever escapes build releases the half-made array.
template <class Build>
HRESULT GuardedParameterInfo(IArray** parameters, Build&& build) {
    try {
        return build();
    } catch (...) {
        if (parameters != nullptr && *parameters != nullptr) {
            (*parameters)->Release();
            *parameters = nullptr;
        }
        return E_FAIL;
    }
}
