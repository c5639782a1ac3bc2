// Writes the seed corpus of the owned-packet fuzz target (ChrOwnedPacketsFuzz): "MakeChrPacketCorpus
// <folder>".
#include "Fixtures/ChrPacketWriter.h"
#include "Fixtures/CorpusFolder.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeChrPacketCorpus", ChrPacketWriter::ChrOwnedPacketSeedImages());
}
