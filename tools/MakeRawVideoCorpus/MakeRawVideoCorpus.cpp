// Writes the seed corpus of the movie source filter's fuzz target: small playable movies (odd
// widths with padded rows, a slow and a fractional rate) and malformed ones (a cut frame, a byte
// too many, a frame count past the data, a wrong magic). Run it when the writer changes, then
// check the files in.
//
// Usage: MakeRawVideoCorpus <folder>
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/RawVideoWriter.h"

namespace MakeRawVideoCorpus {

ZKTest::CorpusFileList Files() {
    ZKTest::CorpusFileList files;
    files.push_back({"three_wide", ZKTest::WriteRawVideo({3, 2, 10, 1, 3})});
    files.push_back({"square", ZKTest::WriteRawVideo({4, 4, 30, 1, 2})});
    files.push_back({"fractional_rate", ZKTest::WriteRawVideo({5, 1, 30000, 1001, 4})});
    files.push_back({"slow", ZKTest::WriteRawVideo({1, 1, 1, 3600, 1})});
    ZKTest::Bytes cut = ZKTest::WriteRawVideo({3, 2, 10, 1, 2});
    cut.resize(cut.size() - 5);
    files.push_back({"cut_frame", cut});
    ZKTest::Bytes over = ZKTest::WriteRawVideo({2, 2, 10, 1, 1});
    over.push_back(0);
    files.push_back({"byte_too_many", over});
    ZKTest::Bytes boasting = ZKTest::WriteRawVideo({2, 2, 10, 1, 1});
    boasting[20] = 0xFF;
    files.push_back({"count_past_data", boasting});
    ZKTest::Bytes magic = ZKTest::WriteRawVideo({2, 2, 10, 1, 1});
    magic[0] = 'X';
    files.push_back({"wrong_magic", magic});
    files.push_back({"header_only", ZKTest::WriteRawVideoHeader({2, 2, 10, 1, 1})});
    return files;
}

}  // namespace MakeRawVideoCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeRawVideoCorpus", MakeRawVideoCorpus::Files());
}
