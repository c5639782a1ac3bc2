// Puts arbitrary bytes in a file and reads them as a chunk tree through the buffered file stream,
// with a cache size taken from the first byte, and through a memory stream over the same bytes.
// Both reads must agree (except for a last alignment gap past the end): the same answer, the same
// bytes consumed, and trees that write back the same bytes. Then the file stream reads the file back
// in uneven steps, which must give the bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Fixtures/KWChunkSamples.h"
#include "KWLibBin/CChunk.h"
#include "KWLibBin/CFileStream.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace KWLibBin;
    if (size > (1u << 20)) return 0;
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("kwfilestreamfuzz-" + std::to_string(::getpid()) + ".bin")).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    const std::int32_t bufferSize = 1 + (size ? data[0] : 0) * 7;

    CFileStream file(bufferSize);
    if (!file.OpenForUpdate(path.c_str())) std::abort();
    if (file.GetSize() != static_cast<std::int32_t>(size)) std::abort();
    std::vector<std::uint8_t> input(data, data + size);
    CMemoryStream memory(input.data(), static_cast<std::int32_t>(size));
    CChunk fromFile, fromMemory;
    const bool fileOk = fromFile.Read(file);
    const bool memoryOk = fromMemory.Read(memory);
    // A file stream seeks past its end and a memory stream does not, so a tree whose last item ends
    // with an alignment gap reaching past the data reads from the file only. That is the one way the
    // two may disagree.
    const bool gapPastEnd = fileOk && !memoryOk && file.Tell() > static_cast<std::int32_t>(size);
    if (fileOk != memoryOk && !gapPastEnd) std::abort();
    if (fileOk && memoryOk) {
        if (file.Tell() != memory.Tell()) std::abort();
        const std::size_t consumed = static_cast<std::size_t>(memory.Tell());
        if (ZKTest::WriteKWChunkInto(fromFile, consumed) != ZKTest::WriteKWChunkInto(fromMemory, consumed)) std::abort();
    }

    std::vector<std::uint8_t> back(size + 8, 0);
    if (!file.Seek(0, CStream::kSeekSet)) std::abort();
    std::size_t done = 0;
    for (std::size_t step = 1; done < size; step = step * 3 % 1021 + 1) {
        const std::int32_t got = file.Read(back.data() + done, static_cast<std::int32_t>(std::min(step, size + 8 - done)));
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    if (done != size || (size && std::memcmp(back.data(), data, size) != 0)) std::abort();
    file.Close();
    std::remove(path.c_str());
    return 0;
}
