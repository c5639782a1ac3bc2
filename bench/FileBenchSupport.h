// What the file-reading benchmarks share: a fresh folder that one of the disk device's roots reads
// from, and record data that compresses about as game data does.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Fixtures/DcxWriter.h"

namespace FileBenchSupport {

typedef ZKIOD::msvc90_windows::MicrosoftDiskFileDevice DiskDevice;

// Records with wandering positions and a few repeated fields: deflate keeps about 40 % of them.
// The same seed gives the same bytes.
inline ZKTest::Bytes Records(zk_size_t size, zk_uint32 seed) {
    std::mt19937 random(seed);
    ZKTest::Bytes out;
    out.reserve(size + 32);
    zk_uint32 position = 0;
    for (zk_uint32 index = 0; out.size() < size; ++index) {
        position += random() % 64;
        const zk_uint32 fields[6] = {index, position, position ^ 0x5555u, zk_uint32(random() % 8),
                                     0xFF202020u + zk_uint32(random() % 4), zk_uint32(random() % 256)};
        const zk_uint8* bytes = reinterpret_cast<const zk_uint8*>(fields);
        out.insert(out.end(), bytes, bytes + sizeof(fields));
    }
    out.resize(size);
    return out;
}

// The folders MakeDiskFolder made; they go when the benchmark program ends, so repeated runs do
// not pile their files up under /tmp.
inline std::vector<std::string>& MadeDiskFolders() {
    static std::vector<std::string> folders;
    return folders;
}

inline void RemoveMadeDiskFolders() {
    for (const std::string& folder : MadeDiskFolders()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    MadeDiskFolders().clear();
}

// Makes a fresh folder under /tmp and sets it as one root of the disk device, e.g.
// &DiskDevice::SetTitleFolder for "title:". Answers the folder with a trailing "/" ("/tmp/" when
// no folder could be made). The folder is removed at the program's end.
inline std::string MakeDiskFolder(void (DiskDevice::*setFolder)(const zk_wchar*)) {
    char pattern[] = "/tmp/zkbench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made != nullptr) {
        if (MadeDiskFolders().empty()) std::atexit(&RemoveMadeDiskFolders);
        MadeDiskFolders().push_back(made);
    }
    const std::string folder = made != nullptr ? std::string(made) + "/" : std::string("/tmp/");
    ZKIOD::RegisterDiskModule();
    const std::u16string wide(folder.begin(), folder.end());
    (static_cast<DiskDevice*>(ZKIO::GetDefaultDiskDevice())->*setFolder)(wide.c_str());
    return folder;
}

}  // namespace FileBenchSupport
