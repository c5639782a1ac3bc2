// Drives BND3 path-index images from both ends. Image mode: arbitrary bytes are handed to a BND3
// view over a small fixed binder as its index (as a ".bnd3fat" read from disk would be), and every
// look-up and a listing run through it. Builder mode: an arbitrary BND3 header block goes through
// the BND3 index builder (size, then the image into a buffer of exactly that size), and every
// entry name of the block must then be found in the image. Whatever the bytes, nothing reads
// outside the block or the image, no walk loops, and nothing panics.
//
// Input: byte 0 bit 0 picks the image mode; byte 1 is the length of the path that follows (8-bit,
// widened); the rest is the image or the header block.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ClassLibrary/IO/Binder/ZKBinder3Header.h"
#include "ClassLibrary/IO/Binder/ZKBinder3IndexBuilder.h"
#include "ClassLibrary/IO/Binder/ZKBinderIndex.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/ZKReader.h"
#include "Fixtures/Binder3Writer.h"

namespace Binder3IndexImageFuzz {

const ZKTest::Binder3File& Sample() {
    static const ZKTest::Binder3File file = [] {
        ZKTest::Binder3Writer writer;
        writer.AddEntry("chr\\c0000.anibnd", ZKTest::Bytes(4, 1), ZKTest::kBinder3EntryPresent, 1);
        writer.AddEntry("sfx\\sub\\a.fsb", ZKTest::Bytes(4, 2), ZKTest::kBinder3EntryPresent, 2);
        writer.AddEntry("top.bin", ZKTest::Bytes(4, 3), ZKTest::kBinder3EntryPresent, 3);
        return writer.Build();
    }();
    return file;
}

void UseImage(const std::vector<std::uint8_t>& image, const std::string& path) {
    const ZKTest::Binder3File& sample = Sample();
    ZKIO::ZKBinder3Header view(sample.bytes.data(), sample.headerSize, false);
    if (!view.SetIndex(image.empty() ? nullptr : image.data(), image.size())) return;
    std::u16string wide(path.begin(), path.end());
    ZKIO::ZKBinder3Entry entry;
    view.GetEntryByName(path.c_str(), &entry);
    view.GetEntryByName(wide.c_str(), &entry);
    view.IsDirectory(path.c_str());
    view.Exists(path.c_str());
    view.Exists(wide.c_str());
    for (const char16_t* start : {wide.c_str(), u"", u"sfx"}) {
        zk_uint32 handle = view.FindDirectory(start);
        ZKTX::ZKWString listed(ZKTX::GetStringSystemAllocator());
        for (int steps = 0; steps < 4096 && view.GetNextName(handle, listed); ++steps) {
        }
    }
}

}  // namespace Binder3IndexImageFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t pathLength = std::min<std::size_t>(data[1], size - 2);
    const std::string path(reinterpret_cast<const char*>(data + 2), pathLength);
    const std::vector<std::uint8_t> bytes(data + 2 + pathLength, data + size);
    if ((data[0] & 1) != 0) {
        Binder3IndexImageFuzz::UseImage(bytes, path);
        return 0;
    }
    if (bytes.empty()) return 0;
    const ZKIO::ZKBinder3IndexBuilder builder(nullptr);
    zk_uint32 imageSize = 0;
    if (!builder.ComputeImageSize(imageSize, bytes.data(), bytes.size(), false, nullptr)) return 0;
    std::vector<std::uint8_t> image(imageSize, 0);
    {
        ZKIO::ZKMemoryOutputStream stream(image.data(), imageSize);
        if (!builder.WriteImage(&stream, bytes.data(), bytes.size(), false, ZKIO::kLittleEndian, nullptr)) return 0;
    }
    Binder3IndexImageFuzz::UseImage(image, path);
    // Every entry is found by its own name (names the builder cannot place as given, with a
    // trailing or doubled leading "\", or control characters, are skipped).
    ZKIO::ZKBinder3Header view(bytes.data(), bytes.size(), false);
    const ZKIO::ZKBinderIndex index(image.data(), image.size());
    for (zk_uint32 i = 0; i < view.GetEntryCount(); ++i) {
        ZKIO::ZKBinder3Entry entry;
        if (view.GetEntryByIndex(i, &entry) != 0) __builtin_trap();
        std::u16string name;
        if (view.GetNameEncoding() != 0) {
            for (const zk_uint8* p = entry.GetWideName(); p[0] != 0 || p[1] != 0; p += 2)
                name.push_back(static_cast<char16_t>(p[0] | (p[1] << 8)));
        } else {
            for (const char* p = entry.GetNarrowName(); *p != 0; ++p) name.push_back(static_cast<unsigned char>(*p));
        }
        const bool printable = std::all_of(name.begin(), name.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; });
        if (!printable || name.empty() || name.back() == u'\\' || name.compare(0, 2, u"\\\\") == 0) continue;
        zk_uint32 node = 0;
        if (index.FindFile(name.c_str(), node) != 0) __builtin_trap();
    }
    return 0;
}
