// The read-only file operator of one path of a mounted BND3 binder.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Entry.h"
#include "ClassLibrary/IO/Binder/ZKBinder3EntryReader.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/Binder/ZKReadOnlyEntryOperator.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKStreamDomainDecorator.h"

namespace ZKIO {

class ZKBinder3Header;

// Resolves its path lazily through the device's header view (8-bit look-ups; a last component
// without "." is a directory), and reads the entry's stored bytes through a window over the
// binder's data and one entry reader that inflates compressed entries. The data source is a memory
// block (the operator reads it through a stream of its own), a data file it opens itself, or a
// copy of a file handle the device keeps open. The operator keeps the read position; positions
// count the bytes reads deliver, so for a compressed entry they are inflated positions bounded by
// its uncompressed size (GetSize), for a plain entry stored positions bounded by its stored size.
// The end-of-file bit is set when a read or an asynchronous result passes that end.
//
// Never writes. Open takes a device reference that Close gives back; the device takes the
// operator's own reference when it creates it and the destructor releases that one, so an owned
// device outlives its open operators. The header view and the device's data (memory block, data
// path, shared handle) must outlive the operator. One thread at a time.
class ZKBinder3FileOperator : public ZKReadOnlyEntryOperator {
public:
    enum State : zk_uint16 {
        kResolutionAttempted = 0x001,
        kEndOfFile = 0x002,
        kOpenedAsynchronous = 0x004,
        kDirectoryName = 0x040,
        kPathExists = 0x080,
        kOpen = 0x100,
    };
    enum SourceKind : zk_uint16 { kSourceNone = 0, kSourceMemory = 1, kSourceFile = 2 };

    // No header and no data source: reads nothing.
    ZKBinder3FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap);
    // The data is the block of the memory stream (read through a stream of the operator's own).
    ZKBinder3FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                          const ZKBinder3Header* header, ZKMemoryInputStream* memory, ZKKR::ZKAllocator* heap);
    // The data is the file at dataPath, which the operator opens for itself.
    ZKBinder3FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                          const ZKBinder3Header* header, const ZKTX::ZKWString& dataPath, ZKKR::ZKAllocator* heap);
    // The data is read through a copy of the shared handle's operators.
    ZKBinder3FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                          const ZKBinder3Header* header, FileHandle* sharedHandle, ZKKR::ZKAllocator* heap);
    ~ZKBinder3FileOperator() override;

    using ZKReadOnlyEntryOperator::Rename;
    using ZKFileOperator::SetPath;

    bool CopyFrom(const ZKFileOperator& other) override;
    bool Reset() override;
    // A second operator of the same entry and data source with a reader of its own and a device
    // reference of its own; open at the same position when this one is open.
    ZKFileOperator* Clone() override;
    ZKFileEnumerator& InitEnumerator(ZKFileEnumerator& enumerator) override;
    bool IsFile() override;
    ZKUT::ZKDateTime& GetLastAccessTime(ZKUT::ZKDateTime& time) override;
    ZKUT::ZKDateTime& GetLastWriteTime(ZKUT::ZKDateTime& time) override;
    zk_uint64 GetSize() override;
    zk_uint32 GetRemainingSize() override;
    bool IsEndOfFile() override;
    bool IsDirectory() override;
    bool IsOpen() override;
    // Write or append modes -15; a missing path -4; a directory name -1. Entries of stored size 0
    // open without a window and read as empty.
    bool Open(zk_uint32 mode) override;
    bool Close() override;
    // Origins 0, 1 and 2 (from GetSize); the result is clamped to [0, GetSize]; any other origin
    // answers false. The clamp flag is not used; the end-of-file bit is not changed.
    bool Seek(bool clamp, zk_int64 offset, zk_int32 origin) override;
    zk_uint64 GetPosition() override;
    // -5 not open; -1 with error 0 at the end of file; 0 for size 0; else the reader's count, the
    // error becoming the window's.
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    // The data source's asynchronous alignment (0 unless opened asynchronously) and granularity.
    zk_uint32 GetReadAlignment() override;
    zk_uint32 GetWriteAlignment() override;
    // From a file, a plain entry's transfer must start on a multiple of 512 bytes of the file.
    bool ReadAsync(void* buffer, zk_uint32 size) override;
    bool GetAsyncResult(zk_uint32* pending, zk_uint32* transferred) override;
    zk_uint32 GetOpenMode() override;
    bool Exists() override;
    bool Probe() override;
    bool Rename(const char* newName) override;

    // The base copy, then state, source kind, position and open mode. True.
    bool CopyState(const ZKBinder3FileOperator& other);
    // Rebind to another path (or options) and start unresolved; true.
    bool Retarget(const ZKTX::ZKWString& path, bool option);
    bool Retarget(const ZKTX::ZKStdWString& path, bool option);
    bool Retarget(const std::u16string& path, bool option);
    bool RetargetOptions(bool option);

    // Resolves the path once: splits off the device part, rewrites the entry path and looks it up.
    bool Resolve();

    zk_uint16 GetState() const { return m_state; }
    zk_uint16 GetSourceKind() const { return m_sourceKind; }
    const ZKBinder3Entry& GetEntry() const { return m_entry; }
    const ZKTX::ZKWString& GetEntryPath() const { return m_entryPath; }
    const ZKTX::ZKWString& GetDevicePart() const { return m_devicePart; }

private:
    void Construct();
    // The end positions count up to: the uncompressed size of a compressed entry, else the stored size.
    zk_uint64 EndPosition() const;
    bool ResolveIfNeeded();
    void ClampPosition(zk_uint64 position);
    void FetchFileAlignment();
    void ReleaseDevice();
    // After a successful rebinding: unresolved, closed state, position and mode cleared. True.
    bool Unresolve(bool rebound);
    void AddDeviceReference();

    zk_uint16 m_state;
    zk_uint16 m_sourceKind;
    zk_uint64 m_position;
    zk_uint32 m_openMode;
    zk_uint8 m_resolved;
    bool m_emptyEntry;  // open without a window: stored size 0
    const ZKBinder3Header* m_header;
    ZKBinder3Entry m_entry;
    ZKBinder3EntryReader m_reader;
    ZKStreamDomainDecorator m_window;
    ZKSeekableInputStream* m_source;
    ZKMemoryInputStream m_memory;  // source kind 1: the operator's own stream over the block
    FileHandle m_dataHandle;
    ZKFileInputStream m_dataStream;
    FileHandle* m_sharedHandle;  // what a clone copies its handle from (kind 2, shared handle)
    ZKTX::ZKWString m_dataPath;  // what a clone opens (kind 2, own data file)
    ZKTX::ZKWString m_devicePart;
    ZKTX::ZKWString m_entryPath;
    zk_uint64 m_asyncBase;  // position an asynchronous read of a compressed entry started at
    zk_uint32 m_alignment;
    zk_uint32 m_granularity;
};

}  // namespace ZKIO

