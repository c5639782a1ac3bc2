// Sample chunk trees of the item library, written with its own writer: seeds for the fuzz targets
// and data for the benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace KWLibBin {
class CChunk;
}

namespace ZKTest {

// A tree of one chunk per byte order holding a text, arrays, scalars, a vector, a nested chunk and
// a chunk array of two children (one of each order); the caller owns it.
KWLibBin::CChunk* BuildKWSampleChunk(bool bigEndian);
// A chunk of row items (string arrays, vector arrays with rows of other lengths than their
// vectors, empty rows); the caller owns it.
KWLibBin::CChunk* BuildKWRowChunk(bool bigEndian);
// A chunk with `arrays` F32 arrays of `elements` elements each, nested two levels deep.
KWLibBin::CChunk* BuildKWLargeArrayChunk(bool bigEndian, int arrays, int elements);
// The bytes of a chunk written at position 0.
std::vector<std::uint8_t> WriteKWChunk(KWLibBin::CChunk& chunk);
// The bytes of a chunk written at 0 into a buffer of `capacity` bytes; empty when the write fails.
std::vector<std::uint8_t> WriteKWChunkInto(KWLibBin::CChunk& chunk, std::size_t capacity);
// Named seed images: the samples and the row chunk in both orders, an empty chunk and an empty
// chunk array.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> KWChunkSeedImages();

}  // namespace ZKTest
