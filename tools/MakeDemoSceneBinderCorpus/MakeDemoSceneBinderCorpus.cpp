// Writes the seed corpus of the cut-scene scene binder fuzz target
// (tests/Fuzz/corpus/DemoSceneBinderFuzz) with the fixture writers: scene binders holding a
// timeline (in either byte order) and an animation, one with two timelines, one with the extension
// in capitals, one without a timeline. Run it when the writers change, then check the files in.
//
// Usage: MakeDemoSceneBinderCorpus <folder>   (exit 0 when every file was written, 1 when one was
// not, 2 on a wrong command line)
#include <string>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/MqbWriter.h"

namespace MakeDemoSceneBinderCorpus {

ZKTest::Bytes Animation() {
    ZKTest::PackfileAnimationFile file;
    file.skeletons.push_back(ZKTest::MakeChainSkeleton("actorA", 2));
    file.clips.push_back(ZKTest::MakeTwoKeyClip(2, 1.0f, 0.0f));
    file.bindings.push_back({0, "actorA", {0, 1}});
    return ZKTest::WriteAnimationPackfile(file);
}

ZKTest::Bytes Binder(const std::vector<std::pair<std::string, ZKTest::Bytes>>& entries) {
    ZKTest::Binder4Writer writer;
    for (const auto& [name, bytes] : entries) writer.AddEntry(name, bytes);
    return writer.Build().bytes;
}

ZKTest::CorpusFileList CorpusFiles() {
    const ZKTest::Bytes little = ZKTest::WriteMqb(ZKTest::SampleMqbSpec(148, false, false));
    const ZKTest::Bytes big = ZKTest::WriteMqb(ZKTest::SampleMqbSpec(142, true, false));
    ZKTest::CorpusFileList files;
    files.emplace_back("timeline_and_animation.scnbnd",
                       Binder({{"scn000100.mqb", little}, {"cut0100_a0001.hkx", Animation()}}));
    files.emplace_back("big_endian_timeline.scnbnd", Binder({{"scn000100.mqb", big}}));
    files.emplace_back("two_timelines_capitals.scnbnd",
                       Binder({{"a.txt", {1, 2}}, {"scn000100.MQB", big}, {"second.mqb", little}}));
    files.emplace_back("no_timeline.scnbnd", Binder({{"cut0100_a0001.hkx", Animation()}}));
    return files;
}

}  // namespace MakeDemoSceneBinderCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeDemoSceneBinderCorpus", MakeDemoSceneBinderCorpus::CorpusFiles());
}
