// A scratch folder for fuzz targets that must hand the code under test real files: made once per
// process under the system's temporary folder, named the "temp:" folder of the disk device, and
// removed with everything in it when the process exits normally.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"

namespace FuzzTempFolder {

inline char* FolderName() {
    static char name[64] = {};
    return name;
}

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }
inline void RemoveFolder() { nftw(FolderName(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

// The folder's path with a trailing '/', made on the first call from "/tmp/<prefix>-XXXXXX".
inline const std::string& Use(const char* prefix) {
    static std::string root;
    if (!root.empty()) return root;
    std::snprintf(FolderName(), 64, "/tmp/%s-XXXXXX", prefix);
    if (mkdtemp(FolderName()) == nullptr) std::abort();
    std::atexit(RemoveFolder);
    root = std::string(FolderName()) + "/";
    const std::u16string wide(root.begin(), root.end());
    ZKIOD::RegisterDiskModule();
    static_cast<ZKIOD::msvc90_windows::MicrosoftDiskFileDevice*>(ZKIO::GetDefaultDiskDevice())
        ->SetTempFolder(wide.c_str());
    return root;
}

}  // namespace FuzzTempFolder
