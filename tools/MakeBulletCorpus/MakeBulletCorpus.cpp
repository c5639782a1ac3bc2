// Writes the seed corpora of the bullet fuzz targets: "MakeBulletCorpus rows <folder>" for the
// bullet rows' target, "MakeBulletCorpus records <folder>" for the network records' target (each
// seed preceded by its sender byte: peer 1, the play begun), "MakeBulletCorpus shot <folder>" for
// the shot motion's target.
#include <cstdio>
#include <string>

#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/CorpusFolder.h"

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    char* rest[] = {argv[0], argc == 3 ? argv[2] : nullptr};
    if (kind == "rows")
        return ZKTest::WriteCorpusFolder(2, rest, "MakeBulletCorpus", ZKTest::BulletParamSeedImages());
    if (kind == "shot")
        return ZKTest::WriteCorpusFolder(2, rest, "MakeBulletCorpus", ZKTest::BulletShotMotionSeedRows());
    if (kind == "records") {
        ZKTest::CorpusFileList files = ZKTest::BulletNetRecordSeedImages();
        for (auto& file : files) file.second.insert(file.second.begin(), static_cast<zk_uint8>(1 | 4));
        return ZKTest::WriteCorpusFolder(2, rest, "MakeBulletCorpus", files);
    }
    std::fprintf(stderr, "usage: %s rows|records|shot <folder>\n", argv[0]);
    return 2;
}
