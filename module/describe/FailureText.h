#pragma once
// The reason an exception gives, as one line of wide text (netcdf-cxx4 appends the source file and line of
// its own code on further lines; those are left out).

#include <exception>
#include <string>

std::u16string FailureText(const std::exception& failure);
