/*
 * Turns paths into mount, entry and data-file names, and loads a binder's header block into heap
 * memory. OperatorPath builds on Split, while ContainedPath does its own, looser cut for plain
 * containment questions. ReadHeaderBlock leaves the header's size to a callback and hands the
 * filled block to its caller. Nothing is remembered between calls, and Split empties its outputs
 * before it reads the path, so they must be separate strings.
 */
#include "ClassLibrary/IO/Binder/ZKBinderDeviceSupport.h"

#include <string>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/IO/Binder/ZKBinderHeaderCommon.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"

namespace ZKIO {
namespace ZKBinderDeviceSupport {

void ToBackslashes(ZKTX::ZKWString& path) {
    for (zk_wchar& c : path)
        if (c == u'/') c = u'\\';
}

bool Split(const ZKTX::ZKWString& path, ZKTX::ZKWString* mount, ZKTX::ZKWString& rest, bool dropLeading) {
    rest.clear();
    if (mount != nullptr) mount->clear();
    const zk_size_t colon = path.find(u':');
    if (colon == ZKTX::ZKWString::npos) return false;
    zk_size_t start = colon;
    while (start < path.size() && path[start] == u':') ++start;
    if (start >= path.size()) return false;
    // The mount is filled only after the last refusal, so a false return leaves both outputs
    // empty.
    if (mount != nullptr) mount->assign(path.data(), colon);
    rest.assign(path.data() + start, path.size() - start);
    ToBackslashes(rest);
    if (dropLeading && !rest.empty() && rest[0] == u'\\') rest.erase(0, 1);
    return true;
}

void SplitBinderFilePath(const ZKTX::ZKWString& path, BinderFileParts& parts) {
    parts.directory.clear();
    parts.baseName.clear();
    parts.isHeaderFile = false;
    const zk_wchar* text = nullptr;
    zk_size_t length = 0;
    if (GetPathDirectory(path, text, length) != nullptr) parts.directory.assign(text, length);
    const zk_wchar* fileName = GetPathFileName(path);
    ZKTX::ZKWString name(path.GetAllocator());
    if (fileName != nullptr)
        name.assign(fileName);
    else
        name.assign(path);
    if (name.size() > 4) parts.baseName.assign(name.data(), name.size() - 4);
    const zk_wchar* extension = GetPathExtension(path);
    if (extension != nullptr) {
        const char16_t* expected = u".bhd";
        zk_size_t i = 0;
        for (; extension[i] != 0 && expected[i] != 0; ++i) {
            zk_wchar c = extension[i];
            if (c >= u'A' && c <= u'Z') c = static_cast<zk_wchar>(c - u'A' + u'a');
            if (c != expected[i]) break;
        }
        parts.isHeaderFile = extension[i] == 0 && expected[i] == 0;
    }
    // Built last because it needs the three parts above: "d:\c0.BHD" gives "d:\" and "c0", hence
    // "d:\c0.bdt", with the new extension in lower case whatever the old one was.
    parts.dataPath.clear();
    if (parts.isHeaderFile) {
        parts.dataPath.append(parts.directory);
        parts.dataPath.append(parts.baseName);
        parts.dataPath.append(u".bdt");
    } else {
        parts.dataPath.append(path);
    }
}

bool OperatorPath(const ZKTX::ZKWString& path, ZKTX::ZKWString& rewritten, ZKTX::ZKWString& rest, bool dropLeading) {
    rewritten.assign(path.data(), path.size());
    // The assignment above passes only characters and a length, so the encoding is carried over on
    // its own.
    rewritten.SetEncoding(path.GetEncoding());
    ToBackslashes(rewritten);
    // The rewritten path stays filled even when this answers false.
    return Split(rewritten, nullptr, rest, dropLeading);
}

bool ContainedPath(const zk_wchar* path, ZKTX::ZKWString& rest) {
    rest.clear();
    if (path == nullptr) return false;
    const ZKTX::ZKWString copy(path);
    const zk_size_t colon = copy.find(u':');
    if (colon == ZKTX::ZKWString::npos) return false;
    // At most one separator is skipped, so "m:/a/b" gives "a\b". "m:" still answers true, with an
    // empty rest, where Split would refuse it.
    zk_size_t start = colon + 1;
    if (start < copy.size() && (copy[start] == u'/' || copy[start] == u'\\')) ++start;
    rest.assign(copy.data() + start, copy.size() - start);
    ToBackslashes(rest);
    return true;
}

// Leaves the stream untouched, so the read that follows starts at the file's first byte.
zk_uint64 WholeFileIsHeader(ZKFileInputStream&, zk_uint64 fileSize) { return fileSize; }

zk_uint8* ReadHeaderBlock(const ZKTX::ZKWString& path, ZKKR::ZKAllocator* heap, HeaderSizeOf headerSizeOf,
                          zk_size_t& size) {
    size = 0;
    FileHandle handle(path.c_str(), heap);
    ZKFileInputStream stream(&handle, false);
    if (!handle.IsOpen() || !stream.IsOpen()) return nullptr;
    const zk_uint64 fileSize = handle.GetSize();
    // The callback shares the stream with the read below and no seek comes between them, so it
    // must put the stream back at 0.
    const zk_uint64 headerSize = headerSizeOf(stream, fileSize);
    // Refusing here, before the allocation, means a size the file cannot hold costs no memory.
    if (headerSize == 0 || headerSize > fileSize) return nullptr;
    zk_uint8* block = static_cast<zk_uint8*>(heap->Allocate(static_cast<zk_size_t>(headerSize)));
    if (block == nullptr) return nullptr;
    if (!ZKBinderHeaderCommon::ReadExactly(stream, block, static_cast<zk_uint32>(headerSize))) {
        // Ownership passes only on success, so the block goes back to the heap it came from; size
        // is still 0 from the top.
        heap->Free(block);
        return nullptr;
    }
    stream.Close();
    size = static_cast<zk_size_t>(headerSize);
    return block;
}

void TraceUnservable(const char* device, const ZKTX::ZKWString& path, bool read, zk_int32 result) {
    std::string narrow;
    // The trace format takes narrow text, so each unit from 0x80 up becomes one '?' and the rest
    // of the path stays readable.
    for (zk_wchar c : path) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    if (read)
        ZKKR::Trace("%s: the header of %s is refused (%d); the device serves nothing\n", device, narrow.c_str(), result);
    else
        ZKKR::Trace("%s: no header block could be read from %s; the device serves nothing\n", device, narrow.c_str());
}

}  // namespace ZKBinderDeviceSupport
}  // namespace ZKIO
