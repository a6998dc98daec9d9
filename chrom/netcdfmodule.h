// The netCDF reader is a module loaded on first use: the netCDF library and what it pulls in
// are paid for only by the starts that open a chromatogram. This is the one door between the
// program and the module; both are built from this tree by one compiler, so C++ types pass.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "chromread.h"

// Raised whenever what passes through the door changes, so an old module is refused, not run.
constexpr int kNetcdfModuleAbi = 1;

struct NetcdfModuleApi {
    int abi;
    // The bytes were checked (size, classic layout, header) before either is called; bytes is
    // the file's size.
    ChromRead (*readFile)(const std::string& path, std::size_t bytes);
    ChromRead (*readMemory)(const std::string& path, const void* data, std::size_t size);
};

// The module's file name and its one exported function.
constexpr const char* kNetcdfModuleFile = "virdan-netcdf.so";
constexpr const char* kNetcdfModuleEntry = "virdan_netcdf_module";

struct NetcdfModule {
    const NetcdfModuleApi* api = nullptr;
    std::string message;  // UTF-8, for the user, when api is null
};

// Loads the module from the first of the folders that has one that loads; the message names
// the module and what to install when none does.
NetcdfModule LoadNetcdfModule(const std::vector<std::string>& folders);

// The folders the program looks in: beside the program as installed (its package's private
// folder), and the build tree when the program runs from it.
std::vector<std::string> NetcdfModuleFolders();

// The module this process reads with, loaded the first time it is asked for and kept for the
// life of the process, as a loaded library is.
const NetcdfModule& ProcessNetcdfModule();
