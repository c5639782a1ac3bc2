/*
 * Keeps one copy per source path under "temp:/" and derives the copy's name from the path alone.
 * Initialise prepares the folders; after that MakeCachePath computes a name, and the two open
 * methods bind a caller's handle to it. Register and Purge work on a separate map from tag to
 * names, which opening and writing do not touch, so a copy can be purged by tag only after the
 * caller has registered it. The directory count is part of the name calculation, so it must be set
 * before names are made and stay unchanged while copies are in use.
 */
#include "ClassLibrary/Resource/CacheManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "ClassLibrary/Resource/CacheSystem.h"

namespace ZKRSD {

namespace CacheManagerDetail {

// The native form of the folder or file a handle is bound to; false when it has none.
bool NativeOf(const FileHandle& handle, char (&out)[ZKIOD::msvc90_windows::kNativePathCapacity]) {
    const ZKTX::ZKWString& name = handle.GetName();
    return !name.empty() && ZKIOD::msvc90_windows::ToSystemPath(name.data(), name.size(), out);
}

// A name this cache gives its files: 'a' or 'p' and 32 lower-case hexadecimal digits.
bool IsCacheFileName(const char* name) {
    // This also turns away the empty name, "." and "..", before index 1 is read.
    if (name[0] != 'a' && name[0] != 'p') return false;
    zk_size_t i = 1;
    for (; name[i] != 0; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    // Counting began at 1, so 33 means the letter plus exactly 32 digits; a letter with 31 digits
    // ends at 32 and is left alone.
    return i == 33;
}

// Removes the copies an earlier run left in the folder: nothing vouches that their sources are
// unchanged. Other files are left alone.
void RemoveEarlierCopies(const char* folder) {
    // Deleting through a descriptor keeps the work in the folder that was opened, even if its path
    // is renamed meanwhile.
    const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return;
    DIR* directory = fdopendir(descriptor);
    if (directory == nullptr) {
        // fdopendir takes over the descriptor only when it succeeds, so here it must be closed by
        // hand.
        close(descriptor);
        return;
    }
    while (const dirent* entry = readdir(directory)) {
        if (IsCacheFileName(entry->d_name)) unlinkat(descriptor, entry->d_name, 0);
    }
    closedir(directory);  // closes the descriptor too
}

}  // namespace CacheManagerDetail

CacheManager::CacheManager()
    : m_enabled(false), m_directoryCount(0), m_registrations(RegistrationAllocator(GetSystemHeapAllocator())) {}

CacheManager::~CacheManager() {}

void CacheManager::Initialise(bool enabled, zk_int32 count) {
    m_enabled = enabled;
    // Kept even when disabled, because MakeCachePath divides by it.
    m_directoryCount = count > 1 ? count : 1;
    if (!enabled) return;
    for (zk_int32 number = 0; number < m_directoryCount; ++number) MakeDirectory(number);
}

void CacheManager::MakeDirectory(zk_int32 number) const {
    char name[32];
    std::snprintf(name, sizeof(name), "temp:/%02x", static_cast<unsigned>(number));
    FileHandle folder(name, GetSystemHeapAllocator());
    char native[ZKIOD::msvc90_windows::kNativePathCapacity];
    bool made = folder.CreateDirectory() && CacheManagerDetail::NativeOf(folder, native);
    if (made) {
        // Only a real folder of ours, for its owner alone: the temporary folder may be shared.
        struct stat info;
        // lstat does not follow a symbolic link, so a link fails the folder test. chmod comes last
        // and narrows a folder that already existed with wider permissions.
        made = lstat(native, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
               chmod(native, 0700) == 0;
    }
    if (!made) ZK_PANIC("Create System Cache Directory Faild...");
    CacheManagerDetail::RemoveEarlierCopies(native);
}

bool CacheManager::IsCacheable(const zk_wchar* path) const {
    if (!m_enabled) return false;
    const zk_wchar* dot = nullptr;
    const zk_wchar* separator = nullptr;
    for (const zk_wchar* c = path; *c != 0; ++c) {
        if (*c == u'.') dot = c;
        if (*c == u'\\') separator = c;
    }
    if (dot == nullptr) return true;
    // A dot before the last separator belongs to a folder: "a.lywb\file" has no extension and is
    // cacheable.
    if (separator != nullptr && separator > dot) return true;
    static constexpr zk_wchar kRefused[] = u".lywb";
    zk_size_t i = 0;
    for (; kRefused[i] != 0; ++i) {
        // A shorter extension stops here at its terminator, so nothing past the end is read. The
        // comparison is case-sensitive: ".LYWB" is cacheable.
        if (dot[i] != kRefused[i]) return true;
    }
    // All of ".lywb" matched; any further character, as in ".lywbx", makes it a different
    // extension.
    return dot[i] != 0;
}

void CacheManager::MakeCachePath(const zk_wchar* path, zk_size_t length, bool patch, ZKTX::ZKWString& out) const {
    zk_uint8 digest[16];
    DigestCachePath(path, length, digest);
    const zk_int32 count = m_directoryCount > 0 ? m_directoryCount : 1;
    char name[kCachePathLength + 8];
    // The first digest byte picks the folder: 0x1f with 16 directories gives 31 % 16 = 15, so
    // "temp:/0f/". The format must match the one in MakeDirectory, or names would point to folders
    // that were not made.
    int at = std::snprintf(name, sizeof(name), "temp:/%02x/%c", static_cast<unsigned>(digest[0] % count),
                           patch ? 'p' : 'a');
    for (zk_uint8 byte : digest) at += std::snprintf(name + at, sizeof(name) - at, "%02x", byte);
    zk_wchar wide[sizeof(name)];
    // The name is plain ASCII, so widening each character is enough; the bound includes the
    // terminator.
    for (int i = 0; i <= at; ++i) wide[i] = static_cast<zk_wchar>(name[i]);
    out.assign(wide, static_cast<zk_size_t>(at));
}

bool CacheManager::OpenCacheFile(const zk_wchar* path, zk_size_t length, bool patch, FileHandle& handle) const {
    if (path == nullptr) return false;
    ZKTX::ZKWString name(ZKTX::GetStringSystemAllocator());
    MakeCachePath(path, length, patch, name);
    return handle.Open(name.c_str(), static_cast<zk_uint32>(name.size())) && handle.GetActiveOperator() != nullptr;
}

bool CacheManager::OpenCacheFileForWriting(const zk_wchar* path, zk_size_t length, bool patch, FileHandle& handle,
                                           ZKIO::ZKFileOutputStream& stream) const {
    if (!OpenCacheFile(path, length, patch, handle)) return false;
    return stream.Open(&handle, false, false, true, ZKIO::kFileOpenNoFollow | ZKIO::kFileOpenPrivate);
}

void CacheManager::Register(zk_int32 tag, const zk_wchar* cachePath) {
    // Past 255 characters the fixed string panics "Invalid item number.".
    m_registrations.emplace(tag, Path(cachePath));
}

void CacheManager::Purge(zk_int32 tag) {
    auto [at, end] = m_registrations.equal_range(tag);
    while (at != end) {
        FileHandle file(at->second.c_str(), GetSystemHeapAllocator());
        // Erasing from a multimap invalidates only the erased iterator, so end stays valid, and
        // erase returns the next entry.
        at = file.Delete() ? m_registrations.erase(at) : std::next(at);
    }
}

}  // namespace ZKRSD
