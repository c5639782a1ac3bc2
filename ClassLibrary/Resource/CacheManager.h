// The system cache directory: copies of the files the loaders read, one file per path in the
// sub-directories "temp:/00" to "temp:/%02x" (directory count - 1), named after the MD5 digest of
// the path. Owned by the HDD loader, which opens, writes, registers and purges the copies on its
// own thread; IsCacheable only reads the enabled flag, fixed after Initialise, so any thread may
// ask it.
//
// Copies persist across runs while nothing vouches for them, so Initialise empties the
// sub-directories of earlier copies: a copy is only ever read in the run that wrote it. The
// sub-directories are made for their owner alone (0700), and the copies are written 0600 without
// following a symbolic link (OpenCacheFileForWriting).
#pragma once

#include <map>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Text/ZKFixedString.h"

class FileHandle;
namespace ZKIO {
class ZKFileOutputStream;
}

namespace ZKRSD {

class CacheManager {
public:
    // Longest cache file name: "temp:/" + two digits + "/" + letter + 32 digits.
    static constexpr zk_size_t kCachePathLength = 6 + 2 + 1 + 1 + 32;

    CacheManager();
    ~CacheManager();
    CacheManager(const CacheManager&) = delete;
    CacheManager& operator=(const CacheManager&) = delete;

    // Stores enabled and the directory count (at least 1). When enabled, makes every
    // sub-directory that is missing and removes the copies of earlier runs from them; a
    // sub-directory that cannot be made panics "Create System Cache Directory Faild...".
    void Initialise(bool enabled, zk_int32 count);
    bool IsEnabled() const { return m_enabled; }
    zk_int32 GetDirectoryCount() const { return m_directoryCount; }

    // Not enabled: false. A path whose text from its last "." (after its last "\") is exactly
    // ".lywb" is not cached; every other path is.
    bool IsCacheable(const zk_wchar* path) const;
    // The cache file name of the path, in the caller's string.
    void MakeCachePath(const zk_wchar* path, zk_size_t length, bool patch, ZKTX::ZKWString& out) const;
    // Binds handle to the path's cache file; false for a null path or when the handle cannot be
    // bound to an existing file.
    bool OpenCacheFile(const zk_wchar* path, zk_size_t length, bool patch, FileHandle& handle) const;
    // Binds handle to the path's cache file and opens stream on it for writing, 0600, refusing a
    // symbolic link; false on failure.
    bool OpenCacheFileForWriting(const zk_wchar* path, zk_size_t length, bool patch, FileHandle& handle,
                                 ZKIO::ZKFileOutputStream& stream) const;

    // Remembers a written cache file (its cache name) under the tag.
    void Register(zk_int32 tag, const zk_wchar* cachePath);
    // Deletes the files registered under the tag; those that cannot be deleted stay registered.
    void Purge(zk_int32 tag);
    zk_size_t GetRegistrationCount(zk_int32 tag) const { return m_registrations.count(tag); }

private:
    typedef ZKTX::ZKFixedWString256 Path;
    typedef ZKStdAllocator<std::pair<const zk_int32, Path>> RegistrationAllocator;
    typedef std::multimap<zk_int32, Path, std::less<zk_int32>, RegistrationAllocator> Registrations;

    void MakeDirectory(zk_int32 number) const;

    bool m_enabled;
    zk_int32 m_directoryCount;
    Registrations m_registrations;
};

}  // namespace ZKRSD
