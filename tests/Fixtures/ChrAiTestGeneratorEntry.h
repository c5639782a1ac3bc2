// A generator entry bound to an AI's generator link, as a generated enemy's link stands after its
// first update: a generator outside any block, made from a settings row the test fills, and the
// record it keeps for its character (reset as the generator's block would), which the AI's script
// commands and queries read and write as its entry and shared state block. The link lets go of the
// entry when this goes.
#pragma once

#include <cstring>
#include <type_traits>
#include <vector>

#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace ZKTest {

// A generator parameter row as the link reads its settings, all zero until a test sets a value.
struct ChrAiTestGeneratorSettings {
    using Link = ChrAiGeneratorLink;

    template <typename T>
    void Set(zk_uint32 offset, T value) {
        zk_uint32 bits = 0;
        if constexpr (std::is_floating_point_v<T>) {
            std::memcpy(&bits, &value, sizeof bits);
        } else {
            bits = static_cast<zk_uint32>(value);
        }
        for (zk_uint32 i = 0; i < sizeof(T); ++i) row[offset + i] = static_cast<zk_uint8>(bits >> (8 * i));
    }
    void SetGroupId(zk_uint8 value) { Set(Link::kSettingsGroupId, value); }
    void SetLinkLocationId(zk_uint32 i, zk_int32 value) { Set(Link::kSettingsLinkLocationIds + 4 * i, value); }
    void SetLinkLocationId2(zk_uint32 i, zk_int32 value) { Set(Link::kSettingsLinkLocationIds2 + 4 * i, value); }
    void SetExtraId(zk_uint32 i, zk_int32 value) { Set(Link::kSettingsExtraIds + 4 * i, value); }
    void SetWatchId(zk_uint32 i, zk_int32 value) { Set(Link::kSettingsWatchIds + 4 * i, value); }
    void SetHomeRadius(zk_float32 value) { Set(Link::kSettingsHomeRadius, value); }
    void SetExtraValue(zk_float32 value) { Set(Link::kSettingsExtraValue, value); }
    // Byte i of the four event-object bytes: two of the map block's, then two global.
    void SetEventObject(zk_uint32 i, zk_uint8 value) { Set(Link::kSettingsEventObjects + i, value); }
    const void* Data() const { return row.data(); }

    std::vector<zk_uint8> row = std::vector<zk_uint8>(EnemyGeneratorParamRow::kRowSize, 0);
};

struct ChrAiTestGeneratorEntry {
    using Link = ChrAiGeneratorLink;

    // The generator of the id (the entry's 16-bit id) in the map-block slot, with an all-zero
    // settings row.
    explicit ChrAiTestGeneratorEntry(ChrAi& owner, zk_int32 id = 1, zk_int32 blockSlot = -1)
        : link(*owner.generatorLink), generator(Info(id, blockSlot, settings)) {
        record.InitFromGenerator(&generator);
        generator.SetRecord(&record);
        link.ai = &owner;
        link.entry = &record;
        link.settings = settings.Data();
        link.initialised = 1;
    }
    ~ChrAiTestGeneratorEntry() {
        link.entry = nullptr;
        link.settings = nullptr;
        generator.SetRecord(nullptr);
        record.ForgetGenerator();
    }
    ChrAiTestGeneratorEntry(const ChrAiTestGeneratorEntry&) = delete;
    ChrAiTestGeneratorEntry& operator=(const ChrAiTestGeneratorEntry&) = delete;

    // ---- The shared state block
    zk_uint8 FlagByte() const { return Link::GetFlagByte(record); }
    void SetFlagByte(zk_uint8 value) { Link::SetFlagByte(record, value); }
    zk_uint8* Flags() { return record.unpackedValues; }
    void Home(zk_uint8 (&out)[8]) const { Link::ReadHomeRecord(record, out); }
    void SetHome(const zk_uint8 (&in)[8]) { Link::WriteHomeRecord(record, in); }

    ChrAiGeneratorLink& link;
    ChrAiTestGeneratorSettings settings;
    EnemyGeneratorCtrl generator;
    EnemyGeneratorChrRecord record;

private:
    static EnemyGeneratorCtrl::CreateInfo Info(zk_int32 id, zk_int32 blockSlot, const ChrAiTestGeneratorSettings& row) {
        EnemyGeneratorCtrl::CreateInfo info;
        info.id = id;
        info.blockSlot = blockSlot;
        info.param = row.Data();
        return info;
    }
};

}  // namespace ZKTest
