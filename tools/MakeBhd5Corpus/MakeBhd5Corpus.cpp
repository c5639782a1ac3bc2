// Writes the seed corpus of the encrypted-archive header fuzz target (tests/Fuzz/corpus/Bhd5Fuzz)
// with the fixture writer: deciphered headers, each preceded by the chunk-size byte and the entry
// name the target looks up. Run it when the writer or the format handling changes, then check the
// files in; with the writer unchanged it rewrites the folder byte for byte as it is.
//
// Usage: MakeBhd5Corpus <folder>   (exit 0 when every file was written, 1 when one was not, 2 on
// a wrong command line)
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/EncryptedArchiveWriter.h"

namespace MakeBhd5Corpus {

using ZKTest::ArchiveEntry;
using ZKTest::ArchiveFault;
using ZKTest::EncryptedArchiveWriter;
typedef std::vector<uint8_t> Bytes;

Bytes Seed(uint8_t chunk, const std::string& name, const Bytes& header) {
    Bytes seed{chunk, static_cast<uint8_t>(name.size())};
    seed.insert(seed.end(), name.begin(), name.end());
    seed.insert(seed.end(), header.begin(), header.end());
    return seed;
}

Bytes Data(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 29 + 7);
    return bytes;
}

ZKTest::CorpusFileList CorpusFiles() {
    const uint8_t key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    EncryptedArchiveWriter writer;
    writer.SetBucketCount(3);
    writer.AddSealedEntry("/sealed.bin", Data(100), key);
    writer.AddPlainEntry("/plain.bin", Data(40));
    writer.AddPlainEntry("/aa", Data(10));  // shares its hash with "/b<"
    writer.AddPlainEntry("/b<", Data(20));
    ArchiveEntry ranges;
    ranges.name = "/ranges.bin";
    ranges.data = Data(96);
    ranges.hasDigest = true;
    ranges.digestRanges = {{8, 40}, {64, ~0ull}};
    ranges.hasCipher = true;
    for (int i = 0; i < 16; ++i) ranges.key[i] = static_cast<uint8_t>(i);
    ranges.cipherRanges = {{16, 48}, {1ull << 32, 64}, {80, ~0ull}};
    writer.AddEntry(ranges);

    ZKTest::CorpusFileList files;
    files.emplace_back("sealed_chunk16.bin", Seed(0, "/sealed.bin", writer.BuildPlainHeader()));
    files.emplace_back("sealed_chunk7.bin", Seed(0x86, "/SEALED.BIN", writer.BuildPlainHeader()));
    files.emplace_back("plain.bin", Seed(1, "\\plain.bin", writer.BuildPlainHeader()));
    files.emplace_back("collision.bin", Seed(2, "/b<", writer.BuildPlainHeader()));
    files.emplace_back("ranges_chunk32.bin", Seed(1, "/ranges.bin", writer.BuildPlainHeader()));
    files.emplace_back("ranges_chunk5.bin", Seed(0x84, "/ranges.bin", writer.BuildPlainHeader()));
    files.emplace_back("missing_entry.bin", Seed(0, "/none", writer.BuildPlainHeader()));
    files.emplace_back("bad_magic.bin", Seed(0, "/plain.bin", writer.BuildPlainHeader(ArchiveFault::kBadMagic)));
    files.emplace_back("zero_buckets.bin", Seed(0, "/plain.bin", writer.BuildPlainHeader(ArchiveFault::kZeroBuckets)));
    files.emplace_back("offset_out_of_range.bin",
                       Seed(0, "/sealed.bin", writer.BuildPlainHeader(ArchiveFault::kOffsetOutOfRange)));
    Bytes cut = writer.BuildPlainHeader();
    cut.resize(cut.size() > 10 ? cut.size() - 10 : 0);
    files.emplace_back("cut_in_records.bin", Seed(0, "/ranges.bin", cut));
    return files;
}

}  // namespace MakeBhd5Corpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeBhd5Corpus", MakeBhd5Corpus::CorpusFiles());
}
