// Builds TPF texture containers in memory (header, entries with extra records, names, images) and
// front-end bind binders of layouts and texture containers, for the texture resource and builder
// tests, their fuzz corpus and the sample data set. The images are opaque bytes: nothing here
// decodes them, though entries may be stored DCX-compressed and containers encoded.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

typedef std::vector<zk_uint8> Bytes;

// TPF entry type bytes.
constexpr zk_uint8 kTpfType2D = 0;
constexpr zk_uint8 kTpfTypeCube = 1;
constexpr zk_uint8 kTpfTypeVolume = 2;

struct TpfEntrySpec {
    std::string name;  // 8-bit
    zk_uint8 type = kTpfType2D;
    zk_uint8 format = 0;
    zk_int8 mipLevels = 1;      // the level count the entry asks D3DX for
    bool dcx = false;           // entry flag bit 1: the image is stored as a DCX file ("DFLT")
    Bytes image;
    std::vector<Bytes> extras;  // extra records, in order
};

struct TpfOptions {
    // Header flag bit 0: a 32-byte "DFLT" description follows the header and every image is
    // stored as its 32-bit size and a zlib stream of it (the entry's size counts both).
    bool encoded = false;
    zk_uint8 byte12 = 0;   // anything but 0 makes the container unusable
};

// An entry of the given type and format byte whose image is imageSize bytes, each the length of
// the name (so entries' images differ by name).
TpfEntrySpec MakeTpfEntry(const std::string& name, zk_uint8 type, size_t imageSize, zk_uint8 format = 0);

// Header, entries (each followed by its extra records), names, then images.
Bytes WriteTpf(const std::vector<TpfEntrySpec>& entries, const TpfOptions& options = {});

// A one-entry 2D container whose texture is named name, with a few image bytes.
Bytes MakeSingleTpf(const std::string& name, zk_uint8 type = kTpfType2D);

// A BND4 binder of front-end files: each (entry name, bytes) as given, in order.
Bytes WriteFrontEndBindBinder(const std::vector<std::pair<std::string, Bytes>>& entries);

}  // namespace ZKTest
