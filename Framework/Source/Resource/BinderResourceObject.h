// Single entries of a BND4 binder as resources of their own. The binder's header is read once
// into a header resource; each entry resource waits for it, looks its entry up in the header's
// index and reads only the entry's byte range of the binder file, inflating a deflated entry.
//
// Contract: main thread only; every completion arrives from the file loading service's tick. A
// header object reads the first 1536 bytes of its file and, when the header states a larger
// size, the full header once more. An entry holds one reference of its header for its life and
// one use of it while it waits. Failures show only as load state 3 with the dependencies-released
// flag set; nothing is logged.
#pragma once

#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileOperation.h"
#include "Framework/Source/Resource/ResourceObject.h"

// What the bytes read from the start of a binder file say about its header.
enum BinderHeaderProbeResult : zk_int32 {
    kBinderHeaderInvalid = 0,    // not a binder header this reader takes, or a truncated one
    kBinderHeaderNeedsMore = 1,  // a valid start; the header is longer than the bytes read
    kBinderHeaderComplete = 2,   // the header lies within the bytes read (the full check follows)
};

// Where an entry's bytes lie in the binder file, in the widths the read requests take.
struct BinderEntryLocation {
    zk_uint32 dataOffset = 0;
    zk_uint32 storedSize = 0;
    bool compressed = false;
    zk_uint32 uncompressedSize = 0;  // valid when compressed
};

enum BinderEntryLookup : zk_int32 {
    kBinderEntryFound = 0,
    kBinderEntryMissing = 1,     // no such name or index
    kBinderEntryOutOfRange = 2,  // offset or a size does not fit a read request (above INT32_MAX)
};

// One binder file's header: its path is also its name. Keeps the header block and the parsed index
// while loaded; GetMemorySize of kind 0 is the block's size.
class BinderHeaderResourceObject : public ResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(BinderHeaderResourceObject)
    typedef TFileReadOperationCb<BinderHeaderResourceObject, void*> ReadOperation;

    static constexpr zk_int32 kInitialReadSize = 1536;
    // Bytes a first read must hold: the fixed header up to and including the header-size field.
    static constexpr zk_int32 kMinimumProbeSize =
        static_cast<zk_int32>(ZKIO::ZKBinder4Layout::kHeaderSizeOffset + 8);

    // The path is copied onto the string heap; allocator holds the header block.
    BinderHeaderResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~BinderHeaderResourceObject() override;

    void ReleaseData() override { ClearHeader(); }
    const zk_wchar* GetPath() const override { return m_path; }
    zk_uint32 GetMemorySize(zk_int32 kind) const override;
    void OnUnregistered() override;
    void DoLoad() override { StartHeaderRead(); }
    void DoUnload() override { ClearHeader(); }
    void ApplyPriority() override;

    // The first stage of reading a header, over the size bytes of a read that asked for requested
    // bytes from the start of the file: the magic and flag bytes, then the header size (the 64-bit
    // field at 0x28). Invalid for fewer than 0x30 bytes, a bad start, a header size of 0 or above
    // INT32_MAX, or a header larger than the bytes read although the read asked for all of it
    // (the file is shorter than its header). Otherwise headerSize receives the size.
    static BinderHeaderProbeResult ProbeHeader(const void* data, zk_size_t size, zk_int32 requested,
                                               zk_int32* headerSize);

    // Reads read-size bytes from the start of the file (the whole file once a first read of 1536
    // bytes has found the file shorter); the read replaces any pending one. A read the service
    // does not take fails the load, so that waiting entries do not wait for ever.
    void StartHeaderRead();
    // Waiting entries fail, the block is freed, the pending read cancelled, the index unusable.
    void ClearHeader();

    const ZKIO::ZKBinder4Header& GetIndex() const { return m_index; }
    bool IsParsed() const { return m_parsed; }
    zk_int32 GetReadSize() const { return m_readSize; }
    zk_uint32 GetReadFlags() const { return m_readFlags; }
    void SetReadFlags(zk_uint32 flags) { m_readFlags = flags; }
    ReadOperation* GetReadOperation() const { return m_readOperation; }
    const Memory& GetHeaderBlock() const { return m_headerBlock; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    void OnHeaderRead(void* data, zk_uint64 size, void* user);
    void ParseHeader(const void* data, zk_size_t size);
    void FailLoad();
    void CancelReadOperation();

    zk_int32 m_readSize;
    ReadOperation* m_readOperation;
    zk_wchar* m_path;
    ZKKR::ZKAllocator* m_allocator;
    Memory m_headerBlock;
    bool m_parsed;
    ZKIO::ZKBinder4Header m_index;
    zk_uint32 m_readFlags;
    bool m_readWhole;  // the first read found less than 1536 bytes: the whole file is read
};

