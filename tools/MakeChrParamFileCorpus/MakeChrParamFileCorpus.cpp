// Writes the seed corpus of the character manager's parameter-file fuzz target:
// "MakeChrParamFileCorpus <folder>". The general parameter-table seeds come first.
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"

int main(int argc, char** argv) {
    ZKTest::CorpusFileList files = ZKTest::ParamTableSeedImages();
    for (auto& file : ZKTest::ChrParamFileSeedImages()) files.push_back(file);
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeChrParamFileCorpus", files);
}
