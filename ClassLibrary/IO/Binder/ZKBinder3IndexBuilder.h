// Builds the path index image of a BND3 header: the BND3 form of the index builder.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {

class ZKSeekableOutputStream;
struct ZKBinderIndexDirectory;
struct ZKBinder3ConversionOptions;

// Builds the index image (UTF-16 names, BND3 image magic, the image size recorded) of a BND3
// header block. The header is opened with the BND3 view's checks and conversion options, so a
// block the view refuses builds nothing; a legacy header is converted on a private copy, never in
// the caller's block. A header without names builds nothing.
class ZKBinder3IndexBuilder {
public:
    // allocator: where the tree and copies live; null means the system heap.
    explicit ZKBinder3IndexBuilder(ZKKR::ZKAllocator* allocator = nullptr);

    bool BuildTree(ZKBinderIndexDirectory& root, const void* header, zk_size_t headerBytes, bool allowFlagged,
                   const ZKBinder3ConversionOptions* options) const;
    bool ComputeImageSize(zk_uint32& size, const void* header, zk_size_t headerBytes, bool allowFlagged,
                          const ZKBinder3ConversionOptions* options) const;
    bool WriteImage(ZKSeekableOutputStream* stream, const void* header, zk_size_t headerBytes, bool allowFlagged,
                    zk_int32 byteOrder, const ZKBinder3ConversionOptions* options) const;
    // The same into the file at path (created or overwritten through the file-device manager).
    bool WriteImageFile(const zk_wchar* path, const void* header, zk_size_t headerBytes, bool allowFlagged,
                        zk_int32 byteOrder, const ZKBinder3ConversionOptions* options) const;
    // Reads the BND3 header file (its header size as GetBinder3HeaderSize tells it) and writes its
    // image file, little-endian, flagged headers refused. False when the file cannot be opened,
    // the size is 0, memory runs out or a read is short.
    bool MakeImageFile(const zk_wchar* imagePath, const zk_wchar* headerPath,
                       const ZKBinder3ConversionOptions* options) const;

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
};

}  // namespace ZKIO
