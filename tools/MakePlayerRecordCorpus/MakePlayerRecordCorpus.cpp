// Writes the seed corpus of the PlayerRecordFuzz target: "MakePlayerRecordCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PlayerRecordWriter.h"

// Collects records with ordinary, zero-id, long-name and other-tag contents, then two cut ones,
// and writes them as named files.
int main(int argc, char** argv) {
    ZKTest::CorpusFileList files;
    auto add = [&files](const char* name, const std::vector<std::uint8_t>& bytes) {
        files.emplace_back(name, ZKTest::Bytes(bytes.begin(), bytes.end()));
    };
    add("record", PlayerRecordWriter::Build(0x0110000100000042ull, u"Solaire"));
    add("zero-id", PlayerRecordWriter::Build(0, u"Nobody"));
    // The name is 32 units long, 26 capitals and 6 small letters, so it leaves no unit of the
    // first 32 free.
    add("full-name", PlayerRecordWriter::Build(0x12345, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef"));
    add("unit32-set", PlayerRecordWriter::BuildWithUnit32(0x12345, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef", u'!'));
    add("other-tag", PlayerRecordWriter::Build(7, u"x", 4));
    std::vector<std::uint8_t> cut = PlayerRecordWriter::Build(9, u"Ornstein");
    // Both cuts shorten the same buffer, so the 15-byte seed must be added before the 5-byte one.
    cut.resize(15);
    add("cut-name", cut);
    cut.resize(5);
    add("cut-id", cut);
    return ZKTest::WriteCorpusFolder(argc, argv, "MakePlayerRecordCorpus", files);
}
