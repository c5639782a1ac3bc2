// Writes the seed corpora of the bullet fuzz targets: "MakeBulletCorpus rows <folder>" for the
// bullet rows' target, "MakeBulletCorpus packets <folder>" for the bullet packets' target,
// "MakeBulletCorpus shot <folder>" for the shot motion's target.
#include <cstdio>
#include <string>

#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/CorpusFolder.h"

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    char* rest[] = {argv[0], argc == 3 ? argv[2] : nullptr};
    if (kind == "rows")
        return ZKTest::WriteCorpusFolder(2, rest, "MakeBulletCorpus", ZKTest::BulletParamSeedImages());
    if (kind == "packets")
        return ZKTest::WriteCorpusFolder(2, rest, "MakeBulletCorpus", ZKTest::BulletPacketSeedImages());
    if (kind == "shot")
        return ZKTest::WriteCorpusFolder(2, rest, "MakeBulletCorpus", ZKTest::BulletShotMotionSeedRows());
    std::fprintf(stderr, "usage: %s rows|packets|shot <folder>\n", argv[0]);
    return 2;
}
