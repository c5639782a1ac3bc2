// Writers of the face-generation resources for tests, fuzz corpora and benchmarks: the 24-bit BMP
// mean face image, the F2TR vertex map and whole face binders. Truncations are the caller's
// (cut the returned bytes).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

typedef std::vector<zk_uint8> Bytes;

// A 24-bit uncompressed BMP: pixels holds width x height x 3 bytes (blue, green, red), rows
// top-down without gaps; the file stores them bottom-up, each padded to 4 bytes.
Bytes WriteFaceGenBmp(zk_int32 width, zk_int32 height, const Bytes& pixels);

struct F2trMesh {
    std::vector<zk_uint16> indices;  // one FaceGen vertex (0xFFFF none) per FLVER vertex
};

struct F2trPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    zk_int32 vertex = 0;
};

struct F2trPointSet {
    zk_uint8 moveSet = 0;
    std::vector<F2trPoint> points;
};

struct F2trSpec {
    zk_uint16 version = 2;
    std::vector<F2trMesh> meshes;
    std::vector<F2trPointSet> pointSets;  // written from version 2 on
};

// Header (20 bytes), table 1 at 20, table 2 right after it, then the index lists and point lists.
Bytes WriteF2tr(const F2trSpec& spec);

// A face binder (BND4, 8-bit names) of (entry name, bytes) in this order.
Bytes WriteFaceBinder(const std::vector<std::pair<std::string, Bytes>>& entries);
// The same binder with every entry deflated, where the entry at shortIndex states extra bytes
// more than its stream inflates to (a damaged entry whose read comes up short).
Bytes WriteFaceBinderWithShortEntry(const std::vector<std::pair<std::string, Bytes>>& entries,
                                    zk_size_t shortIndex, zk_uint32 extra = 100);

}  // namespace ZKTest
