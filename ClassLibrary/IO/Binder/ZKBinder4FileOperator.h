// The file operator of one path on a mounted BND4 binder, and the binder's directory listing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Entry.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "ClassLibrary/IO/Binder/ZKReadOnlyEntryOperator.h"
#include "ClassLibrary/IO/ZKFileOperator.h"

class FileHandle;

namespace ZKIO {

class ZKBinder4Header;
class ZKBinder4DataReaderBase;
class ZKBinder4FileDevice;

// Read-only access to one entry of a BND4 binder. The entry is found lazily through the device's
// header view the first time a query needs it (Resolve), and the chain of readers its flags ask
// for (digest, cipher, inflater) is put together then; later queries cost nothing until Open or a
// retarget starts over. Reads run on the caller's thread through the base reader; asynchronous
// reads are queued on the device's data-read task manager. The operator holds a reference on its
// device for its whole life, so a reference-counted device outlives it. No lock: one thread at a
// time per operator.
class ZKBinder4FileOperator : public ZKReadOnlyEntryOperator {
public:
    enum State : zk_uint32 {
        kResolved = 0x001,
        kAsynchronous = 0x002,
        kIsDirectory = 0x020,
        kExists = 0x040,
        kOpen = 0x080,
        kDigestMatched = 0x100,
    };

    // No header and no base reader: nothing exists.
    ZKBinder4FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap);
    // Over a memory block holding the binder's data (offsets count from its start).
    ZKBinder4FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap,
                          const ZKBinder4Header* header, const void* key, zk_uint32 keySize, const void* block,
                          zk_uint32 blockSize);
    // Over the data file's path, which the operator opens for itself.
    ZKBinder4FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap,
                          const ZKBinder4Header* header, const void* key, zk_uint32 keySize, const zk_wchar* dataPath);
    // Over an open data file handle, shared with others (the reader clones its operators).
    ZKBinder4FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap,
                          const ZKBinder4Header* header, const void* key, zk_uint32 keySize, const FileHandle* data);
    ~ZKBinder4FileOperator() override;

    using ZKFileOperator::SetPath;
    using ZKReadOnlyEntryOperator::Rename;
    bool CopyFrom(const ZKFileOperator& other) override;
    bool Reset() override;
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
    // Write (0x02) and append (0x04) give -15; a missing path -4, a directory -1.
    bool Open(zk_uint32 mode) override;
    bool Close() override;
    // Clamped to the entry by the reader chain; the clamp flag is not used.
    bool Seek(bool clamp, zk_int64 offset, zk_int32 origin) override;
    zk_uint64 GetPosition() override;
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    zk_uint32 GetReadAlignment() override;
    zk_uint32 GetWriteAlignment() override;
    bool ReadAsync(void* buffer, zk_uint32 size) override;
    bool GetAsyncResult(zk_uint32* pending, zk_uint32* transferred) override;
    zk_uint32 GetOpenMode() override;
    bool Exists() override;
    // Whether the entry's digest matched its bytes (false for an entry without a digest).
    bool Probe() override;
    bool Rename(const char* newName) override;

    // Its own operations.
    virtual bool CopyState(const ZKBinder4FileOperator& other);
    virtual bool Retarget(const ZKTX::ZKWString& path, bool option, bool cache);
    virtual bool Retarget(const ZKTX::ZKStdWString& path, bool option, bool cache);
    virtual bool Retarget(const std::u16string& path, bool option, bool cache);
    virtual bool RetargetOptions(bool option, bool cache);

    // Runs the look-up once per target.
    void Resolve();
    // Unlinks and destroys the extra readers when the chain is ready.
    void CloseReaders();
    // The size a reader of the decoded bytes sees (see the source for enciphered entries).
    zk_uint64 GetLogicalSize() const;

    zk_uint32 GetState() const { return m_state; }
    const void* GetKey() const { return m_key; }
    zk_uint32 GetKeySize() const { return m_keySize; }
    const ZKBinder4Entry& GetEntry() const { return m_entry; }
    const ZKTX::ZKWString& GetDevicePart() const { return m_devicePart; }
    const ZKTX::ZKWString& GetEntryPath() const { return m_entryPath; }

private:
    // Every form: the fields, the device reference; no base reader yet.
    ZKBinder4FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap,
                          const ZKBinder4Header* header, const void* key, zk_uint32 keySize);
    // Error -2 (not supported); false.
    bool Unsupported();
    void InitFields(const ZKBinder4Header* header, const void* key, zk_uint32 keySize);
    // After a rebinding: back to unresolved, so the next query looks the new path up. True.
    bool Unresolve(bool rebound);
    // Frees the base reader; the base stays null when allocation failed.
    void DestroyBaseReader();
    // The reader whose source the operator's bytes come from (the first terminal one, else the last).
    ZKBinder4DataReaderBase* ServingReader() const;
    // Whether reads stop at the logical size before the chain's own end (enciphered, uncompressed).
    bool HidesPadding() const;
    // A compressed entry read inflated: its reads end at its uncompressed size.
    bool InflatesToItsSize() const;
    // The size the chain's positions are bounded by in the current open mode.
    zk_uint64 VisibleSize() const;

    zk_uint32 m_state;
    zk_uint32 m_openMode;
    ZKBinder4DataReaderBase* m_baseReader;
    ZKBinder4DataReaderBase* m_digestReader;
    ZKBinder4DataReaderBase* m_cipherReader;
    ZKBinder4DataReaderBase* m_decompressionReader;
    const ZKBinder4Header* m_header;
    ZKBinder4Entry m_entry;
    bool m_chainReady;
    const void* m_key;
    zk_uint32 m_keySize;
    ZKTX::ZKWString m_devicePart;
    ZKTX::ZKWString m_entryPath;
};

}  // namespace ZKIO

namespace ZKIOD {

// Lists one directory of a BND4 binder through its path index: files first, then subdirectories
// with a trailing "\". A binder without names, or without a built index, lists nothing. The search
// handle is a cell holding the index's listing cursor, which Close frees.
class ZKBinder4FileEnumeratorSPI : public ZKIO::ZKFileEnumeratorSPI {
public:
    explicit ZKBinder4FileEnumeratorSPI(const ZKIO::ZKBinder4Header* header) : m_header(header) {}
    bool FindFirst(const zk_wchar* folder, ZKIO::ZKFileSearch& search, ZKTX::ZKWString& name) override;
    void Close(ZKIO::ZKFileSearch search) override;
    bool FindNext(ZKIO::ZKFileSearch search, ZKTX::ZKWString& name) override;

private:
    const ZKIO::ZKBinder4Header* m_header;
};

}  // namespace ZKIOD
