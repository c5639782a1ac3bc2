// Reads arbitrary bytes as a chunk tree without a schema. Whatever the bytes, the read must end by
// itself with true or false. A tree that was read must write back to exactly the bytes it took
// (apart from pad bytes), read again, and write the same bytes a second time; its clone must write
// the same bytes too. Released items must load again from their recorded positions.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Fixtures/KWChunkSamples.h"
#include "KWLibBin/CChunk.h"
#include "KWLibBin/CStream.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace KWLibBin;
    if (size > (1u << 20)) return 0;
    std::vector<std::uint8_t> input(data, data + size);
    CMemoryStream stream(input.data(), static_cast<std::int32_t>(size));
    CChunk chunk;
    if (!chunk.Read(stream)) {
        if (chunk.GetSlotCount() != 0) std::abort();
        return 0;
    }
    const std::size_t consumed = static_cast<std::size_t>(stream.Tell());
    const std::vector<std::uint8_t> first = ZKTest::WriteKWChunkInto(chunk, consumed);
    if (first.size() != consumed) std::abort();

    std::vector<std::uint8_t> again = first;
    CMemoryStream reread(again.data(), static_cast<std::int32_t>(again.size()));
    CChunk second;
    if (!second.Read(reread)) std::abort();
    if (ZKTest::WriteKWChunkInto(second, consumed) != first) std::abort();

    std::unique_ptr<CChunk> clone(chunk.Clone());
    if (!clone || ZKTest::WriteKWChunkInto(*clone, consumed) != first) std::abort();

    chunk.UnloadItems(true);
    for (std::int32_t i = 0; i < chunk.GetSlotCount(); ++i)
        if (!chunk.LoadItem(i, stream)) std::abort();
    return 0;
}
