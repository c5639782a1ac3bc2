// The path index of a binder: a compact image that arranges entry names as a directory tree, and
// the reader that looks paths up in it in place.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKIO {

// Image layout. All words are u32 little-endian. Node offsets count from the node area; listing
// handles from the image start.
namespace ZKBinderIndexLayout {
constexpr zk_uint32 kMagicBinder4 = 0x00010100;  // names as 8-bit text (encoding 3)
constexpr zk_uint32 kMagicBinder3 = 0x00010200;  // names as UTF-16
constexpr zk_uint32 kImageHeaderSize = 20;
constexpr zk_uint32 kDirectoryNodeSize = 28;
constexpr zk_uint32 kFileNodeSize = 16;
constexpr zk_uint32 kKindFile = 0;
constexpr zk_uint32 kKindDirectory = 1;
constexpr zk_uint32 kHandleListingStart = 0x80000000u;
constexpr zk_uint32 kInvalidHandle = 0xFFFFFFFFu;
}  // namespace ZKBinderIndexLayout

struct ZKBinderIndexDirectoryNode {
    zk_uint32 kind;
    zk_uint32 nameOffset;
    zk_uint32 nextSibling;
    zk_uint32 firstFile;
    zk_uint32 fileCount;
    zk_uint32 firstSubdirectory;
    zk_uint32 subdirectoryCount;
};

struct ZKBinderIndexFileNode {
    zk_uint32 kind;
    zk_uint32 nameOffset;
    zk_uint32 entryIndex;
    zk_uint32 next;
};

// Reads an index image in place. The image may come from disk, so every node and name is checked
// against the image's length before it is followed: a node must lie in the node area, a name must
// be terminated inside the string area, and every link must point forward (the layout is
// pre-order), so no walk can loop or leave the image. A damaged image answers "not found".
// Results: 0 success, -1 not found, -2 end of a chain. Outputs are left alone on failure. Each
// look-up level is a linear scan of one directory's children; names are folded as the view does.
class ZKBinderIndex {
public:
    enum Result : zk_int32 { kSuccess = 0, kNotFound = -1, kEndOfChain = -2 };

    // size: the image's length in bytes (a BND4 image does not record it).
    ZKBinderIndex(const void* image, zk_size_t size);

    // The image header is sane: a known magic and area offsets inside the image.
    bool IsValid() const { return m_nodes != nullptr; }
    // BND3 images hold UTF-16 names; BND4 images 8-bit ones.
    bool HasWideNames() const { return m_wideNames; }
    zk_uint32 GetNodesOffset() const { return m_nodesOffset; }

    // One level: the subdirectory or file of the directory node with that name (one leading and
    // one trailing "\" of the name are ignored).
    zk_int32 FindSubdirectory(zk_uint32& node, zk_uint32 directory, const zk_wchar* name, zk_size_t length) const;
    zk_int32 FindFileInDirectory(zk_uint32& node, zk_uint32 directory, const zk_wchar* name, zk_size_t length) const;
    // The directory a path names; the root for an empty path.
    zk_int32 FindDirectory(const zk_wchar* path, zk_uint32& node) const;
    // The directory that holds the path's last component; text (when given) receives the names
    // of the directories walked, each followed by "\".
    zk_int32 FindParentDirectory(const zk_wchar* path, zk_uint32& node, ZKTX::ZKWString* text) const;
    // The file node of a full path.
    zk_int32 FindFile(const zk_wchar* path, zk_uint32& node) const;
    // The node after a named file (a file), or after a named directory (its next sibling).
    zk_int32 FindNextFile(const zk_wchar* path, zk_uint32& node) const;
    zk_int32 FindNextDirectory(const zk_wchar* path, zk_uint32& node) const;
    // A listing-start handle for the directory of the path; -1 (and 0xFFFFFFFF) when none.
    zk_int32 OpenDirectoryHandle(const zk_wchar* path, zk_uint32& handle) const;
    // One step of a listing: files of the directory first, then its subdirectories ("name\").
    zk_int32 NextEntry(zk_uint32& handle, ZKTX::ZKWString& name) const;
    // The "\"-separated path of the node at target, walking from the node at start (the root: 0).
    bool BuildNodePath(ZKTX::ZKWString& text, zk_uint32 target, zk_uint32 start) const;

    // Bounded node reads: false when the node does not lie in the node area or has another kind.
    zk_uint32 GetKind(zk_uint32 node) const;  // 0xFFFFFFFF outside the node area
    bool ReadDirectory(zk_uint32 node, ZKBinderIndexDirectoryNode& out) const;
    bool ReadFile(zk_uint32 node, ZKBinderIndexFileNode& out) const;
    // The name at an offset of the string area, decoded to UTF-16; false when it is not
    // terminated inside the area.
    bool GetName(zk_uint32 nameOffset, ZKTX::ZKWString& name) const;

private:
    bool NameEquals(zk_uint32 nameOffset, const zk_wchar* name, zk_size_t length) const;
    const zk_uint8* Node(zk_uint32 node, zk_uint32 size) const;

    const zk_uint8* m_image;
    const zk_uint8* m_nodes;
    const zk_uint8* m_strings;
    zk_uint32 m_nodesOffset;
    zk_uint32 m_nodesSize;
    zk_uint32 m_stringsSize;
    bool m_wideNames;
};

}  // namespace ZKIO
