// Drives the path index from both ends. Builder mode: an arbitrary BND4 header block goes through
// the index builder (size, then the image into a buffer of exactly that size), and every entry
// name of the block must then be found in the image. Reader mode: arbitrary bytes are read as an
// index image (as a ".bnd3fat" from disk would be) and every look-up runs over them. Whatever the
// bytes, nothing reads outside the block or the image, no walk loops, and nothing panics.
//
// Input: byte 0 bit 0 picks the reader mode; byte 1 is the length of the path that follows
// (8-bit, widened); the rest is the header block or the image.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"
#include "ClassLibrary/IO/Binder/ZKBinderIndex.h"
#include "ClassLibrary/IO/Binder/ZKBinderIndexBuilder.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/ZKReader.h"

namespace Binder4IndexFuzz {

void ReadImage(const std::vector<std::uint8_t>& image, const std::u16string& path) {
    const ZKIO::ZKBinderIndex index(image.empty() ? nullptr : image.data(), image.size());
    zk_uint32 node = 0;
    index.FindDirectory(path.c_str(), node);
    index.FindFile(path.c_str(), node);
    index.FindNextFile(path.c_str(), node);
    index.FindNextDirectory(path.c_str(), node);
    ZKTX::ZKWString text(ZKTX::GetStringSystemAllocator());
    index.FindParentDirectory(path.c_str(), node, &text);
    for (const char16_t* start : {path.c_str(), u""}) {
        zk_uint32 handle = 0;
        if (index.OpenDirectoryHandle(start, handle) != 0) continue;
        for (int steps = 0; steps < 4096 && index.NextEntry(handle, text) == 0; ++steps) {
        }
    }
    // Arbitrary handles and targets as well.
    for (zk_uint32 handle : {0u, 20u, 48u, 0x80000014u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        zk_uint32 h = handle;
        index.NextEntry(h, text);
    }
    text.clear();
    index.BuildNodePath(text, static_cast<zk_uint32>(image.size() / 2), 0);
}

}  // namespace Binder4IndexFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t pathLength = std::min<std::size_t>(data[1], size - 2);
    std::u16string path;
    for (std::size_t i = 0; i < pathLength; ++i) path.push_back(data[2 + i]);
    const std::vector<std::uint8_t> bytes(data + 2 + pathLength, data + size);
    if ((data[0] & 1) != 0) {
        Binder4IndexFuzz::ReadImage(bytes, path);
        return 0;
    }
    if (bytes.empty()) return 0;
    ZKIO::ZKBinder4IndexBuilder builder(nullptr);
    zk_uint32 imageSize = 0;
    if (!builder.ComputeImageSize(imageSize, bytes.data(), bytes.size(), false)) return 0;
    std::vector<std::uint8_t> image(imageSize, 0);
    {
        ZKIO::ZKMemoryOutputStream stream(image.data(), imageSize);
        if (!builder.WriteImage(&stream, bytes.data(), bytes.size(), false, ZKIO::kLittleEndian)) return 0;
    }
    Binder4IndexFuzz::ReadImage(image, path);
    // Every entry is found by its own name.
    ZKIO::ZKBinder4Header view(bytes.data(), bytes.size(), false);
    const ZKIO::ZKBinderIndex index(image.data(), image.size());
    ZKTX::ZKWString name(ZKTX::GetStringSystemAllocator());
    for (zk_uint32 i = 0; i < view.GetEntryCount(); ++i) {
        ZKIO::ZKBinder4Entry entry;
        if (view.GetEntryByIndex(i, &entry) != 0 || !entry.GetNameW(name)) __builtin_trap();
        zk_uint32 node = 0;
        // Only printable ASCII names round-trip through the 8-bit image unchanged; names the
        // builder can not place as given (a trailing or doubled leading "\") are skipped too.
        const bool printable = std::all_of(name.begin(), name.end(), [](zk_wchar c) { return c >= 0x20 && c < 0x7F; });
        if (!printable || name.empty() || name.back() == u'\\' || name.compare(0, 2, u"\\\\") == 0) continue;
        if (index.FindFile(name.c_str(), node) != 0) __builtin_trap();
    }
    return 0;
}
