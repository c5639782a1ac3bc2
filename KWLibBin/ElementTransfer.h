// Aligned element transfers: every multi-byte value of an item moves aligned to its own width,
// counted from the stream's origin, and byte-reversed one element at a time under the swap flag.
// One-byte elements are neither aligned nor reversed.
#pragma once

#include <cstdint>

namespace KWLibBin {

class CStream;

// Seeks forward over the gap up to the next multiple of width (nothing for width 1).
bool AlignStream(CStream& stream, int width);
bool ReadAligned(CStream& stream, void* elements, std::int32_t count, int width, bool swap);
bool WriteAligned(CStream& stream, const void* elements, std::int32_t count, int width, bool swap);
bool SkipAligned(CStream& stream, std::int32_t count, int width);
// Reverses the bytes of each of count elements of width bytes, in place.
void SwapElements(void* elements, std::int32_t count, int width);

// Reads a count word (an aligned 4-byte element) and refuses a negative one or one whose
// elements of elementWidth bytes could not fit in what remains of the stream.
bool ReadCount(CStream& stream, bool swap, std::int32_t elementWidth, std::int32_t& count);

}  // namespace KWLibBin
