// The read-only file operator of one encrypted-archive entry.
#pragma once

#include "ClassLibrary/IO/ZKFileOperator.h"

namespace ZKEBL {

class ZKEncryptedBinderLightFileDevice;

// Reads one entry's bytes as stored in the data file (still enciphered; the companion object
// deciphers them) through the device's ReadAt. A missing operator (the path named no entry)
// answers false to its existence tests and fails its operations (open -4; close, seek and read
// -5). Seeks clamp to [0, size]. Operations an archive cannot support (writing, truncating,
// deleting, renaming, listing, asynchronous transfers, alignments, limits) are programming errors
// and panic. Holds a device reference for its whole life. One thread at a time.
class ZKEncryptedBinderLightFileOperator : public ZKIO::ZKFileOperator {
public:
    static constexpr zk_uint64 kMissing = ~static_cast<zk_uint64>(0);

    // dataOffset kMissing makes a missing operator (size 0).
    ZKEncryptedBinderLightFileOperator(const ZKTX::ZKWString& path, ZKEncryptedBinderLightFileDevice* device,
                                       FileHandle* owner, ZKKR::ZKAllocator* heap, zk_uint64 dataOffset,
                                       zk_uint32 size);
    ~ZKEncryptedBinderLightFileOperator() override;

    using ZKIO::ZKFileOperator::Rename;
    using ZKIO::ZKFileOperator::SetPath;

    // What the entry is: a file (unless missing) of its entry's size, never a directory, never
    // writable, opened for reading (mode 1); times are the data file's (zero, not universal, when
    // missing).
    bool IsFile() override;
    bool Exists() override;
    bool IsOpen() override;
    bool IsDirectory() override;
    bool CanWrite() override;
    zk_uint32 GetOpenMode() override;
    zk_uint64 GetSize() override;
    ZKUT::ZKDateTime& GetLastAccessTime(ZKUT::ZKDateTime& time) override;
    ZKUT::ZKDateTime& GetLastWriteTime(ZKUT::ZKDateTime& time) override;

    // Reading. Open puts the position back to 0 (the mode is not looked at); Close only answers.
    // Seek counts origin 2 from the size, 1 from the position and any other value from 0, and
    // clamps to [0, size] whatever clamp says. Read answers -1 with error 0 at or past the end, 0
    // for a size of 0, and panics for a size of 0x80000000 or more.
    bool Open(zk_uint32 mode) override;
    bool Close() override;
    bool Seek(bool clamp, zk_int64 offset, zk_int32 origin) override;
    zk_uint64 GetPosition() override;
    zk_uint32 GetRemainingSize() override;
    bool IsEndOfFile() override;
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    // A second operator on the same heap at the same position, with a device reference of its own.
    ZKIO::ZKFileOperator* Clone() override;

    // What an archive cannot do: each panics.
    // Changing the archive:
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    void Truncate() override;
    bool SetReadOnly(bool readOnly) override;
    bool Delete() override;
    bool Rename(const zk_wchar* newName) override;
    bool Rename(const char* newName) override;
    bool CreateDirectory() override;
    // Asynchronous transfers and their limits:
    bool ReadAsync(void* buffer, zk_uint32 size) override;
    bool WriteAsync(const void* buffer, zk_uint32 size) override;
    bool GetAsyncResult(zk_uint32* pending, zk_uint32* transferred) override;
    zk_uint32 GetReadAlignment() override;
    zk_uint32 GetWriteAlignment() override;
    zk_uint32 GetMaxSize() override;
    // Listing and device queries:
    ZKIO::ZKFileEnumerator& InitEnumerator(ZKIO::ZKFileEnumerator& enumerator) override;
    bool Probe() override;

    bool IsMissing() const { return m_dataOffset == kMissing; }
    zk_uint64 GetDataOffset() const { return m_dataOffset; }

private:
    [[noreturn]] static void Unsupported(int line);
    ZKEncryptedBinderLightFileDevice* Device() const;

    zk_uint64 m_dataOffset;
    zk_uint32 m_size;
    zk_uint32 m_position;
};

}  // namespace ZKEBL