// One entry of a binder, by name (entry index -1) or by record index. Named "<header>##<entry>"
// or "<header>##<index>". Derived classes take the entry's bytes in OnFileRead.
class BinderResourceObject : public ResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(BinderResourceObject)
    typedef TFileReadOperationCb<BinderResourceObject, void*> ReadOperation;

    static constexpr const char* kInflateParameter = "algorithm=deflate;level=1";

    // Takes one reference of the header; the entry name is copied onto the string heap. The
    // allocator holds the inflating stream (and the entry's bytes in derived classes).
    BinderResourceObject(BinderHeaderResourceObject* header, const zk_wchar* entryName, zk_int32 entryIndex,
                         ZKKR::ZKAllocator* allocator);
    ~BinderResourceObject() override;

    // Abort, then the header reference goes.
    void ReleaseData() override;
    void DoLoad() override;
    void DoUnload() override { Abort(); }
    void OnDependencyReleased(ResourceObject* owner, bool reloading) override;
    void ApplyPriority() override;

    // The entry's bytes, valid during the call: AcceptData decides loaded or failed, then the
    // usage is updated.
    virtual void OnFileRead(void* data, zk_uint32 size);
    virtual bool AcceptData(void* data, zk_uint32 size) {
        (void)data;
        (void)size;
        return true;
    }

    // The look-up LocateEntry makes, over any index: by name when entryIndex is -1, else by index.
    static BinderEntryLookup FindEntry(const ZKIO::ZKBinder4Header& index, const zk_wchar* entryName,
                                       zk_int32 entryIndex, BinderEntryLocation& location);
    // Asks the header's index for the entry and records where it lies; false when the index lacks
    // it or its range does not fit a read request.
    bool LocateEntry();
    // Reads the located range of the binder file.
    void StartEntryRead();
    // Stops waiting: leaves the header's dependency list, lets the header go, cancels the read.
    void Abort();

    BinderHeaderResourceObject* GetHeader() const { return m_header; }
    const ResourceObjectRef& GetHeaderHolder() const { return m_headerHolder; }
    const zk_wchar* GetEntryName() const { return m_entryName; }
    zk_int32 GetEntryIndex() const { return m_entryIndex; }
    zk_uint32 GetReadFlags() const { return m_readFlags; }
    void SetReadFlags(zk_uint32 flags) { m_readFlags = flags; }
    ReadOperation* GetReadOperation() const { return m_readOperation; }
    bool IsReadFinished() const { return m_readFinished; }
    const BinderEntryLocation& GetLocation() const { return m_location; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

protected:
    void FailLoad();

private:
    // For a header state that has finished loading: the holder lets the header go when letGo is
    // set, then, loaded, the entry is looked up and read; failed, the entry fails. False, and
    // nothing done, for a header that has not finished.
    bool FollowFinishedHeader(ResourceLoadState state, bool letGo);
    // Looks the entry up in the header's index and reads it, or fails when it is not there.
    void ReadLocatedEntry();
    void OnEntryRead(void* data, zk_uint64 size, void* user);
    // Inflates the stored bytes to exactly the recorded size and hands them on; false when the
    // stream cannot be made or yields another length.
    bool InflateAndDeliver(const void* data, zk_uint32 size);
    void CancelReadOperation();
    void ReleaseHeader();

    ZKKR::ZKAllocator* m_allocator;
    ResourceObjectRef m_headerHolder;
    BinderHeaderResourceObject* m_header;
    ReadOperation* m_readOperation;
    zk_int32 m_entryIndex;
    zk_wchar* m_entryName;
    zk_uint32 m_readFlags;
    bool m_readFinished;
    BinderEntryLocation m_location;
};

// An entry whose bytes are kept in a block (alignment 16) on the entry's allocator.
class BinderMemoryResourceObject : public BinderResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(BinderMemoryResourceObject)

    BinderMemoryResourceObject(BinderHeaderResourceObject* header, const zk_wchar* entryName,
                               zk_int32 entryIndex, ZKKR::ZKAllocator* allocator);

    void ReleaseData() override;
    void DoUnload() override;
    // Copies the bytes, then as the base; a copy that cannot be allocated fails the load.
    void OnFileRead(void* data, zk_uint32 size) override;

    const Memory& GetMemory() const { return m_memory; }
    // A pointer the creator keeps with the entry (the resource manager's getter stores its
    // caller's); never read here.
    void SetUserData(void* userData) { m_userData = userData; }
    void* GetUserData() const { return m_userData; }

private:
    Memory m_memory;
    void* m_userData = nullptr;
};
