// Writes the seed corpus of the voice sync data fuzz target (tests/Fuzz/corpus/VoiceSyncFuzz):
// voice sync data files of three entries, of none, of version 3, and one whose entry count runs
// past its end. Run it when the writer changes, then check the files in.
//
// Usage: MakeVoiceSyncCorpus <folder>   (exit 0 when every file was written, 1 when one was not, 2
// on a wrong command line)
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/VoiceSyncWriter.h"

namespace MakeVoiceSyncCorpus {

ZKTest::CorpusFileList CorpusFiles() {
    const std::vector<ZKTest::VoiceSyncEntry> entries = {{1203, 4567, 2.5f}, {1203, 4568, 1.0f}, {1300, 1, 0.25f}};
    ZKTest::CorpusFileList files;
    files.emplace_back("three.vsd", ZKTest::WriteVoiceSync(entries));
    files.emplace_back("empty.vsd", ZKTest::WriteVoiceSync({}));
    ZKTest::VoiceSyncOptions version3;
    version3.version = 3;
    files.emplace_back("version3.vsd", ZKTest::WriteVoiceSync(entries, version3));
    ZKTest::VoiceSyncOptions overlong;
    overlong.lastIndex = 1000;
    files.emplace_back("count-past-end.vsd", ZKTest::WriteVoiceSync(entries, overlong));
    return files;
}

}  // namespace MakeVoiceSyncCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeVoiceSyncCorpus", MakeVoiceSyncCorpus::CorpusFiles());
}
