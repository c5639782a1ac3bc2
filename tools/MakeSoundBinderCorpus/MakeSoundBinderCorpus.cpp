// Writes the seed corpus of the sound binder fuzz target (tests/Fuzz/corpus/SoundBinderFuzz) with
// the fixture writers: a type byte, then a sound binder of an event project (entry 0), its wave
// bank (entry 1) and its duck block (entry 2); the same with compressed entries; one without a
// wave entry. Run it when the writers change, then check the files in.
//
// Usage: MakeSoundBinderCorpus <folder>   (exit 0 when every file was written, 1 when one was
// not, 2 on a wrong command line)
#include <string>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/SoundBankWriter.h"

namespace MakeSoundBinderCorpus {

ZKTest::Bytes Binder(zk_uint8 type, bool compressed, bool wave) {
    using SoundBankWriter::FevEvent;
    using SoundBankWriter::FevGroup;
    using SoundBankWriter::FevProject;
    FevEvent step;
    step.name = "step";
    const ZKTest::Bytes project = SoundBankWriter::WriteFev({}, {FevProject{"marn2_sm0102", {FevGroup{"g", {}, {step}, {}}}}});
    const ZKTest::Bytes bank = SoundBankWriter::WriteFsb({SoundBankWriter::FsbSound{"stone"}});
    const ZKTest::Bytes duck = SoundBankWriter::WriteDuckBlock({{0.5f, 1, "step"}}, 0);
    const zk_uint8 flags = compressed ? zk_uint8(ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed)
                                      : ZKTest::kBinder4EntryPresent;
    ZKTest::Binder4Writer writer;
    writer.AddEntry("marn2_sm0102.fev", project, flags, 0);
    if (wave) writer.AddEntry("marn2_sm0102.fsb", bank, flags, 1);
    writer.AddEntry("marn2_sm0102.duck", duck, flags, 2);
    ZKTest::Bytes bytes = writer.Build().bytes;
    bytes.insert(bytes.begin(), type);
    return bytes;
}

ZKTest::CorpusFileList CorpusFiles() {
    ZKTest::CorpusFileList files;
    files.emplace_back("plain-type2", Binder(2, false, true));
    files.emplace_back("compressed-type0", Binder(0, true, true));
    files.emplace_back("no-wave-type3", Binder(3, false, false));
    return files;
}

}  // namespace MakeSoundBinderCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeSoundBinderCorpus", MakeSoundBinderCorpus::CorpusFiles());
}
