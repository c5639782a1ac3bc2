/*
 * Turns a BND3 header block into a tree of its entry names and has ZKBinderIndexImage measure or
 * write that tree. BuildTree opens the block through a ZKBinder3Header view and adds the names in
 * record order. ComputeImageSize and WriteImage each build a tree of their own, so measuring and
 * then writing does that work twice. MakeImageFile loads a header file into memory and passes it
 * to WriteImageFile, which opens the output and goes on through WriteImage.
 */
#include "ClassLibrary/IO/Binder/ZKBinder3IndexBuilder.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Header.h"
#include "ClassLibrary/IO/Binder/ZKBinderHeaderCommon.h"
#include "ClassLibrary/IO/Binder/ZKBinderIndexBuilder.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "ClassLibrary/IO/ZKReader.h"

namespace ZKIO {

namespace ZKBinder3IndexBuilderDetail {

// A block of the builder's heap, freed on every path out.
struct HeapBlock {
    ZKKR::ZKAllocator* heap;
    zk_uint8* bytes;
    // Size 0 allocates nothing and leaves bytes null, just as a failed allocation does, so a
    // caller that needs the block has to test bytes.
    HeapBlock(ZKKR::ZKAllocator* h, zk_size_t size)
        : heap(h), bytes(size > 0 ? static_cast<zk_uint8*>(ZKKR::HeapNew(size, 8, h)) : nullptr) {}
    ~HeapBlock() {
        if (bytes != nullptr) ZKKR::HeapDelete(bytes, heap);
    }
    // Two copies would free the same bytes twice.
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
};

}  // namespace ZKBinder3IndexBuilderDetail

ZKBinder3IndexBuilder::ZKBinder3IndexBuilder(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : GetSystemHeapAllocator()) {}

// On false, root may already hold the entries added before the failing one, so the caller has to
// discard it.
bool ZKBinder3IndexBuilder::BuildTree(ZKBinderIndexDirectory& root, const void* header, zk_size_t headerBytes,
                                      bool allowFlagged, const ZKBinder3ConversionOptions* options) const {
    if (header == nullptr) return false;
    // A conversion rewrites the block, so it runs on a copy.
    const bool convert = options != nullptr && options->mode != 0;
    // Declared before the view so that it is destroyed after it: the view points into these bytes.
    // Without a conversion the size is 0 and no memory is taken.
    ZKBinder3IndexBuilderDetail::HeapBlock copy(m_allocator, convert ? headerBytes : 0);
    ZKBinder3Header view;
    zk_int32 opened;
    if (convert) {
        if (copy.bytes == nullptr) return false;
        std::memcpy(copy.bytes, header, headerBytes);
        opened = view.Open(copy.bytes, headerBytes, allowFlagged, options, nullptr);
    } else {
        opened = view.Open(header, headerBytes, allowFlagged, nullptr);
    }
    if (opened != ZKBinder3Header::kSuccess || !view.HasNames()) return false;
    const zk_uint32 count = view.GetEntryCount();
    const bool wide = view.GetNameEncoding() != 0;
    ZKTX::ZKWString name(m_allocator);
    for (zk_uint32 i = 0; i < count; ++i) {
        ZKBinder3Entry entry;
        if (view.GetEntryByIndex(i, &entry) != ZKBinder3Header::kSuccess) return false;
        name.clear();
        if (wide) {
            // Open has checked that each name is terminated inside the block, which lets this loop
            // run without a bound. Loading byte pairs suits odd addresses and either machine byte
            // order: 41 00 5C 00 00 00 gives "A\".
            for (const zk_uint8* p = entry.GetWideName(); ZKUT::LoadLittleEndian16(p) != 0; p += 2)
                name.push_back(static_cast<zk_wchar>(ZKUT::LoadLittleEndian16(p)));
        } else {
            // The index holds UTF-16 names, so 8-bit ones are converted from Shift-JIS first.
            name.appendConverted(entry.GetNarrowName(), -1, ZKTX::CS_SHIFT_JIS);
        }
        // The number stored with the name is the record's position, the same one GetEntryByIndex
        // takes.
        root.AddEntry(name.c_str(), name.size(), i);
    }
    return true;
}

bool ZKBinder3IndexBuilder::ComputeImageSize(zk_uint32& size, const void* header, zk_size_t headerBytes,
                                             bool allowFlagged, const ZKBinder3ConversionOptions* options) const {
    ZKBinderIndexDirectory root(m_allocator);
    // When the tree cannot be built, size keeps the caller's value.
    return BuildTree(root, header, headerBytes, allowFlagged, options) &&
           ZKBinderIndexImage::ComputeImageSize(root, ZKBinderIndexForm::kBinder3, size);
}

bool ZKBinder3IndexBuilder::WriteImage(ZKSeekableOutputStream* stream, const void* header, zk_size_t headerBytes,
                                       bool allowFlagged, zk_int32 byteOrder,
                                       const ZKBinder3ConversionOptions* options) const {
    ZKBinderIndexDirectory root(m_allocator);
    // A refused header fails before anything is written to the stream.
    return BuildTree(root, header, headerBytes, allowFlagged, options) &&
           ZKBinderIndexImage::WriteImage(stream, root, ZKBinderIndexForm::kBinder3, byteOrder);
}

bool ZKBinder3IndexBuilder::WriteImageFile(const zk_wchar* path, const void* header, zk_size_t headerBytes,
                                           bool allowFlagged, zk_int32 byteOrder,
                                           const ZKBinder3ConversionOptions* options) const {
    FileHandle handle(path, m_allocator);
    ZKFileOutputStream stream;
    // The output is opened before the header is examined, so a false result can come after the
    // file was created or overwritten.
    if (!stream.Open(&handle, false, false, false)) return false;
    const bool written = WriteImage(&stream, header, headerBytes, allowFlagged, byteOrder, options);
    stream.Close();
    return written;
}

bool ZKBinder3IndexBuilder::MakeImageFile(const zk_wchar* imagePath, const zk_wchar* headerPath,
                                          const ZKBinder3ConversionOptions* options) const {
    FileHandle handle(headerPath, m_allocator);
    ZKFileInputStream stream;
    if (!stream.Open(&handle, false)) return false;
    // This call leaves the stream at 0, so the read below starts at the header's first byte.
    const zk_uint32 length = ZKBinder3Header::GetBinder3HeaderSize(&stream);
    // The size is the file's word: one past the file's end is refused before a block is asked for.
    if (length == 0 || length > handle.GetSize()) return false;
    ZKBinder3IndexBuilderDetail::HeapBlock block(m_allocator, length);
    if (block.bytes == nullptr || !ZKBinderHeaderCommon::ReadExactly(stream, block.bytes, length)) return false;
    stream.Close();
    return WriteImageFile(imagePath, block.bytes, length, false, kLittleEndian, options);
}

}  // namespace ZKIO
