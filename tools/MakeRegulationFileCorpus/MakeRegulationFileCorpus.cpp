// Writes the seed corpus of the regulation file fuzz target: "MakeRegulationFileCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/EncryptedRegulationWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeRegulationFileCorpus", ZKTest::RegulationFileSeedImages());
}
