// Writes the seed corpus of the effect resource set fuzz target (tests/Fuzz/corpus/
// FFXResourceSetFuzz) with the fixture writers: saved sets in binary and XML, item by item and as
// blocks, empty and filled, a cut one and one whose first count claims far more than it holds.
// With the writers unchanged it rewrites the folder byte for byte as it is.
//
// Usage: MakeFFXResourceSetCorpus <folder>   (exit 0 when every file was written, 1 when one was
// not, 2 on a wrong command line)
#include <string>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FXResourceSetCorpus.h"

namespace MakeFFXResourceSetCorpus {

ZKTest::CorpusFileList CorpusFiles() {
    ZKTest::CorpusFileList files;
    const char* modes[4] = {"binary_items", "xml_items", "binary_blocks", "xml_blocks"};
    for (std::uint8_t mode = 0; mode < 4; ++mode) {
        files.emplace_back(std::string(modes[mode]) + "_empty.bin", ZKTest::WriteFXResourceSetInput(mode, 0));
        files.emplace_back(std::string(modes[mode]) + "_filled.bin", ZKTest::WriteFXResourceSetInput(mode, 3));
    }
    ZKTest::Bytes cut = ZKTest::WriteFXResourceSetInput(0, 3);
    cut.resize(cut.size() / 2);
    files.emplace_back("binary_cut.bin", cut);
    // The first array's count (3, just before its first item 0x01000000) claims 0x7FFFFFFF.
    for (std::uint8_t mode : {std::uint8_t{0}, ZKTest::kFXResourceSetBlocks}) {
        ZKTest::Bytes huge = ZKTest::WriteFXResourceSetInput(mode, 3);
        for (std::size_t at = 5; at + 4 <= huge.size(); ++at) {
            if (huge[at] == 0 && huge[at + 1] == 0 && huge[at + 2] == 0 && huge[at + 3] == 1 && huge[at - 4] == 3) {
                huge[at - 4] = 0xFF;
                huge[at - 3] = 0xFF;
                huge[at - 2] = 0xFF;
                huge[at - 1] = 0x7F;
                break;
            }
        }
        files.emplace_back(mode == 0 ? "binary_items_huge_count.bin" : "binary_blocks_huge_count.bin", huge);
    }
    return files;
}

}  // namespace MakeFFXResourceSetCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeFFXResourceSetCorpus", MakeFFXResourceSetCorpus::CorpusFiles());
}
