// Builds path index images: the in-memory tree of names, the image writer (BND4 and BND3 forms)
// and the builder that takes the names of a BND4 header.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {

class ZKSeekableOutputStream;

struct ZKBinderIndexFile {
    ZKTX::ZKWString name;
    zk_uint32 entryIndex;
};

// A directory of the build tree: its name, its path ("\a\b"; empty for the root), its files and
// its subdirectories in insertion order. Strings and vectors live on the tree's allocator.
// Duplicate file names are kept; directory names that differ only in case merge, keeping the
// first spelling.
struct ZKBinderIndexDirectory {
    explicit ZKBinderIndexDirectory(ZKKR::ZKAllocator* allocator);

    // Adds the entry at path ("\"-separated; runs of "\" count as one) under this directory.
    void AddEntry(const zk_wchar* path, zk_size_t length, zk_uint32 entryIndex);

    ZKKR::ZKAllocator* allocator;
    ZKTX::ZKWString name;
    ZKTX::ZKWString path;
    std::vector<ZKBinderIndexFile, ZKStdAllocator<ZKBinderIndexFile>> files;
    std::vector<ZKBinderIndexDirectory, ZKStdAllocator<ZKBinderIndexDirectory>> subdirectories;
};

// The two image forms: BND4 images store names as 8-bit text (encoding 3), BND3 images as UTF-16.
enum class ZKBinderIndexForm { kBinder4, kBinder3 };

// Lays a tree out as an index image: 20-byte header, directory nodes (28 bytes) each followed by
// its file nodes (16 bytes) and then its subdirectories' subtrees, then the string area.
namespace ZKBinderIndexImage {
// The exact image size; false when a file has an empty name, or (BND4 form) when a name has no
// exact 8-bit form in encoding 3.
bool ComputeImageSize(const ZKBinderIndexDirectory& root, ZKBinderIndexForm form, zk_uint32& size);
// Writes the image at the stream's position 0 (the stream must be seekable and positioned there)
// in the byte order (ZKByteOrder; every caller passes little-endian). False for the trees
// ComputeImageSize refuses, or when the stream refuses a write; the stream is then incomplete.
bool WriteImage(ZKSeekableOutputStream* stream, const ZKBinderIndexDirectory& root, ZKBinderIndexForm form,
                zk_int32 byteOrder);
}  // namespace ZKBinderIndexImage

// Builds the index image of a BND4 header block. The header is opened with the view's checks, so
// a block the view refuses builds nothing.
class ZKBinder4IndexBuilder {
public:
    // allocator: where the tree lives; null means the system heap.
    explicit ZKBinder4IndexBuilder(ZKKR::ZKAllocator* allocator);

    // Fills root with the names of the header; false when the header cannot be opened, has no
    // names, or an entry cannot be fetched.
    bool BuildTree(ZKBinderIndexDirectory& root, const void* header, zk_size_t headerBytes, bool allowFlagged) const;
    bool ComputeImageSize(zk_uint32& size, const void* header, zk_size_t headerBytes, bool allowFlagged) const;
    bool WriteImage(ZKSeekableOutputStream* stream, const void* header, zk_size_t headerBytes, bool allowFlagged,
                    zk_int32 byteOrder) const;
    // The same into the file at path (created or overwritten through the file-device manager).
    bool WriteImageFile(const zk_wchar* path, const void* header, zk_size_t headerBytes, bool allowFlagged,
                        zk_int32 byteOrder) const;
    // Reads the header file (its length from the low word of the header-size field) into a block
    // of the builder's allocator and writes its image file, little-endian, flagged headers refused.
    // False when the file cannot be opened, the length is 0, memory runs out or a read is short.
    bool MakeImageFile(const zk_wchar* imagePath, const zk_wchar* headerPath) const;

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
};

}  // namespace ZKIO
