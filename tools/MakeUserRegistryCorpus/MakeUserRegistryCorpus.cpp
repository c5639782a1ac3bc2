// Writes the seed corpus of the user registry fuzz target into the folder given on the command
// line, one file per stream of the fixture writer's list.
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/UserRegistryWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeUserRegistryCorpus", ZKTest::MakeUserRegistryCorpus());
}
