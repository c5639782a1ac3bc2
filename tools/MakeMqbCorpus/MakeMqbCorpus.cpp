// Writes the seed corpus of the cut-scene timeline fuzz target (tests/Fuzz/corpus/MqbFuzz) with
// the fixture writer: the sample file in both byte orders, with UTF-16 and single-byte text, at
// the versions whose gates change the layout, and a few refused ones. Run it when the writer or
// the format handling changes, then check the files in.
//
// Usage: MakeMqbCorpus <folder>   (exit 0 when every file was written, 1 when one was not, 2 on a
// wrong command line)
#include <string>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/MqbWriter.h"

namespace MakeMqbCorpus {

ZKTest::CorpusFileList CorpusFiles() {
    ZKTest::CorpusFileList files;
    for (zk_uint32 version : {129u, 130u, 141u, 142u, 143u, 144u, 145u, 147u, 148u}) {
        for (int big = 0; big < 2; ++big) {
            for (int single = 0; single < 2; ++single) {
                if (single && version != 148 && version != 141) continue;
                const std::string name = "v" + std::to_string(version) + (big ? "_big" : "_little") +
                                         (single ? "_bytes" : "_utf16") + ".mqb";
                files.emplace_back(name, ZKTest::WriteMqb(ZKTest::SampleMqbSpec(version, big != 0, single != 0)));
            }
        }
    }
    ZKTest::MqbFileSpec quaternion = ZKTest::SampleMqbSpec(148, false, false);
    quaternion.cuts[0].tracks[2].flags |= 0x40;
    files.emplace_back("v148_quaternion.mqb", ZKTest::WriteMqb(quaternion));
    ZKTest::MqbFileSpec byte6 = ZKTest::SampleMqbSpec(148, true, false);
    byte6.byte6 = 1;
    files.emplace_back("bad_byte6.mqb", ZKTest::WriteMqb(byte6));
    ZKTest::Bytes cut = ZKTest::WriteMqb(ZKTest::SampleMqbSpec(148, true, false));
    cut.resize(cut.size() / 2);
    files.emplace_back("cut_in_records.mqb", cut);
    return files;
}

}  // namespace MakeMqbCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMqbCorpus", MakeMqbCorpus::CorpusFiles());
}
