// Writes the seed corpus of the GhostReplayFuzz target: "MakeGhostReplayCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/GhostReplayWriter.h"

int main(int argc, char** argv) {
    ZKTest::CorpusFileList files;
    for (auto& [name, bytes] : ZKTest::GhostReplayWriter::Seeds()) files.emplace_back(name, bytes);
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeGhostReplayCorpus", files);
}
