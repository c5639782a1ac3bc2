// Writes the seed corpus of the sealed-block fuzz target (tests/Fuzz/corpus/SealedBlockFuzz) with
// the fixture writer, under the target's key. With the writer unchanged it rewrites the folder
// byte for byte as it is.
//
// Usage: MakeSealedBlockCorpus <folder>   (exit 0 when every file was written, 1 when one was
// not, 2 on a wrong command line)
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/SealedBlockWriter.h"

namespace MakeSealedBlockCorpus {

ZKTest::CorpusFileList CorpusFiles() {
    using ZKTest::DataKind;
    const zk_uint8* key = ZKTest::kSealedBlockFuzzKey;
    ZKTest::CorpusFileList files;
    const ZKTest::Bytes text = ZKTest::WriteSealedBlock(key, 1, ZKTest::SeededBytes(200, 1, DataKind::kText));
    files.emplace_back("empty.bin", ZKTest::WriteSealedBlock(key, 2, {}));
    files.emplace_back("text.bin", text);
    files.emplace_back("random_1000.bin", ZKTest::WriteSealedBlock(key, 3, ZKTest::SeededBytes(1000, 3, DataKind::kRandom)));
    files.emplace_back("short_31.bin", ZKTest::Bytes(text.begin(), text.begin() + 31));
    ZKTest::Bytes flipped = text;
    flipped[40] ^= 0x04;
    files.emplace_back("flipped_ciphertext.bin", flipped);
    return files;
}

}  // namespace MakeSealedBlockCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeSealedBlockCorpus", MakeSealedBlockCorpus::CorpusFiles());
}
