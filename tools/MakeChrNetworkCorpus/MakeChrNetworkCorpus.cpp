// Writes the seed corpora of the character network fuzz targets: "MakeChrNetworkCorpus sync
// <folder>" for the synchronisation objects' target, "action <folder>" for the peers' action
// records, "equip <folder>" for the equipment notice bodies, "event <folder>" for the player network
// events and replay requests.
#include <cstdio>
#include <string>

#include "Fixtures/ChrNetworkSeeds.h"
#include "Fixtures/CorpusFolder.h"

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    char* rest[] = {argv[0], argc == 3 ? argv[2] : nullptr};
    if (kind == "sync")
        return ZKTest::WriteCorpusFolder(2, rest, "MakeChrNetworkCorpus", ZKTest::ChrSyncObjectSeedImages());
    if (kind == "action")
        return ZKTest::WriteCorpusFolder(2, rest, "MakeChrNetworkCorpus",
                                         ZKTest::ChrNetActionRecordSeedImages());
    if (kind == "equip")
        return ZKTest::WriteCorpusFolder(2, rest, "MakeChrNetworkCorpus", ZKTest::ChrEquipNoticeSeedImages());
    if (kind == "event")
        return ZKTest::WriteCorpusFolder(2, rest, "MakeChrNetworkCorpus", ZKTest::PlayerNetworkEventSeedImages());
    std::fprintf(stderr, "usage: %s sync|action|equip|event <folder>\n", argv[0]);
    return 2;
}
