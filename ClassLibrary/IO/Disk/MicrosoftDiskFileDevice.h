// The disk device: the device that serves every path whose mount name is not mounted, mapping
// "title:", "install:", "temp:" and plain paths onto the native file system, and its folder lister.
#pragma once

#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"

namespace ZKIOD {
namespace msvc90_windows {

// Lists native folders. Entries "." and ".." never appear; a folder's name ends in "\". Names
// that are not valid UTF-8 (and so can not be named by the system's wide paths) are skipped.
// The search handle is the open directory stream. Each step costs one directory read (and a
// status query for entries whose kind the directory does not tell).
class MicrosoftDiskFileEnumeratorSPI : public ZKIO::ZKFileEnumeratorSPI {
public:
    MicrosoftDiskFileEnumeratorSPI() : m_lastError(0) {}
    ~MicrosoftDiskFileEnumeratorSPI() override {}

    bool FindFirst(const zk_wchar* folder, ZKIO::ZKFileSearch& search, ZKTX::ZKWString& name) override;
    void Close(ZKIO::ZKFileSearch search) override;
    bool FindNext(ZKIO::ZKFileSearch search, ZKTX::ZKWString& name) override;

    // The system error number (errno) after the last call; 0 after a success or an exhausted
    // listing.
    zk_int32 GetLastSystemError() const { return m_lastError; }

private:
    zk_int32 m_lastError;
};

// Maps paths onto the native file system and makes their operators. Never reference counted;
// lives as long as the manager that made it.
//
// Path rules (ToNativePath): "title:/rest" and "install:/rest" name rest under the program's
// folder (the folder of /proc/self/exe), "temp:/rest" under the system's temporary folder ($TMPDIR,
// else /tmp); a path without a mount name is a native path, made absolute against the working
// folder. "\" becomes "/", "." and ".." components are resolved; a ".." that would climb above
// the root of "title:", "install:" or "temp:" refuses the path, as do drive-letter paths (they
// mean nothing here), "debug:", any other mount name and paths holding a U+0000. Names are used
// exactly as given: the native file system tells letter case apart, and the data spells every
// name as the code does.
//
// The program's and the system's folders are found once at construction. The three folders can be
// set (SetTitleFolder, ...) before files are opened, for the headless run's title folder and for
// tests; they are read without a lock. Creating an operator costs the
// native path (one pass over the text) and the operator on the caller's heap.
class MicrosoftDiskFileDevice : public ZKIO::ZKFileDevice {
public:
    MicrosoftDiskFileDevice();
    ~MicrosoftDiskFileDevice() override;

    // Null for a refused path. temporary: a new empty file in the temporary folder (path then
    // holds its native path).
    ZKIO::ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved,
                                         FileHandle* owner, ZKKR::ZKAllocator* heap, bool temporary) override;
    ZKIO::ZKFileEnumeratorSPI* GetEnumeratorSPI() override { return &m_enumerator; }
    // 1 when the path lies on an optical-disc file system, 0 for any other, 2 for a refused path.
    zk_int32 GetMediaType(const ZKTX::ZKWString& path, bool usePatch) override;

    // The full native path of path into native; false (native unchanged) when refused.
    bool ToNativePath(const ZKTX::ZKWString& path, ZKTX::ZKWString& native);
    // Creates a new empty file "ZK2XXXXXX" in the temporary folder, atomically and exclusively
    // (a name that exists is never reused), readable and writable by the user only. False when
    // the folder does not take it.
    bool MakeTemporaryPath(ZKTX::ZKWString& path);

    // The native folders behind "title:", "install:" and "temp:". A folder is made absolute and
    // given a trailing "/"; null or empty restores the default.
    void SetTitleFolder(const zk_wchar* folder);
    void SetInstallFolder(const zk_wchar* folder);
    void SetTempFolder(const zk_wchar* folder);
    // The folders in use, with their trailing "/".
    const ZKTX::ZKWString& GetTitleFolder() const;
    const ZKTX::ZKWString& GetInstallFolder() const;
    const ZKTX::ZKWString& GetTempFolder() const;

private:
    void SetFolder(ZKTX::ZKWString& slot, const zk_wchar* folder);

    MicrosoftDiskFileEnumeratorSPI m_enumerator;
    ZKTX::ZKWString m_titleFolder;       // empty: the program's folder
    ZKTX::ZKWString m_installFolder;     // empty: the program's folder
    ZKTX::ZKWString m_tempFolder;        // empty: the system's temporary folder
    ZKTX::ZKWString m_programFolder;     // found at construction; empty when it can not be read
    ZKTX::ZKWString m_systemTempFolder;  // found at construction
};

// Native form of a wide path for the system calls: its UTF-8 bytes, zero-terminated, in a buffer
// of the maximum path size. False (errno ENAMETOOLONG or EINVAL) when it does not fit or holds a
// character that has no form.
constexpr zk_size_t kNativePathCapacity = 4096;
bool ToSystemPath(const zk_wchar* path, zk_size_t length, char (&out)[kNativePathCapacity]);
// The wide form of a native name or path (UTF-8, zero-terminated) into out; false when the bytes
// are not UTF-8.
bool FromSystemPath(const char* text, ZKTX::ZKWString& out);

// The process's disk device, as the manager makes it at construction and destroys it at its
// teardown (RegisterDiskModule installs them). Create: a new device on the default heap.
// Destroy: panics "Given FileDevice is NULL..." for null, else destroys it and frees it to the
// default heap.
ZKIO::ZKFileDevice* CreateDiskFileDevice();
void DestroyDiskFileDevice(ZKIO::ZKFileDevice* device);

}  // namespace msvc90_windows
}  // namespace ZKIOD
