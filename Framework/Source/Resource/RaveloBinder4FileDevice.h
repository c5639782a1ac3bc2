// The file device of a split binder whose header the game read as a resource: a BND4 device over a
// header block it owns and the data file beside it, reached through a file handle and stream it
// owns once the caller hands them over (or opened by the device itself when the caller had none).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/Binder/ZKBinder4FileDevice.h"

class FileHandle;
namespace ZKIO {
class ZKFileInputStream;
}
namespace ZKKR {
class ZKAllocator;
}

// What the device owns: the header block, the data handle and the data stream. Kept in a base
// that is built before the BND4 device and destroyed after it, so the device's worker thread has
// been joined, its operator creater deleted and its header view closed before any of these go.
class RaveloBinder4FileDeviceParts {
public:
    RaveloBinder4FileDeviceParts(void* headerBlock, zk_size_t headerSize, FileHandle* dataHandle,
                                 ZKIO::ZKFileInputStream* dataStream);
    // Closes and destroys the stream, then the handle; frees the header block.
    ~RaveloBinder4FileDeviceParts();
    RaveloBinder4FileDeviceParts(const RaveloBinder4FileDeviceParts&) = delete;
    RaveloBinder4FileDeviceParts& operator=(const RaveloBinder4FileDeviceParts&) = delete;

    const void* GetHeaderBlock() const { return m_headerBlock; }
    zk_size_t GetHeaderBlockSize() const { return m_headerSize; }
    FileHandle* GetDataHandle() const { return m_dataHandle; }
    ZKIO::ZKFileInputStream* GetDataStream() const { return m_dataStream; }

protected:
    void* m_headerBlock;
    zk_size_t m_headerSize;
    FileHandle* m_dataHandle;
    ZKIO::ZKFileInputStream* m_dataStream;
};

// Built with the settings every mount resource uses: its heap, an entry index and the data file
// kept open (option flags 3), no key. File look-ups are the BND4 device's. Takes over the header
// block and the handle and stream (each on a heap; the handle and stream may be null, and are
// given together or not at all); without a handle the device opens the data path itself. Costs
// the BND4 device and its worker thread.
class RaveloBinder4FileDevice : private RaveloBinder4FileDeviceParts, public ZKIO::ZKBinder4FileDevice {
public:
    // The option flags of every device of this class: index and kept-open data.
    static constexpr zk_uint8 kOptionFlags = 3;

    RaveloBinder4FileDevice(void* headerBlock, zk_size_t headerSize, const zk_wchar* dataPath, FileHandle* dataHandle,
                            ZKIO::ZKFileInputStream* dataStream, ZKKR::ZKAllocator* heap);
    ~RaveloBinder4FileDevice() override;

    // Copies header bytes into a block of heap (16-byte aligned) and builds a device over the
    // copy and the data path, taking the handle and stream over when both are given. Null when
    // there are no header bytes or the heap cannot give the block or the device; the handle and
    // stream are closed and destroyed then, so they are never the caller's after the call.
    static RaveloBinder4FileDevice* Create(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                           FileHandle* dataHandle, ZKIO::ZKFileInputStream* dataStream,
                                           ZKKR::ZKAllocator* heap);

    using RaveloBinder4FileDeviceParts::GetDataHandle;
    using RaveloBinder4FileDeviceParts::GetDataStream;
    using RaveloBinder4FileDeviceParts::GetHeaderBlock;
    using RaveloBinder4FileDeviceParts::GetHeaderBlockSize;
    // Opens path for reading as the mount resources open data and header files: a handle and a
    // file stream over it, both on heap. True with both set when the stream reports open; false
    // with both null (and nothing left open) otherwise.
    static bool OpenFile(const zk_wchar* path, ZKKR::ZKAllocator* heap, FileHandle*& handle,
                         ZKIO::ZKFileInputStream*& stream);
    // Closes and destroys a stream and a handle made by OpenFile (either may be null).
    static void CloseFile(FileHandle* handle, ZKIO::ZKFileInputStream* stream);

    // Whether the header block parsed as a BND4 header (a device over a refused one serves nothing).
    bool IsServable() const { return GetHeader().GetBlockSize() != 0; }
};
