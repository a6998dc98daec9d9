#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "netcdfmodule.h"

namespace {
// The running program's own path; empty when the system does not say.
std::string ProgramPath() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::string Folder(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}
}  // namespace

std::vector<std::string> NetcdfModuleFolders() {
    const std::string program = ProgramPath();
    if (program.empty()) return {};
    std::vector<std::string> folders{Folder(program) + "/" VIRDAN_MODULE_RELDIR};
    // Built but not installed: the module waits in its own build folder. A program copied or
    // installed elsewhere never looks there.
    const std::string root = VIRDAN_BUILD_ROOT "/";
    if (program.starts_with(root)) folders.push_back(VIRDAN_MODULE_BUILDDIR);
    return folders;
}

NetcdfModule LoadNetcdfModule(const std::vector<std::string>& folders) {
    NetcdfModule m;
    std::string why = "не найден в";
    for (const std::string& folder : folders) why += " " + folder;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + kNetcdfModuleFile;
        if (access(path.c_str(), F_OK) != 0) continue;
        // Never unloaded: what it returned may be in use until the process ends.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            why = error ? error : path;
            continue;
        }
        using Entry = const NetcdfModuleApi* (*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(handle, kNetcdfModuleEntry));
        const NetcdfModuleApi* api = entry ? entry() : nullptr;
        if (api && api->abi == kNetcdfModuleAbi) {
            m.api = api;
            return m;
        }
        why = path + " другой версии, чем программа";
        dlclose(handle);
    }
    m.message = std::string("Хроматограммы не читаются: не загружен модуль ") + kNetcdfModuleFile +
                " (" + why + "). Установите пакет libnetcdf19 или переустановите пакет virdan.";
    return m;
}

const NetcdfModule& ProcessNetcdfModule() {
    static const NetcdfModule module = LoadNetcdfModule(NetcdfModuleFolders());
    return module;
}
