// Writes the seed corpus of the SfxParamTableFuzz target: "MakeSfxParamTableCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/SfxParamTableWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeSfxParamTableCorpus", SfxParamTableWriter::SeedFiles());
}
