#include "ClassLibrary/IO/Binder/ZKBinderIndexBuilder.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"
#include "ClassLibrary/IO/Binder/ZKBinderHeaderCommon.h"
#include "ClassLibrary/IO/Binder/ZKBinderIndex.h"
#include "ClassLibrary/IO/Binder/ZKBinderNameFold.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKEndianOutputStreamWriter.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "ClassLibrary/IO/ZKReader.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/IO/ZKStreamError.h"

namespace ZKIO {

namespace IL = ZKBinderIndexLayout;

ZKBinderIndexDirectory::ZKBinderIndexDirectory(ZKKR::ZKAllocator* heap)
    : allocator(heap),
      name(heap),
      path(heap),
      files(ZKStdAllocator<ZKBinderIndexFile>(heap)),
      subdirectories(ZKStdAllocator<ZKBinderIndexDirectory>(heap)) {}

void ZKBinderIndexDirectory::AddEntry(const zk_wchar* text, zk_size_t length, zk_uint32 entryIndex) {
    // First and second components; runs of "\" count as one, leading and trailing ones make none.
    zk_size_t p = 0;
    while (p < length && text[p] == u'\\') ++p;
    const zk_size_t firstStart = p;
    while (p < length && text[p] != u'\\') ++p;
    const zk_size_t firstLength = p - firstStart;
    while (p < length && text[p] == u'\\') ++p;
    const bool hasSecond = firstLength > 0 && p < length;
    if (!hasSecond) {
        const zk_size_t skip = (length > 0 && text[0] == u'\\') ? 1 : 0;
        ZKBinderIndexFile file{ZKTX::ZKWString(length - skip, text + skip, ZKTX::CS_UTF16, allocator), entryIndex};
        files.push_back(std::move(file));
        return;
    }
    const zk_wchar* component = text + firstStart;
    ZKBinderIndexDirectory* child = nullptr;
    for (ZKBinderIndexDirectory& d : subdirectories) {
        if (d.name.size() != firstLength) continue;
        zk_size_t i = 0;
        while (i < firstLength && ZKBinderNameFold::FoldWide(d.name[i]) == ZKBinderNameFold::FoldWide(component[i])) ++i;
        if (i == firstLength) {
            child = &d;
            break;
        }
    }
    if (child == nullptr) {
        ZKBinderIndexDirectory directory(allocator);
        directory.name.assign(component, firstLength);
        if (!name.empty()) directory.path = path;
        directory.path.push_back(u'\\');
        directory.path.append(component, firstLength);
        subdirectories.push_back(std::move(directory));
        child = &subdirectories.back();
    }
    child->AddEntry(text + p, length - p, entryIndex);
}

namespace ZKBinderIndexImageDetail {

// A name's 8-bit form (encoding 3), as a BND4 image stores it.
ZKTX::ZKString EncodeName(const ZKTX::ZKWString& name, ZKKR::ZKAllocator* allocator) {
    ZKTX::ZKString narrow(allocator);
    if (!name.empty()) narrow.InsertConverted(0, name.c_str(), static_cast<zk_int32>(name.size()), ZKTX::CS_SHIFT_JIS);
    return narrow;
}

// Bytes of a name's slot in the string area. BND4: the 8-bit form and a terminator (the UTF-16
// length plus one for ASCII; longer for double-byte characters, which keeps every name whole).
// BND3: UTF-16 units and a terminator.
zk_uint32 SlotSize(const ZKTX::ZKWString& name, ZKBinderIndexForm form) {
    if (form == ZKBinderIndexForm::kBinder3) return static_cast<zk_uint32>(2 * name.size() + 2);
    return static_cast<zk_uint32>(EncodeName(name, ZKTX::GetStringSystemAllocator()).size() + 1);
}

// A BND4 image keeps a name only when its 8-bit form decodes back to the same text; a name with
// characters the code page lacks (or maps onto others, such as a separator) would otherwise be
// stored cut or changed and could hide the entries of another directory. Such a tree builds no
// image, and the view keeps scanning.
bool NameStorable(const ZKTX::ZKWString& name, ZKBinderIndexForm form) {
    if (form == ZKBinderIndexForm::kBinder3 || name.empty()) return true;
    const ZKTX::ZKString narrow = EncodeName(name, ZKTX::GetStringSystemAllocator());
    ZKTX::ZKWString back(ZKTX::GetStringSystemAllocator());
    if (!narrow.empty()) back.appendConverted(narrow.c_str(), static_cast<zk_int32>(narrow.size()), ZKTX::CS_SHIFT_JIS);
    return back == name;
}

bool TreeStorable(const ZKBinderIndexDirectory& d, ZKBinderIndexForm form) {
    if (!NameStorable(d.name, form)) return false;
    for (const ZKBinderIndexFile& f : d.files)
        if (f.name.empty() || !NameStorable(f.name, form)) return false;
    for (const ZKBinderIndexDirectory& s : d.subdirectories)
        if (!TreeStorable(s, form)) return false;
    return true;
}

bool AddSizes(const ZKBinderIndexDirectory& d, ZKBinderIndexForm form, zk_uint64& size) {
    size += IL::kDirectoryNodeSize + SlotSize(d.name, form);
    for (const ZKBinderIndexFile& f : d.files) {
        if (f.name.empty()) return false;
        size += IL::kFileNodeSize + SlotSize(f.name, form);
    }
    for (const ZKBinderIndexDirectory& s : d.subdirectories)
        if (!AddSizes(s, form, size)) return false;
    return true;
}

struct ImageWriter {
    ZKSeekableOutputStream* stream;
    ZKEndianOutputStreamWriter writer;
    ZKBinderIndexForm form;
    zk_uint32 nodeCursor = 0;
    zk_uint32 stringCursor = 0;
    std::vector<const ZKTX::ZKWString*> names;
    bool ok = true;

