// Writes the seed corpus of the follow camera's rows fuzz target: "MakeCameraExFollowCorpus <folder>".
#include "Fixtures/CameraExFollowParamWriter.h"
#include "Fixtures/CorpusFolder.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeCameraExFollowCorpus", ZKTest::CameraExFollowSeedImages());
}
