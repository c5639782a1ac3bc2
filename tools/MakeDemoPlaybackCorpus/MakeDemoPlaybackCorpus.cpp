// Writes the seed corpus of the cut-scene playback fuzz target (tests/Fuzz/corpus/DemoPlaybackFuzz)
// with the fixture writers: a DemoParam row, object and light tables, and disposition payloads of the
// lengths each one takes, of wrong lengths, and none; and the right lengths with each of the
// sequence's out-of-range frame layouts. Run it when the writers or the playback
// change, then check the files in.
//
// Usage: MakeDemoPlaybackCorpus <folder>   (exit 0 when every file was written, 1 when one was not,
// 2 on a wrong command line)
#include <string>
#include <vector>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/DemoSceneFixture.h"
#include "Fixtures/ParamTableWriter.h"

namespace MakeDemoPlaybackCorpus {

ZKTest::Bytes Input(zk_uint8 control, const std::vector<ZKTest::Bytes>& chunks) {
    ZKTest::Bytes out{control};
    for (const ZKTest::Bytes& chunk : chunks) {
        out.push_back(static_cast<zk_uint8>(chunk.size()));
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

ZKTest::CorpusFileList CorpusFiles() {
    ZKTest::DemoParamRowSpec row;
    row.drawGroup = 5;
    row.drawGroup2 = 200;
    row.lightIds[0] = 3;
    ZKTest::ParamTableDescription objects;
    objects.rows.push_back({1, {0xD2, 0x04, 0, 0, 5, 0}, "", {}, {}});
    objects.rows.push_back({2, {0x40, 0xE2, 0x01, 0, 0, 0}, "", {}, {}});
    const ZKTest::Bytes table = ZKTest::WriteParamTable(objects).bytes;
    ZKTest::Bytes fade(12, 0);
    fade[8] = 1;
    const std::vector<ZKTest::Bytes> right = {
        fade,                              // fade
        {2, 0, 0, 0, 9, 0, 0, 0},          // filter
        {0xD2, 0x04, 0, 0, 5, 0, 1, 0},    // object, mode 1
        {1, 0, 0xFF, 0xFF, 0, 255, 0, 0},  // mineralization
        {3, 0, 0, 0},                      // talk line
        {},                                // focus
        {},                                // dummy
        {0, 1, 0, 0},                      // character clip
        {0, 0, 0x80, 0x3F, 1, 0, 0, 0},    // black-out: value 1.0, mode 1
        {5, 0, 0, 0, 2, 0, 0, 0},          // whole-body effect 5 in body slot 2
        {0xFF, 0xFF, 1, 3},                // effect slot: no attachment, mode 1, mark 3
        {0xFF, 0xFF, 0, 0},                // one-shot effect slot
        {1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0},  // sound 1 of category 3
        {0xFF, 0xFF, 0, 0},                // track effect
        {0, 0, 0, 0, 1, 0, 0, 0},          // light: point light row 1
        {},                                // motion blur
        {1, 0, 0, 0},                      // model fade out
    };
    ZKTest::ParamTableDescription points;
    points.rows.push_back({1, ZKTest::Bytes(41, 1), "", {}, {}});
    const ZKTest::Bytes pointTable = ZKTest::WriteParamTable(points).bytes;
    ZKTest::ParamTableDescription spots;
    spots.rows.push_back({1, ZKTest::Bytes(53, 2), "", {}, {}});
    const ZKTest::Bytes spotTable = ZKTest::WriteParamTable(spots).bytes;
    std::vector<ZKTest::Bytes> wrong;
    for (const ZKTest::Bytes& payload : right) {
        ZKTest::Bytes longer = payload;
        longer.push_back(0x7F);
        wrong.push_back(longer);
    }
    ZKTest::CorpusFileList files;
    std::vector<ZKTest::Bytes> chunks = {row.Write(), table};
    chunks.insert(chunks.end(), right.begin(), right.end());
    chunks.push_back(pointTable);
    chunks.push_back(spotTable);
    files.emplace_back("right_lengths.bin", Input(20, chunks));
    // The control byte's top bits pick the sequence's frame rate and cut frames.
    for (zk_uint8 layout = 1; layout < 8; ++layout)
        files.emplace_back("frames_" + std::to_string(layout) + ".bin", Input(static_cast<zk_uint8>(layout << 5 | 20), chunks));
    chunks = {row.Write(), table};
    chunks.insert(chunks.end(), wrong.begin(), wrong.end());
    chunks.push_back(pointTable);
    chunks.push_back(spotTable);
    files.emplace_back("wrong_lengths.bin", Input(20, chunks));
    files.emplace_back("no_payloads.bin", Input(3, {ZKTest::Bytes(10, 0), ZKTest::Bytes{1, 2, 3}}));
    files.emplace_back("empty.bin", ZKTest::Bytes{});
    return files;
}

}  // namespace MakeDemoPlaybackCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeDemoPlaybackCorpus", MakeDemoPlaybackCorpus::CorpusFiles());
}
