// Offers arbitrary bytes to the readers of the player's save records: the selector byte picks the
// record (player data block, game progress, option settings, slot summaries) and a version of it
// (the ones each reader takes and one it refuses), the rest is the section block. Each reader runs
// on a fresh record, then the record writes its section back and answers its queries. Nothing may
// crash or read outside the block.
#include <cstdint>
#include <vector>

#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Title/Source/Game/SaveData/GameDataPlayerTempData.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"

namespace SaveRecordsFuzzDetail {
constexpr zk_uint32 kPlayerVersions[] = {111, 110, 109, 112};
constexpr zk_uint32 kProgressVersions[] = {103, 102, 101, 104};
constexpr zk_uint32 kOptionVersions[] = {102, 101, 100, 103};
constexpr zk_uint32 kSummaryVersions[] = {109, 108, 107, 110};
volatile zk_uint32 g_sink = 0;
}  // namespace SaveRecordsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SaveRecordsFuzzDetail;
    if (size == 0) return 0;
    const zk_uint8 selector = data[0];
    const zk_uint32 choice = (selector >> 2) & 3;
    const zk_uint8* body = data + 1;
    const zk_uint32 length = static_cast<zk_uint32>(size - 1 > 0x100000 ? 0x100000 : size - 1);
    // Half the inputs go through the stream readers, which read only what the version needs.
    const bool stream = (selector & 0x10) != 0;
    ZKIO::ZKMemoryInputStream in(body, length);
    switch (selector & 3) {
    case 0: {
        GameDataPlayerTempData temp;
        const bool read = stream ? temp.ReadSection(in, kPlayerVersions[choice])
                                 : temp.ReadSection(body, length, kPlayerVersions[choice]);
        g_sink = g_sink + (read ? 1u : 0u) + temp.GetBlock()[859] + static_cast<zk_uint32>(temp.GetSourceKind());
        break;
    }
    case 1: {
        PlayerStatusRecord progress;
        const bool read = stream ? progress.Read(in, kProgressVersions[choice])
                                 : progress.ReadSectionRecord(body, length, kProgressVersions[choice]);
        zk_uint8 out[PlayerStatusRecord::kSectionSize];
        progress.WriteSectionRecord(out);
        progress.AddReductionA(static_cast<zk_int32>(length % 300), 7);
        g_sink = g_sink + (read ? 1u : 0u) + out[108] + progress.GetReductions(static_cast<zk_int32>(length % 300)) +
                 static_cast<zk_uint32>(progress.GetRound()) + progress.GetName()[31];
        break;
    }
    case 2: {
        GameOptionsRecord options;
        const bool read = stream ? options.Read(in, kOptionVersions[choice])
                                 : options.ReadSectionRecord(body, length, kOptionVersions[choice]);
        zk_uint8 out[GameOptionsRecord::kSectionSize];
        options.WriteSectionRecord(out, "0123456789abcdef", nullptr, 0);
        g_sink = g_sink + (read ? 1u : 0u) + out[37] + options.GetCameraWord(1);
        break;
    }
    default: {
        SaveSlotSummaryTable summaries;
        const bool read = stream ? summaries.Read(in, kSummaryVersions[choice])
                                 : summaries.ReadSectionRecord(body, length, kSummaryVersions[choice]);
        g_sink = g_sink + (read ? 1u : 0u) + summaries.GetCurrentFlags() + static_cast<zk_uint32>(summaries.GetFirstFreeSlot()) +
                 summaries.GetCurrentPlayTime();
        zk_uint8 out[SaveSlotSummaryTable::kSectionSize];
        summaries.Save(static_cast<zk_int32>(length % 6), SaveSlotSummarySource{}, out);
        g_sink = g_sink + out[12];
        break;
    }
    }
    return 0;
}
