// Chromatograms in the AIA (ANDI) chromatography format, read through the netCDF library: the
// bytes checked here, the library's calls in a module loaded on first use. No Qt, no widgets:
// the window, the command line and the fuzzer share it.
#pragma once

#include <cstddef>
#include <string>

#include "chromread.h"

// Files larger than this are refused before the library sees them: no chromatogram is near
// it, and reading one would only exhaust memory.
constexpr long long kMaxChromFileBytes = 256LL << 20;

// True when the bytes begin as a netCDF file does (classic, 64-bit offset, CDF-5 or HDF5).
bool LooksLikeNetcdf(const char* bytes, std::size_t size);
bool LooksLikeNetcdfFile(const std::string& path);

ChromRead ReadChromatogram(const std::string& path);
// The same from memory; name stands for the file's name.
ChromRead ReadChromatogramMemory(const std::string& name, const void* data, std::size_t size);
