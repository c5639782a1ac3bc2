// Writes the seed corpus of the online client's public key fuzz target: "MakeRSAPublicKeyCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/RsaPublicKeyWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeRSAPublicKeyCorpus", ZKTest::RsaPublicKeySeedTexts());
}
