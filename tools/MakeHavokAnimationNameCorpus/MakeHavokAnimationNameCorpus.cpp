// Writes the seed corpus of the animation-name fuzz target (tests/Fuzz/corpus/HavokAnimationNameFuzz):
// file-name stems of every form the ids are read from (long, short and bare animation names,
// camera names, the two cut-scene forms in 8-bit and UTF-16LE text) and near misses.
//
// Usage: MakeHavokAnimationNameCorpus <folder>   (exit 0 when every file was written, 1 when one
// was not, 2 on a wrong command line)
#include <string>

#include "Fixtures/CorpusFolder.h"

namespace MakeHavokAnimationNameCorpus {

ZKTest::Bytes Text(const std::string& text) { return ZKTest::Bytes(text.begin(), text.end()); }

ZKTest::Bytes Utf16(const std::string& text) {
    ZKTest::Bytes bytes;
    for (char c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

}  // namespace MakeHavokAnimationNameCorpus

int main(int argc, char** argv) {
    using namespace MakeHavokAnimationNameCorpus;
    ZKTest::CorpusFileList files = {
        {"long", Text("a00_03_4000")},        {"short", Text("a12_3456")},
        {"bare", Text("a3000")},              {"camera", Text("cam01_02_0300_4")},
        {"cut-a", Text("cut0100_a0020")},     {"cut-d-utf16", Utf16("cut0100_d0020")},
        {"too-short", Text("a00_03_40")},     {"too-large", Text("a99999999999")},
        {"letter-in-id", Text("a12_34x6")},   {"no-animation", Text("c0000")},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeHavokAnimationNameCorpus", files);
}
