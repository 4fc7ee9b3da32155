#pragma once
// The binder behind the trampolines that cmake/lazy_stub.py writes for a shared library's functions, so that
// code linked with them loads the library on its first call into it, not at program start (GDAL and NetCDF-C
// each bring tens of libraries that most runs never need).

// Loads `soname` (dlopen flags `flags`) and fills slots[i] with its function names[i], once per set of slots,
// whichever thread comes first; the others wait for it. A library or function that cannot be found ends the
// process with exit status 1 after saying which on stderr: the call that needed it has no way to fail.
extern "C" void ncgp_lazy_bind(void** slots, const char* const* names, int count, const char* soname,
                               int flags);