    ImageWriter(ZKSeekableOutputStream* s, ZKBinderIndexForm f, zk_int32 order) : stream(s), writer(s, order), form(f) {}

    void Word(zk_uint32 value) {
        if (writer.Write(value) != 4) ok = false;
    }
    void DirectoryNode(const ZKBinderIndexDirectory& d, zk_uint32 node, zk_uint32 nameOffset, zk_uint32 nextSibling) {
        const zk_uint32 f = static_cast<zk_uint32>(d.files.size());
        const zk_uint32 s = static_cast<zk_uint32>(d.subdirectories.size());
        Word(IL::kKindDirectory);
        Word(nameOffset);
        Word(nextSibling);
        Word(f > 0 ? node + IL::kDirectoryNodeSize : 0);
        Word(f);
        Word(s > 0 ? node + IL::kDirectoryNodeSize + IL::kFileNodeSize * f : 0);
        Word(s);
    }
    void Directory(const ZKBinderIndexDirectory& d, bool isNotLast) {
        const zk_uint64 q = stream->GetPosition();
        const zk_uint32 node = nodeCursor;
        const zk_uint32 nameOffset = stringCursor;
        DirectoryNode(d, node, nameOffset, 0);
        names.push_back(&d.name);
        stringCursor += SlotSize(d.name, form);
        nodeCursor += IL::kDirectoryNodeSize;
        const bool hasSubdirectories = !d.subdirectories.empty();
        for (zk_size_t i = 0; i < d.files.size(); ++i) {
            const ZKBinderIndexFile& file = d.files[i];
            if (file.name.empty()) {
                ok = false;
                return;
            }
            const bool last = i + 1 == d.files.size();
            Word(IL::kKindFile);
            Word(stringCursor);
            Word(file.entryIndex);
            Word(!last || hasSubdirectories ? nodeCursor + IL::kFileNodeSize : 0);
            names.push_back(&file.name);
            stringCursor += SlotSize(file.name, form);
            nodeCursor += IL::kFileNodeSize;
        }
        for (zk_size_t i = 0; i < d.subdirectories.size() && ok; ++i)
            Directory(d.subdirectories[i], i + 1 < d.subdirectories.size());
        if (!ok) return;
        const zk_uint64 end = stream->GetPosition();
        if (!stream->Seek(static_cast<zk_int64>(q), kSeekBegin)) {
            ok = false;
            return;
        }
        DirectoryNode(d, node, nameOffset, isNotLast ? nodeCursor : 0);
        if (!stream->Seek(static_cast<zk_int64>(end), kSeekBegin)) ok = false;
    }
    void Name(const ZKTX::ZKWString& name) {
        if (form == ZKBinderIndexForm::kBinder3) {
            if (!name.empty() && writer.Write(name.c_str(), static_cast<zk_uint32>(name.size())) != 2 * name.size())
                ok = false;
            if (writer.Write(zk_wchar(0)) != 2) ok = false;
            return;
        }
        const ZKTX::ZKString narrow = EncodeName(name, ZKTX::GetStringSystemAllocator());
        const zk_uint32 bytes = static_cast<zk_uint32>(narrow.size() + 1);
        if (stream->Write(narrow.c_str(), bytes) != bytes) ok = false;
    }
    void Header(zk_uint32 nodesOffset, zk_uint32 stringsOffset, zk_uint32 imageSize) {
        Word(form == ZKBinderIndexForm::kBinder3 ? IL::kMagicBinder3 : IL::kMagicBinder4);
        Word(nodesOffset);
        Word(stringsOffset);
        Word(imageSize);
        Word(0);
    }
};

}  // namespace ZKBinderIndexImageDetail

bool ZKBinderIndexImage::ComputeImageSize(const ZKBinderIndexDirectory& root, ZKBinderIndexForm form, zk_uint32& size) {
    zk_uint64 total = IL::kImageHeaderSize;
    if (!ZKBinderIndexImageDetail::TreeStorable(root, form) || !ZKBinderIndexImageDetail::AddSizes(root, form, total) ||
        total > 0xFFFFFFFFu)
        return false;
    size = static_cast<zk_uint32>(total);
    return true;
}

bool ZKBinderIndexImage::WriteImage(ZKSeekableOutputStream* stream, const ZKBinderIndexDirectory& root,
                                    ZKBinderIndexForm form, zk_int32 byteOrder) {
    if (stream == nullptr || stream->GetPosition() != 0 || !ZKBinderIndexImageDetail::TreeStorable(root, form)) return false;
    ZKBinderIndexImageDetail::ImageWriter w(stream, form, byteOrder);
    w.Header(0, 0, 0);
    const zk_uint32 nodesOffset = static_cast<zk_uint32>(stream->GetPosition());
    w.Directory(root, false);
    if (!w.ok) return false;
    const zk_uint32 stringsOffset = static_cast<zk_uint32>(stream->GetPosition());
    for (const ZKTX::ZKWString* name : w.names) w.Name(*name);
    const zk_uint64 end = stream->GetPosition();
    if (!w.ok || !stream->Seek(0, kSeekBegin)) return false;
    w.Header(nodesOffset, stringsOffset, form == ZKBinderIndexForm::kBinder3 ? static_cast<zk_uint32>(end) : 0);
    return w.ok && stream->Seek(static_cast<zk_int64>(end), kSeekBegin);
}

ZKBinder4IndexBuilder::ZKBinder4IndexBuilder(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : GetSystemHeapAllocator()) {}

bool ZKBinder4IndexBuilder::BuildTree(ZKBinderIndexDirectory& root, const void* header, zk_size_t headerBytes,
                                      bool allowFlagged) const {
    ZKBinder4Header view;
    if (view.Open(header, headerBytes, allowFlagged, nullptr) != ZKBinder4Header::kSuccess || !view.HasNames())
        return false;
    const zk_uint32 count = view.GetEntryCount();
    ZKTX::ZKWString name(m_allocator);
    for (zk_uint32 i = 0; i < count; ++i) {
        ZKBinder4Entry entry;
        if (view.GetEntryByIndex(i, &entry) != ZKBinder4Header::kSuccess || !entry.GetNameW(name)) return false;
        root.AddEntry(name.c_str(), name.size(), i);
    }
    view.Close();
    return true;
}

bool ZKBinder4IndexBuilder::ComputeImageSize(zk_uint32& size, const void* header, zk_size_t headerBytes,
                                             bool allowFlagged) const {
    ZKBinderIndexDirectory root(m_allocator);
    return BuildTree(root, header, headerBytes, allowFlagged) &&
           ZKBinderIndexImage::ComputeImageSize(root, ZKBinderIndexForm::kBinder4, size);
}

bool ZKBinder4IndexBuilder::WriteImage(ZKSeekableOutputStream* stream, const void* header, zk_size_t headerBytes,
                                       bool allowFlagged, zk_int32 byteOrder) const {
    ZKBinderIndexDirectory root(m_allocator);
    return BuildTree(root, header, headerBytes, allowFlagged) &&
           ZKBinderIndexImage::WriteImage(stream, root, ZKBinderIndexForm::kBinder4, byteOrder);
}

bool ZKBinder4IndexBuilder::WriteImageFile(const zk_wchar* path, const void* header, zk_size_t headerBytes,
                                           bool allowFlagged, zk_int32 byteOrder) const {
    FileHandle handle(path, m_allocator);
    ZKFileOutputStream stream;
    if (!stream.Open(&handle, false, false, false)) return false;
    const bool written = WriteImage(&stream, header, headerBytes, allowFlagged, byteOrder);
    stream.Close();
    return written;
}

bool ZKBinder4IndexBuilder::MakeImageFile(const zk_wchar* imagePath, const zk_wchar* headerPath) const {
    FileHandle handle(headerPath, m_allocator);
    ZKFileInputStream stream;
    if (!stream.Open(&handle, false)) return false;
    zk_uint8 fixed[ZKBinder4Layout::kHeaderSize];
    if (!ZKBinderHeaderCommon::ReadExactly(stream, fixed, sizeof fixed) || !stream.Seek(0, kSeekBegin)) return false;
    const zk_uint32 length = ZKUT::LoadLittleEndian32(fixed + ZKBinder4Layout::kHeaderSizeOffset);
    // The size is the file's word: one past the file's end is refused before a block is asked for.
    if (length == 0 || length > handle.GetSize()) return false;
    void* block = ZKKR::HeapNew(length, 8, m_allocator);
    if (block == nullptr) return false;
    const bool made = ZKBinderHeaderCommon::ReadExactly(stream, block, length) &&
                      WriteImageFile(imagePath, block, length, false, kLittleEndian);
    ZKKR::HeapDelete(block, m_allocator);
    stream.Close();
    return made;
}

}  // namespace ZKIO
