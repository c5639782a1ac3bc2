#include "ClassLibrary/IO/Binder/ZKBinderIndex.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/ZKBinderNameFold.h"

namespace ZKIO {

using ZKUT::LoadLittleEndian16;
using ZKUT::LoadLittleEndian32;
namespace IL = ZKBinderIndexLayout;

namespace ZKBinderIndexDetail {

// The "\"-separated components of a path, empty ones skipped.
struct PathComponents {
    const zk_wchar* path;
    zk_size_t length;
    zk_size_t position = 0;

    PathComponents(const zk_wchar* text) : path(text), length(0) {
        while (path != nullptr && path[length] != 0) ++length;
    }
    // The next component; false when none is left.
    bool Next(const zk_wchar*& start, zk_size_t& count) {
        while (position < length && path[position] == u'\\') ++position;
        if (position >= length) return false;
        const zk_size_t begin = position;
        while (position < length && path[position] != u'\\') ++position;
        start = path + begin;
        count = position - begin;
        return true;
    }
    zk_size_t Count() const {
        PathComponents copy(*this);
        copy.position = 0;
        zk_size_t n = 0;
        const zk_wchar* s;
        zk_size_t c;
        while (copy.Next(s, c)) ++n;
        return n;
    }
};

// Drops one leading and one trailing "\" of a search name.
inline void TrimOneSeparator(const zk_wchar*& name, zk_size_t& length) {
    if (length > 0 && name[0] == u'\\') ++name, --length;
    if (length > 0 && name[length - 1] == u'\\') --length;
}

}  // namespace ZKBinderIndexDetail

using ZKBinderIndexDetail::PathComponents;

ZKBinderIndex::ZKBinderIndex(const void* image, zk_size_t size)
    : m_image(static_cast<const zk_uint8*>(image)),
      m_nodes(nullptr),
      m_strings(nullptr),
      m_nodesOffset(0),
      m_nodesSize(0),
      m_stringsSize(0),
      m_wideNames(false) {
    if (m_image == nullptr || size < IL::kImageHeaderSize || size > 0xFFFFFFFFu) return;
    const zk_uint32 magic = LoadLittleEndian32(m_image);
    if (magic != IL::kMagicBinder4 && magic != IL::kMagicBinder3) return;
    const zk_uint32 nodes = LoadLittleEndian32(m_image + 4);
    const zk_uint32 strings = LoadLittleEndian32(m_image + 8);
    if (nodes < IL::kImageHeaderSize || strings < nodes || strings > size) return;
    m_wideNames = magic == IL::kMagicBinder3;
    m_nodesOffset = nodes;
    m_nodesSize = strings - nodes;
    m_stringsSize = static_cast<zk_uint32>(size - strings);
    m_nodes = m_image + nodes;
    m_strings = m_image + strings;
}

const zk_uint8* ZKBinderIndex::Node(zk_uint32 node, zk_uint32 size) const {
    if (m_nodes == nullptr || node > m_nodesSize || m_nodesSize - node < size) return nullptr;
    return m_nodes + node;
}

zk_uint32 ZKBinderIndex::GetKind(zk_uint32 node) const {
    const zk_uint8* p = Node(node, 4);
    return p != nullptr ? LoadLittleEndian32(p) : IL::kInvalidHandle;
}

bool ZKBinderIndex::ReadDirectory(zk_uint32 node, ZKBinderIndexDirectoryNode& out) const {
    const zk_uint8* p = Node(node, IL::kDirectoryNodeSize);
    if (p == nullptr || LoadLittleEndian32(p) != IL::kKindDirectory) return false;
    out.kind = IL::kKindDirectory;
    out.nameOffset = LoadLittleEndian32(p + 4);
    out.nextSibling = LoadLittleEndian32(p + 8);
    out.firstFile = LoadLittleEndian32(p + 12);
    out.fileCount = LoadLittleEndian32(p + 16);
    out.firstSubdirectory = LoadLittleEndian32(p + 20);
    out.subdirectoryCount = LoadLittleEndian32(p + 24);
    return true;
}

bool ZKBinderIndex::ReadFile(zk_uint32 node, ZKBinderIndexFileNode& out) const {
    const zk_uint8* p = Node(node, IL::kFileNodeSize);
    if (p == nullptr || LoadLittleEndian32(p) != IL::kKindFile) return false;
    out.kind = IL::kKindFile;
    out.nameOffset = LoadLittleEndian32(p + 4);
    out.entryIndex = LoadLittleEndian32(p + 8);
    out.next = LoadLittleEndian32(p + 12);
    return true;
}

bool ZKBinderIndex::GetName(zk_uint32 nameOffset, ZKTX::ZKWString& name) const {
    if (m_strings == nullptr || nameOffset >= m_stringsSize) return false;
    const zk_uint8* p = m_strings + nameOffset;
    const zk_size_t room = m_stringsSize - nameOffset;
    if (m_wideNames) {
        zk_size_t units = 0;
        while (2 * units + 1 < room && LoadLittleEndian16(p + 2 * units) != 0) ++units;
        if (2 * units + 1 >= room) return false;
        for (zk_size_t i = 0; i < units; ++i) name.push_back(static_cast<zk_wchar>(LoadLittleEndian16(p + 2 * i)));
        return true;
    }
    const void* end = std::memchr(p, 0, room);
    if (end == nullptr) return false;
    const zk_int32 length = static_cast<zk_int32>(static_cast<const zk_uint8*>(end) - p);
    if (length > 0) name.appendConverted(reinterpret_cast<const char*>(p), length, ZKTX::CS_SHIFT_JIS);
    return true;
}

bool ZKBinderIndex::NameEquals(zk_uint32 nameOffset, const zk_wchar* name, zk_size_t length) const {
    if (m_strings == nullptr || nameOffset >= m_stringsSize) return false;
    const zk_uint8* p = m_strings + nameOffset;
    const zk_size_t room = m_stringsSize - nameOffset;
    if (!m_wideNames) {
        // ASCII bytes decode to themselves: compare them in place and decode only names that
        // hold other bytes.
        zk_size_t i = 0;
        for (; i < room && p[i] != 0 && p[i] < 0x80; ++i) {
            if (i >= length || ZKBinderNameFold::FoldWide(p[i]) != ZKBinderNameFold::FoldWide(name[i])) return false;
        }
        if (i < room && p[i] == 0) return i == length;
        if (i >= room) return false;
    }
    ZKTX::ZKWString decoded(ZKTX::GetStringSystemAllocator());
    if (!GetName(nameOffset, decoded) || decoded.size() != length) return false;
    for (zk_size_t i = 0; i < length; ++i)
        if (ZKBinderNameFold::FoldWide(decoded[i]) != ZKBinderNameFold::FoldWide(name[i])) return false;
    return true;
}

zk_int32 ZKBinderIndex::FindSubdirectory(zk_uint32& node, zk_uint32 directory, const zk_wchar* name,
                                         zk_size_t length) const {
    ZKBinderIndexDetail::TrimOneSeparator(name, length);
    ZKBinderIndexDirectoryNode d;
    if (!ReadDirectory(directory, d)) return kNotFound;
    zk_uint32 current = d.firstSubdirectory;
    zk_uint32 previous = directory;
    for (zk_uint32 i = 0; i < d.subdirectoryCount; ++i) {
        // Pre-order: every link points past the node it leaves, so the walk ends.
        ZKBinderIndexDirectoryNode child;
        if (current <= previous || !ReadDirectory(current, child)) return kNotFound;
        if (NameEquals(child.nameOffset, name, length)) {
            node = current;
            return kSuccess;
        }
        previous = current;
        current = child.nextSibling;
    }
    return kNotFound;
}

zk_int32 ZKBinderIndex::FindFileInDirectory(zk_uint32& node, zk_uint32 directory, const zk_wchar* name,
                                            zk_size_t length) const {
    ZKBinderIndexDetail::TrimOneSeparator(name, length);
    ZKBinderIndexDirectoryNode d;
    if (!ReadDirectory(directory, d) || d.fileCount == 0 || d.firstFile <= directory) return kNotFound;
    for (zk_uint32 i = 0; i < d.fileCount; ++i) {
        const zk_uint64 current = d.firstFile + static_cast<zk_uint64>(i) * IL::kFileNodeSize;
        ZKBinderIndexFileNode file;
        if (current > m_nodesSize || !ReadFile(static_cast<zk_uint32>(current), file)) return kNotFound;
        if (NameEquals(file.nameOffset, name, length)) {
            node = static_cast<zk_uint32>(current);
            return kSuccess;
        }
    }
    return kNotFound;
}

zk_int32 ZKBinderIndex::FindDirectory(const zk_wchar* path, zk_uint32& node) const {
    ZKBinderIndexDirectoryNode root;
    if (!ReadDirectory(0, root)) return kNotFound;
    PathComponents components(path);
    zk_uint32 current = 0;
    const zk_wchar* start;
    zk_size_t count;
    while (components.Next(start, count)) {
        if (FindSubdirectory(current, current, start, count) != kSuccess) return kNotFound;
    }
    node = current;
    return kSuccess;
}

zk_int32 ZKBinderIndex::FindParentDirectory(const zk_wchar* path, zk_uint32& node, ZKTX::ZKWString* text) const {
    ZKBinderIndexDirectoryNode root;
    if (!ReadDirectory(0, root)) return kNotFound;
    PathComponents components(path);
    const zk_size_t total = components.Count();
    if (total < 2) {
        node = 0;
        return kSuccess;
    }
    if (text != nullptr) text->clear();
    zk_uint32 current = 0;
    const zk_wchar* start;
    zk_size_t count;
    for (zk_size_t i = 0; i + 1 < total && components.Next(start, count); ++i) {
        if (FindSubdirectory(current, current, start, count) != kSuccess) return kNotFound;
        if (text != nullptr) {
            ZKBinderIndexDirectoryNode d;
            ReadDirectory(current, d);
            GetName(d.nameOffset, *text);
            text->push_back(u'\\');
        }
    }
    node = current;
    return kSuccess;
}

zk_int32 ZKBinderIndex::FindFile(const zk_wchar* path, zk_uint32& node) const {
    zk_uint32 parent = 0;
    if (path == nullptr || FindParentDirectory(path, parent, nullptr) != kSuccess) return kNotFound;
    zk_size_t length = 0;
    zk_size_t lastSeparator = 0;
    bool hasSeparator = false;
    for (; path[length] != 0; ++length) {
        if (path[length] == u'\\') {
            lastSeparator = length;
            hasSeparator = true;
        }
    }
    // The name keeps its "\" when it is the path's only one; the one-level search drops it.
    const zk_size_t start = hasSeparator && lastSeparator > 0 ? lastSeparator : 0;
    return FindFileInDirectory(node, parent, path + start, length - start);
}

zk_int32 ZKBinderIndex::FindNextFile(const zk_wchar* path, zk_uint32& node) const {
    zk_uint32 file = 0;
    if (FindFile(path, file) != kSuccess) return kNotFound;
    ZKBinderIndexFileNode f;
    ReadFile(file, f);
    if (f.next == 0 || f.next <= file || GetKind(f.next) != IL::kKindFile) return kEndOfChain;
    node = f.next;
    return kSuccess;
}

zk_int32 ZKBinderIndex::FindNextDirectory(const zk_wchar* path, zk_uint32& node) const {
    zk_uint32 parent = 0;
    if (path == nullptr || FindParentDirectory(path, parent, nullptr) != kSuccess) return kNotFound;
    zk_size_t length = 0;
    while (path[length] != 0) ++length;
    if (length > 0 && path[length - 1] == u'\\') --length;
    zk_size_t start = length;
    while (start > 0 && path[start - 1] != u'\\') --start;
    zk_uint32 directory = 0;
    if (FindSubdirectory(directory, parent, path + start, length - start) != kSuccess) return kNotFound;
    ZKBinderIndexDirectoryNode d;
    ReadDirectory(directory, d);
    if (d.nextSibling == 0 || d.nextSibling <= directory) return kEndOfChain;
    node = d.nextSibling;
    return kSuccess;
}

zk_int32 ZKBinderIndex::OpenDirectoryHandle(const zk_wchar* path, zk_uint32& handle) const {
    zk_uint32 node = 0;
    if (FindDirectory(path, node) != kSuccess) return kNotFound;
    handle = (m_nodesOffset + node) | IL::kHandleListingStart;
    return kSuccess;
}

zk_int32 ZKBinderIndex::NextEntry(zk_uint32& handle, ZKTX::ZKWString& name) const {
    const zk_uint32 offset = handle & ~IL::kHandleListingStart;
    if (m_nodes == nullptr || offset < m_nodesOffset) return kNotFound;
    const zk_uint32 node = offset - m_nodesOffset;
    zk_uint32 next = 0;
    if (handle & IL::kHandleListingStart) {
        ZKBinderIndexDirectoryNode d;
        if (!ReadDirectory(node, d)) return kNotFound;
        if (d.fileCount > 0)
            next = d.firstFile;
        else if (d.subdirectoryCount > 0)
            next = d.firstSubdirectory;
        else
            return kEndOfChain;
    } else {
        const zk_uint32 kind = GetKind(node);
        if (kind == IL::kKindFile) {
            ZKBinderIndexFileNode f;
            if (!ReadFile(node, f)) return kNotFound;
            next = f.next;
        } else if (kind == IL::kKindDirectory) {
            ZKBinderIndexDirectoryNode d;
            if (!ReadDirectory(node, d)) return kNotFound;
            next = d.nextSibling;
        } else {
            return kNotFound;
        }
    }
    if (next == 0 || next <= node) return kEndOfChain;
    const zk_uint32 kind = GetKind(next);
    if (kind != IL::kKindFile && kind != IL::kKindDirectory) return kEndOfChain;
    ZKTX::ZKWString path(name.GetAllocator());
    if (!BuildNodePath(path, next, 0)) return kEndOfChain;
    if (kind == IL::kKindFile) {
        if (!path.empty() && path[0] == u'\\') path.erase(0, 1);
        const zk_size_t separator = path.find_last_of(u"/\\");
        name.assign(separator == ZKTX::ZKWString::npos ? path : path.substr(separator + 1));
    } else {
        ZKBinderIndexDirectoryNode d;
        ReadDirectory(next, d);
        name.clear();
        GetName(d.nameOffset, name);
        name.push_back(u'\\');
    }
    handle = m_nodesOffset + next;
    return kSuccess;
}

bool ZKBinderIndex::BuildNodePath(ZKTX::ZKWString& text, zk_uint32 target, zk_uint32 start) const {
    zk_uint32 node = start;
    for (;;) {
        if (target < node) return false;
        const zk_uint32 kind = GetKind(node);
        zk_uint32 next;
        if (kind == IL::kKindDirectory) {
            ZKBinderIndexDirectoryNode d;
            if (!ReadDirectory(node, d)) return false;
            if (target == node) {
                text.push_back(u'\\');
                return GetName(d.nameOffset, text);
            }
            if (d.nextSibling != 0 && target >= d.nextSibling) {
                next = d.nextSibling;
            } else {
                if (node != 0) {
                    text.push_back(u'\\');
                    if (!GetName(d.nameOffset, text)) return false;
                }
                next = (d.firstSubdirectory != 0 && target >= d.firstSubdirectory) ? d.firstSubdirectory : d.firstFile;
            }
        } else if (kind == IL::kKindFile) {
            ZKBinderIndexFileNode f;
            if (!ReadFile(node, f)) return false;
            if (f.next == 0 || target < f.next) {
                text.push_back(u'\\');
                return GetName(f.nameOffset, text);
            }
            next = f.next;
        } else {
            return false;
        }
        // Links point forward in a sound image; anything else would loop.
        if (next <= node) return false;
        node = next;
    }
}

}  // namespace ZKIO
