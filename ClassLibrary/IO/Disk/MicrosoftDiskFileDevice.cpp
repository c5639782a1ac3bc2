/*
 * Turns wide paths into absolute native ones and makes operators, media answers, temporary files
 * and folder listings from them. ToNativePath picks a root from the mount name; AppendComponents
 * and MakeFull resolve the rest purely as text, so ".." after a symbolic link removes the link's
 * name. ToSystemPath produces the UTF-8 bytes just before a system call, and FromSystemPath reads
 * names back. The folder strings are filled by the constructor and the setters and only read by
 * lookups, while the enumerator's last error is shared by all its searches.
 */
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileOperator.h"

namespace ZKIOD {
namespace msvc90_windows {

namespace {

using ZKTX::ZKWString;

constexpr zk_wchar kTitleName[] = u"title";
constexpr zk_wchar kInstallName[] = u"install";
constexpr zk_wchar kTempName[] = u"temp";
constexpr zk_wchar kTemporaryPrefix[] = u"ZK2";
// File-system magic numbers of optical discs.
constexpr long kIso9660Magic = 0x9660;
constexpr long kUdfMagic = 0x15013346;

bool IsSeparator(zk_wchar c) {
    return c == u'/' || c == u'\\';
}

// Exact and case-sensitive: "title" matches, but "Title" does not and ends up refused as an
// unknown mount name.
bool NameIs(const ZKWString& path, zk_size_t start, zk_size_t length, const zk_wchar* name) {
    return std::char_traits<zk_wchar>::length(name) == length && path.compare(start, length, name) == 0;
}

// The path's mount name as the manager splits it: the first token between colons (leading colons
// skipped), counted only when something other than colons follows. colon is the colon after it.
struct MountName {
    bool present;
    zk_size_t start;
    zk_size_t length;
    zk_size_t colon;
};

// "title:/a" gives start 0, length 5, colon 5, and "::temp:x" gives start 2, length 4, colon 6.
// "title:" alone has nothing after its colon, so it counts as a plain path. A native path with a
// colon inside is split too: "/data/a:b" has the mount name "/data/a", which ToNativePath refuses.
MountName SplitMountName(const ZKWString& path) {
    const zk_size_t n = path.size();
    zk_size_t i = 0;
    while (i < n && path[i] == u':') ++i;
    const zk_size_t start = i;
    while (i < n && path[i] != u':') ++i;
    zk_size_t j = i;
    while (j < n && path[j] == u':') ++j;
    if (i == n || j == n) return {false, 0, 0, 0};
    return {true, start, i - start, i};
}

// Appends the components of text[0, length) to out, which ends in "/". "." and empty components
// vanish; ".." removes the component before it, never the first floor characters of out: there,
// contained refuses the path (false) and otherwise the ".." is dropped, as at a root. A trailing
// separator in the text is kept.
bool AppendComponents(ZKWString& out, zk_size_t floor, const zk_wchar* text, zk_size_t length,
                      bool contained) {
    bool nameLast = false;
    zk_size_t i = 0;
    while (i < length) {
        zk_size_t end = i;
        while (end < length && !IsSeparator(text[end])) ++end;
        const zk_size_t size = end - i;
        if (size == 0 || (size == 1 && text[i] == u'.')) {
            nameLast = false;
        } else if (size == 2 && text[i] == u'.' && text[i + 1] == u'.') {
            // out ends in "/", so the search starts one character before it. For "/a/b/" (size 5)
            // it looks back from index 3, finds the "/" at 2 and resizes to 3, leaving "/a/". The
            // clamp to floor keeps the root whole.
            if (out.size() > floor) {
                const zk_size_t previous = out.find_last_of(u'/', out.size() - 2);
                out.resize(previous == ZKWString::npos || previous + 1 < floor ? floor : previous + 1);
            } else if (contained) {
                // With contained set, "title:/a/../../b" fails here: the first ".." removes "a"
                // and the second finds only the root. Without it, "/../x" simply becomes "/x".
                return false;
            }
            nameLast = false;
        } else {
            out.append(text + i, size);
            out.push_back(u'/');
            nameLast = true;
        }
        i = end + 1;
    }
    // Each name was appended with a "/", which goes again when the text ended in the name itself:
    // "a/b" stays a file path, "a/b/" keeps its separator. After a final "." or ".." the result
    // names a folder, so its "/" stays.
    if (nameLast && length > 0 && !IsSeparator(text[length - 1])) out.pop_back();
    return true;
}

// A full path from a native one: "\" read as "/", a relative path taken from the working folder.
// The working folder is used as it is; the root is the floor for "..".
bool MakeFull(const zk_wchar* text, zk_size_t length, ZKWString& out) {
    out.clear();
    if (length > 0 && IsSeparator(text[0])) {
        out.push_back(u'/');
    } else {
        char cwd[kNativePathCapacity];
        if (getcwd(cwd, sizeof(cwd)) == nullptr) return false;
        if (!FromSystemPath(cwd, out)) return false;
        if (out.empty() || out.back() != u'/') out.push_back(u'/');
    }
    // The floor of 1 protects only the leading "/", so ".." may climb out of the working folder:
    // in "/home/u", "..\x" gives "/home/x". Empty text gives the working folder itself, with a
    // trailing "/".
    return AppendComponents(out, 1, text, length, false);
}

}  // namespace

// ---- Native text ----

bool ToSystemPath(const zk_wchar* path, zk_size_t length, char (&out)[kNativePathCapacity]) {
    zk_size_t written = 0;
    for (zk_size_t i = 0; i < length; ++i) {
        zk_uint32 code = path[i];
        if (code == 0) {
            errno = EINVAL;  // a path must not stop early
            return false;
        }
        if (code >= 0xD800 && code <= 0xDFFF) {
            const bool pair =
                code <= 0xDBFF && i + 1 < length && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF;
            if (!pair) {
                errno = EINVAL;
                return false;
            }
            // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = 0x1F600, written below as F0 9F 98 80. The extra step of i skips the low half,
            // which would otherwise be refused as unpaired.
            code = 0x10000 + ((code - 0xD800) << 10) + (path[i + 1] - 0xDC00);
            ++i;
        }
        char bytes[4];
        zk_size_t count;
        if (code < 0x80) {
            bytes[0] = static_cast<char>(code);
            count = 1;
        } else if (code < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | (code >> 6));
            bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
            count = 2;
        } else if (code < 0x10000) {
            bytes[0] = static_cast<char>(0xE0 | (code >> 12));
            bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
            count = 3;
        } else {
            bytes[0] = static_cast<char>(0xF0 | (code >> 18));
            bytes[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[3] = static_cast<char>(0x80 | (code & 0x3F));
            count = 4;
        }
        // The ">=" keeps one byte for the terminator, so at most 4095 bytes of text fit. After a
        // false return out holds unterminated bytes and must not be used.
        if (written + count >= kNativePathCapacity) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(out + written, bytes, count);
        written += count;
    }
    out[written] = 0;
    return true;
}

bool FromSystemPath(const char* text, ZKWString& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // out is filled as the bytes are decoded, so after a false return it may hold the start of the
    // text; a caller that keeps the string must clear it.
    out.clear();
    for (zk_size_t i = 0; bytes[i] != 0;) {
        const unsigned char lead = bytes[i];
        zk_uint32 code;
        zk_size_t count;
        zk_uint32 minimum;
        if (lead < 0x80) {
            code = lead;
            count = 1;
            minimum = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1Fu;
            count = 2;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0Fu;
            count = 3;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07u;
            count = 4;
            minimum = 0x10000;
        } else {
            return false;
        }
        for (zk_size_t k = 1; k < count; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;  // also stops at the terminator
            code = (code << 6) | (bytes[i + k] & 0x3Fu);
        }
        // The minimum refuses overlong forms: C0 AF would decode to 0x2F, a "/", below the 0x80
        // that two bytes must reach. Accepting it would yield text that ToSystemPath turns into
        // different bytes, and so into another name.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        if (code >= 0x10000) {
            out.push_back(static_cast<zk_wchar>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<zk_wchar>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<zk_wchar>(code));
        }
        i += count;
    }
    return true;
}

// ---- Directory listing ----

namespace {

// The next entry other than "." and "..", with "\" after a folder's name; false at the end.
bool ReadEntry(DIR* directory, ZKWString& name, zk_int32& lastError) {
    for (;;) {
        // readdir answers null both at the end and on failure, and only errno tells them apart.
        // Clearing it first makes an exhausted listing report 0 rather than a leftover error.
        errno = 0;
        const dirent* entry = readdir(directory);
        if (entry == nullptr) {
            lastError = errno;
            name.clear();
            return false;
        }
        const char* text = entry->d_name;
        if (std::strcmp(text, ".") == 0 || std::strcmp(text, "..") == 0) continue;
        if (!FromSystemPath(text, name)) continue;  // no wide name would reach it
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            // Flags of 0 follow links, so a link to a folder is listed as a folder, while a
            // dangling link fails the query and is listed as a file. The name is looked up
            // relative to the open directory, so no full path has to be built.
            folder = fstatat(dirfd(directory), text, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (folder) name.push_back(u'\\');
        lastError = 0;
        return true;
    }
}

}  // namespace

bool MicrosoftDiskFileEnumeratorSPI::FindFirst(const zk_wchar* folder, ZKIO::ZKFileSearch& search,
                                               ZKTX::ZKWString& name) {
    ZKWString native(ZKTX::GetStringSystemAllocator());
    // Takes native text only: a mount name is not interpreted here, so "title:/x" would mean a
    // folder called "title:" under the working folder.
    if (!MakeFull(folder, std::char_traits<zk_wchar>::length(folder), native)) {
        m_lastError = errno;
        return false;
    }
    char path[kNativePathCapacity];
    DIR* directory = nullptr;
    if (ToSystemPath(native.data(), native.size(), path)) directory = opendir(path);
    if (directory == nullptr) {
        m_lastError = errno;
        return false;
    }
    // Set before the first read, because an empty folder makes ReadEntry answer false with the
    // stream still open, and the caller needs the handle to Close it. The failures above leave
    // search untouched; a caller that starts it at 0 can pass it to Close in either case.
    search = reinterpret_cast<ZKIO::ZKFileSearch>(directory);
    return ReadEntry(directory, name, m_lastError);
}

bool MicrosoftDiskFileEnumeratorSPI::FindNext(ZKIO::ZKFileSearch search, ZKTX::ZKWString& name) {
    if (search == 0) {
        name.clear();
        return false;
    }
    return ReadEntry(reinterpret_cast<DIR*>(search), name, m_lastError);
}

void MicrosoftDiskFileEnumeratorSPI::Close(ZKIO::ZKFileSearch search) {
    if (search == 0) return;
    // Closing overwrites the last error, so an error from the listing must be read before this
    // call.
    m_lastError = closedir(reinterpret_cast<DIR*>(search)) == 0 ? 0 : errno;
}

// ---- Device ----

MicrosoftDiskFileDevice::MicrosoftDiskFileDevice()
    : m_enumerator(),
      m_titleFolder(ZKTX::GetStringSystemAllocator()),
      m_installFolder(ZKTX::GetStringSystemAllocator()),
      m_tempFolder(ZKTX::GetStringSystemAllocator()),
      m_programFolder(ZKTX::GetStringSystemAllocator()),
      m_systemTempFolder(ZKTX::GetStringSystemAllocator()) {
    // Both folders are found once, here, so that lookups from loader threads only read them.
    char program[kNativePathCapacity];
    // readlink does not terminate its result; the byte held back here takes the zero written
    // below. If the link can not be read, m_programFolder stays empty and "title:" paths are
    // refused until a title folder is set.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    if (length > 0) {
        program[length] = 0;
        char* slash = std::strrchr(program, '/');
        if (slash != nullptr) {
            // Cuts just after the last slash, so "/opt/g/run" leaves "/opt/g/", with the trailing
            // "/" that the roots need.
            slash[1] = 0;
            if (!FromSystemPath(program, m_programFolder)) m_programFolder.clear();
        }
    }
    const char* variable = std::getenv("TMPDIR");
    ZKWString temp(ZKTX::GetStringSystemAllocator());
    // A relative TMPDIR is ignored, as its meaning would depend on the working folder. The
    // assignment also replaces anything a failed decoding left in temp.
    if (variable == nullptr || variable[0] != '/' || !FromSystemPath(variable, temp)) temp.assign(u"/tmp");
    SetFolder(m_systemTempFolder, temp.c_str());
}

MicrosoftDiskFileDevice::~MicrosoftDiskFileDevice() {}

ZKIO::ZKFileOperator* MicrosoftDiskFileDevice::CreateOperator(const ZKTX::ZKWString& path, const zk_wchar*,
                                                              FileHandle* owner, ZKKR::ZKAllocator* heap,
                                                              bool temporary) {
    if (heap == nullptr) heap = GetSystemHeapAllocator();
    ZKWString native(ZKTX::GetStringSystemAllocator());
    // For a temporary file, path is not looked at, and the file already exists on disk when the
    // operator is made.
    if (temporary ? !MakeTemporaryPath(native) : !ToNativePath(path, native)) return nullptr;
    return new (std::align_val_t(alignof(MicrosoftDiskFileOperator)), heap)
        MicrosoftDiskFileOperator(native, this, owner, heap);
}

zk_int32 MicrosoftDiskFileDevice::GetMediaType(const ZKTX::ZKWString& path, bool) {
    ZKWString native(ZKTX::GetStringSystemAllocator());
    if (!ToNativePath(path, native)) return ZKIO::kFileMediaUnknown;
    // The file system of the path, or of its nearest folder that exists.
    while (!native.empty()) {
        char text[kNativePathCapacity];
        struct statfs info;
        // Any failure moves one folder up, so a file yet to be created is judged by its folder:
        // "/a/b/c" is tried as "/a/b/c", "/a/b/", "/a/" and "/". An empty path skips the loop and
        // answers kFileMediaUnknown.
        if (ToSystemPath(native.data(), native.size(), text) && statfs(text, &info) == 0) {
            const long type = static_cast<long>(info.f_type);
            return type == kIso9660Magic || type == kUdfMagic ? ZKIO::kFileMediaOpticalDisc
                                                              : ZKIO::kFileMediaFixedDisk;
        }
        // The root is the last try; the search below needs at least two characters.
        if (native.size() == 1) break;
        const zk_size_t previous = native.find_last_of(u'/', native.size() - 2);
        if (previous == ZKWString::npos) break;
        native.resize(previous + 1);
    }
    return ZKIO::kFileMediaUnknown;
}

bool MicrosoftDiskFileDevice::ToNativePath(const ZKTX::ZKWString& path, ZKTX::ZKWString& native) {
    if (path.find(u'\0') != ZKWString::npos) return false;
    const MountName mount = SplitMountName(path);
    // Built apart from native and assigned only at the end, so a refusal halfway leaves the
    // caller's string as it was.
    ZKWString result(native.GetAllocator());
    if (!mount.present) {
        if (path.empty()) {  // nothing to make full
            native.clear();
            native.SetEncoding(path.GetEncoding());
            return true;
        }
        if (!MakeFull(path.data(), path.size(), result)) return false;
    } else {
        const ZKWString* root = nullptr;
        if (NameIs(path, mount.start, mount.length, kTitleName))
            root = &GetTitleFolder();
        else if (NameIs(path, mount.start, mount.length, kInstallName))
            root = &GetInstallFolder();
        else if (NameIs(path, mount.start, mount.length, kTempName))
            root = &GetTempFolder();
        // The root is empty when the program's folder could not be found and no folder was set.
        // Refusing then keeps "title:/a" from being resolved without a root.
        if (root == nullptr || root->empty()) return false;  // drive letters, "debug:", any other name
        zk_size_t rest = mount.colon + 1;
        if (rest < path.size() && IsSeparator(path[rest])) ++rest;
        result.append(*root);
        // The root's length is the floor, so the path can not leave it. With the root "/opt/g/",
        // "title:/data\a.bin" becomes "/opt/g/data/a.bin", and ".." never cuts below 7 characters.
        if (!AppendComponents(result, root->size(), path.data() + rest, path.size() - rest, true))
            return false;
    }
    result.SetEncoding(path.GetEncoding());
    native.assignFrom(result);
    return true;
}

bool MicrosoftDiskFileDevice::MakeTemporaryPath(ZKTX::ZKWString& path) {
    const ZKWString& folder = GetTempFolder();
    if (folder.empty()) return false;
    ZKWString name(folder, ZKTX::OnSystemHeap);
    name.append(kTemporaryPrefix);
    // mkstemp needs exactly these six characters at the end of the name and overwrites them in
    // place.
    name.append(u"XXXXXX");
    char text[kNativePathCapacity];
    if (!ToSystemPath(name.data(), name.size(), text)) return false;
    const int file = mkstemp(text);  // O_EXCL, mode 0600
    if (file < 0) return false;
    // Only the name is passed on. The empty file stays on disk and keeps the name taken.
    close(file);
    // Only the six template characters changed, and they are ASCII.
    const zk_size_t length = std::strlen(text);
    // Counted from the end because the two texts can differ in length: an "é" in the folder is one
    // wide character but two bytes.
    for (zk_size_t i = 0; i < 6; ++i) name[name.size() - 6 + i] = static_cast<zk_wchar>(text[length - 6 + i]);
    path.assignFrom(name);
    return true;
}

void MicrosoftDiskFileDevice::SetFolder(ZKTX::ZKWString& slot, const zk_wchar* folder) {
    // Cleared before folder is read, so folder must not point into the same slot. An empty slot
    // means the default, which is what null, empty text and a failed MakeFull all lead to.
    slot.clear();
    if (folder == nullptr || folder[0] == 0) return;
    if (!MakeFull(folder, std::char_traits<zk_wchar>::length(folder), slot)) {
        slot.clear();
        return;
    }
    // Names are appended straight to these folders, so "/data/g" must become "/data/g/" or
    // "title:/a" would give "/data/ga". MakeFull's result holds at least "/", so back() has a
    // character to read.
    if (slot.back() != u'/') slot.push_back(u'/');
}

void MicrosoftDiskFileDevice::SetTitleFolder(const zk_wchar* folder) {
    SetFolder(m_titleFolder, folder);
}
void MicrosoftDiskFileDevice::SetInstallFolder(const zk_wchar* folder) {
    SetFolder(m_installFolder, folder);
}
void MicrosoftDiskFileDevice::SetTempFolder(const zk_wchar* folder) {
    SetFolder(m_tempFolder, folder);
}

const ZKTX::ZKWString& MicrosoftDiskFileDevice::GetTitleFolder() const {
    return m_titleFolder.empty() ? m_programFolder : m_titleFolder;
}

const ZKTX::ZKWString& MicrosoftDiskFileDevice::GetInstallFolder() const {
    // Falls back to the title folder in use, not directly to the program's: after
    // SetTitleFolder(u"/data"), "install:/a" is "/data/a" as well, unless an install folder is
    // set.
    return m_installFolder.empty() ? GetTitleFolder() : m_installFolder;
}

const ZKTX::ZKWString& MicrosoftDiskFileDevice::GetTempFolder() const {
    return m_tempFolder.empty() ? m_systemTempFolder : m_tempFolder;
}

// ---- Creation ----

ZKIO::ZKFileDevice* CreateDiskFileDevice() {
    // Allocated on the default heap because DestroyDiskFileDevice frees to that heap; a device
    // made on another heap must not be passed to it.
    return new (std::align_val_t(alignof(MicrosoftDiskFileDevice)), ZKKR::GetDefaultHeap())
        MicrosoftDiskFileDevice();
}

void DestroyDiskFileDevice(ZKIO::ZKFileDevice* device) {
    if (device == nullptr) ZK_PANIC("Given FileDevice is NULL...");
    ZKKR::DeleteObject(device, ZKKR::GetDefaultHeap());
}

}  // namespace msvc90_windows
}  // namespace ZKIOD
