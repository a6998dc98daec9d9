// Chromatograms in the AIA (ANDI) chromatography format, read through the netCDF library: the
// bytes checked here, the library's calls in a module loaded on first use. No Qt, no widgets:
// the window, the command line and the fuzzer share it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "chromread.h"

// True when the bytes begin as a netCDF file does (classic, 64-bit offset, CDF-5 or HDF5).
bool LooksLikeNetcdf(const char* bytes, std::size_t size);
bool LooksLikeNetcdfFile(const std::string& path);

// The AIA file at path, whose bytes were read (ReadChromatogram reads them).
ChromRead ReadAiaFile(const std::string& path, std::string_view bytes);
// The same from memory; name stands for the file's name.
ChromRead ReadAiaMemory(const std::string& name, const void* data, std::size_t size);
