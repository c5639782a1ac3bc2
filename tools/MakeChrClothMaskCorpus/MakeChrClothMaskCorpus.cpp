// Writes the seed corpus of the ChrClothMaskFuzz target: "MakeChrClothMaskCorpus <folder>".
#include <cstdint>
#include <vector>

#include "Fixtures/CorpusFolder.h"

namespace MakeChrClothMaskCorpusDetail {

// Group, culling row, a character row of the length with weapon ids 1 and 2 and cloth bytes,
// then the weapon rows.
ZKTest::Bytes Seed(std::int8_t group, const ZKTest::Bytes& culling, std::size_t characterLength,
                   const std::vector<ZKTest::Bytes>& weapons) {
    ZKTest::Bytes out;
    // A group of -1 is stored as 255, its two's complement byte.
    out.push_back(static_cast<std::uint8_t>(group));
    // One byte holds the length, so a culling row must stay within 255 bytes; the same limit
    // applies to each weapon row.
    out.push_back(static_cast<std::uint8_t>(culling.size()));
    out.insert(out.end(), culling.begin(), culling.end());
    // Low byte first: 320 is written as 0x40, 0x01.
    out.push_back(static_cast<std::uint8_t>(characterLength));
    out.push_back(static_cast<std::uint8_t>(characterLength >> 8));
    ZKTest::Bytes row(characterLength, 0);
    // Six four-byte ids from offset 76 to 99, of which only the low bytes are set. A length of 82
    // keeps the low byte of the second id, at 80, but ends before its bytes 82 and 83.
    for (std::size_t i = 0; i < 6; ++i)
        if (76 + 4 * i < characterLength) row[76 + 4 * i] = static_cast<std::uint8_t>(i < 2 ? i + 1 : 0);
    const std::uint8_t cloth[5] = {3, 255, 70, 0, 63};
    // With a length of 102 only the values 3 and 255 fit.
    for (std::size_t i = 0; i < 5; ++i)
        if (100 + i < characterLength) row[100 + i] = cloth[i];
    if (306 < characterLength) row[306] = 1;
    out.insert(out.end(), row.begin(), row.end());
    // No row count is written; the weapon rows simply run to the end of the seed. An empty row
    // still leaves its zero length byte.
    for (const ZKTest::Bytes& w : weapons) {
        out.push_back(static_cast<std::uint8_t>(w.size()));
        out.insert(out.end(), w.begin(), w.end());
    }
    return out;
}

}  // namespace MakeChrClothMaskCorpusDetail

int main(int argc, char** argv) {
    using MakeChrClothMaskCorpusDetail::Seed;
    // Taken as eight bytes to a group, group 1 starts at 20, 200 and group 2 would start at 16,
    // exactly the row's end.
    const ZKTest::Bytes culling = {4, 9, 0, 0, 0, 0, 0, 0, 20, 200, 0, 0, 0, 0, 0, 0};
    ZKTest::CorpusFileList files;
    files.emplace_back("full-rows", Seed(1, culling, 320, {{0, 0, 0, 0, 30, 255}, {0, 0, 0, 0, 255, 31}}));
    files.emplace_back("no-group", Seed(-1, culling, 320, {{0, 0, 0, 0, 5, 6}}));
    files.emplace_back("group-past-the-row", Seed(2, culling, 320, {}));
    files.emplace_back("character-row-cut-in-a-weapon-id", Seed(0, culling, 82, {{1, 2, 3, 4, 5}}));
    files.emplace_back("character-row-cut-in-the-cloth-bytes", Seed(0, culling, 102, {}));
    files.emplace_back("short-weapon-rows", Seed(0, {1, 2, 3}, 320, {{}, {0, 0, 0, 0, 7}}));
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeChrClothMaskCorpus", files);
}
