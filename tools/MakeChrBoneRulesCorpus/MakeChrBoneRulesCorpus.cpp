// Writes the seed corpus of the ChrBoneRulesFuzz target: "MakeChrBoneRulesCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/ModelBoneDataWriter.h"

int main(int argc, char** argv) {
    ZKTest::CorpusFileList files;
    for (auto& [name, bytes] : ZKTest::ModelBoneDataSeeds())
        files.emplace_back(name, ZKTest::Bytes(bytes.begin(), bytes.end()));
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeChrBoneRulesCorpus", files);
}
