// The encrypted archive device: a mounted archive of a deciphered header and a data file, whose
// operators read entries found by name hash, as stored.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/EncryptedArchive/Bhd5HeaderView.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"

namespace ZKEBL {

// Why a mount failed, so the caller can say so.
enum class MountResult {
    Mounted,
    BadArguments,
    NoHeaderFile,       // the header file cannot be opened
    NoMemory,
    NoDataFile,         // the data file cannot be opened
    HeaderUnreadable,   // the header file is empty, too large or cannot be read in full
    HeaderNotDeciphered,  // the key file is missing or unusable, or the header's length does not fit it
    HeaderMalformed,    // the deciphered header fails its checks (a wrong key, or a damaged header)
    EntryOutsideData,   // an entry of the header reaches past the end of the data file
    MountRefused,       // the file system refused the mount
};
// One mounted archive. Keeps the whole deciphered header (checked once at load, read without a
// lock afterwards) and one stream on the data file through which every entry is read: ReadAt holds
// the device's mutex from the position check to the end of the read, so concurrent readers never
// separate a seek from its read, and a reader going through an entry front to back seeks once.
// Operators are created for any path; a path naming no entry gives a missing operator. The
// manager owns the mounted device, and each operator holds a reference on it.
class ZKEncryptedBinderLightFileDevice : public ZKIO::ZKFileDevice {
public:
    // allocator: where the device lives, the header is kept and (by default) operators are made.
    explicit ZKEncryptedBinderLightFileDevice(ZKKR::ZKAllocator* allocator);
    // Closes the data stream and handle and frees the header.
    ~ZKEncryptedBinderLightFileDevice() override;

    // A ZKEncryptedBinderLightFileOperator for the entry the path names (a missing one when it
    // names none), on heap or, when null, on the device's allocator. Null only when that heap is
    // exhausted. The unresolved text and the temporary flag are not looked at.
    ZKIO::ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved, FileHandle* owner,
                                         ZKKR::ZKAllocator* heap, bool temporary) override;
    // An archive cannot be listed: null.
    ZKIO::ZKFileEnumeratorSPI* GetEnumeratorSPI() override;
    // The media type of the data file, whatever the path.
    zk_int32 GetMediaType(const ZKTX::ZKWString& path, bool usePatch) override;
    bool IsEncryptedArchive() override;

    // Binds the data-file handle to the path and opens the data stream on it.
    bool OpenData(const zk_wchar* dataPath);
    // Reads the whole header from the stream, deciphers it with the key file's RSA public key and
    // keeps it when it passes the checks (Bhd5HeaderView::Check, and, when the data file is open,
    // CheckEntryData against its size). False, keeping nothing, when the stream cannot be read in
    // full, deciphering fails, or a check fails.
    bool LoadHeader(ZKIO::ZKSeekableInputStream& header, const char* keyPath);
    // Keeps a copy of header bytes that are already deciphered, after the same check. For tests
    // and tools that have no key pair at hand.
    bool LoadDecipheredHeader(const void* bytes, zk_uint32 size);
    // Reads size bytes at the data file's absolute offset under the device's mutex; the count read,
    // or -1 when the stream could not be moved there (or the offset is 2^63 or more). error
    // receives the stream's error.
    zk_int32 ReadAt(zk_uint64 offset, void* buffer, zk_uint32 size, zk_int32& error);
    // The entry the path names (see HashEntryName), or null.
    const zk_uint8* FindEntry(const zk_wchar* path) const;

    const Bhd5HeaderView& GetHeader() const { return m_view; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    FileHandle& GetDataHandle() { return m_dataHandle; }
    // The last check LoadHeader or LoadDecipheredHeader made of a deciphered header.
    Bhd5HeaderCheck GetLastHeaderCheck() const { return m_lastCheck; }
    // The step at which the last LoadHeader failed (Mounted when it did not).
    MountResult GetLastHeaderFailure() const { return m_headerFailure; }

private:
    // Checks the deciphered bytes in buffer (from the device's allocator); keeps them when sound,
    // frees them otherwise.
    bool TakeHeader(zk_uint8* buffer, zk_uint32 size);

    ZKKR::ZKAllocator* m_allocator;
    FileHandle m_dataHandle;
    ZKIO::ZKFileInputStream m_dataStream;
    zk_uint8* m_header;  // owned, on m_allocator
    Bhd5HeaderView m_view;
    Bhd5HeaderCheck m_lastCheck;
    MountResult m_headerFailure = MountResult::Mounted;
};

// A short text for the result ("the data file cannot be opened").
const char* MountResultText(MountResult result);

// Opens the header and data files, deciphers and checks the header with the key file (an 8-bit
// path), creates the device on the allocator (null: the system heap) and mounts it under the name,
// owned by the file-device manager. False, with nothing mounted or left allocated, on any failure;
// result (when given) says which step failed.
bool MountEncryptedBinderLight(const zk_wchar* mountName, const zk_wchar* headerPath, const zk_wchar* dataPath,
                               ZKKR::ZKAllocator* allocator, const char* keyPath, MountResult* result = nullptr);
// Removes the mount; the device goes when its last operator does. Answers what
// ZKIO::UnmountFileDevice answers (null for an owned device).
ZKIO::ZKFileDevice* UnmountEncryptedBinderLight(const zk_wchar* mountName);

}  // namespace ZKEBL
