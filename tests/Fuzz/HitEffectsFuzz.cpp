// Offers arbitrary bytes to the damage parameter container as the hit effect material table, the
// effect table or the hit sound table (the input's first byte chooses), with companion tables
// whose rows lead to and from the offered rows' ids, and builds the hit effects of hits between
// those ids, materials, modes and levels. A table whose rows are shorter than the selection reads
// must be refused; nothing reads outside the image, and every list stays within its six or three.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/DamageParamWriter.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Sound/SoundHitEffects.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace HitEffectsFuzzDetail {

struct World {
    GameManagerImp* game = nullptr;
    ZKTest::DamageTableLoader* tables = nullptr;
};

// The game every input shares: a game in play without the physics world, the tables' loader.
World& Get() {
    static World world = [] {
        GameManagerImp* manager = FuzzGameInPlay::Start(ZKTest::kGameInPlayFlags & ~kGameFlagPhysics);
        World w;
        w.game = manager;
        w.tables = new ZKTest::DamageTableLoader();
        w.tables->Attach(manager->GetAttackHitManager());
        return w;
    }();
    return world;
}

const zk_int32 kTableOf[3] = {DamageParamContainer::kDamageEffectMaterialParam,
                              DamageParamContainer::kDamageEffectSfxParam,
                              DamageParamContainer::kDamageEffectSeParam};

}  // namespace HitEffectsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace HitEffectsFuzzDetail;
    if (size < 1 || size > (1u << 20)) return 0;
    World& world = Get();
    const zk_int32 kind = data[0] % 3;
    const std::vector<std::uint8_t> image(data + 1, data + size);

    // The ids the offered table holds (a few, when its image is sound).
    std::vector<zk_int32> ids = {0, 1, 2, 5};
    if (ParamTable::CheckImage(image.data(), image.size())) {
        const ParamTable table(image.data(), image.size());
        for (zk_int32 i = 0; i < table.GetRowCount() && i < 8; ++i) {
            const ParamRowView row = table.GetRow(i);
            if (!row.IsEmpty()) ids.push_back(static_cast<zk_int32>(row.id % 100000u));
        }
    }
    // Companion rows: material rows naming every id as an effect, effect rows for every id, and
    // sound rows for every id whose bytes name the others.
    std::vector<ZKTest::ChrParamRow> companions[3];
    for (zk_int32 id : ids) {
        bool present = false;
        for (const ZKTest::ChrParamRow& row : companions[0]) present = present || row.id == static_cast<zk_uint32>(id);
        if (present) continue;
        ZKTest::ChrParamRow material(static_cast<zk_uint32>(id), DamageParamContainer::kEffectMaterialRowSize);
        for (zk_uint32 at = 0; at + 12 <= DamageParamContainer::kEffectMaterialRowSize; at += 12)
            material.I32(at, id).I32(at + 4, id + 1).U8(at + 8, static_cast<zk_uint8>(at % 7));
        companions[0].push_back(material);
        ZKTest::ChrParamRow effect(static_cast<zk_uint32>(id), DamageParamContainer::kEffectSfxRowSize);
        for (zk_uint32 at = 0; at < 100; at += 4) effect.I32(at, id + static_cast<zk_int32>(at));
        companions[1].push_back(effect.U8(104, 1).U8(107, 3).I32(112, id));
        ZKTest::ChrParamRow sound(static_cast<zk_uint32>(id), DamageParamContainer::kEffectSeRowSize);
        for (zk_uint32 at = 0; at < DamageParamContainer::kEffectSeRowSize; ++at)
            sound.U8(at, static_cast<zk_uint8>((id + static_cast<zk_int32>(at)) % 7));
        companions[2].push_back(sound);
    }
    for (zk_int32 k = 0; k < 3; ++k) {
        if (k == kind)
            (void)world.tables->DeliverImage(kTableOf[k], image);
        else
            (void)world.tables->Deliver(kTableOf[k], companions[k]);
    }

    const std::uint8_t* bytes = image.data();
    const std::size_t count = image.size();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        HitEffectDescription hit;
        const auto at = [&](std::size_t n) { return count != 0 ? bytes[(i * 11 + n) % count] : 0; };
        hit.materialA = ids[i];
        hit.level = static_cast<zk_int8>(at(0));
        hit.mode = at(1) % 5;
        hit.materialF = at(2) % 40;
        hit.materialM = at(3) % 40;
        hit.materialD = ids[(i + 1) % ids.size()];
        hit.variant = at(4) % 4;
        hit.flagP = at(5) & 1;
        hit.flagQ = at(6) & 1;
        hit.soundKind = at(7) % 6;
        hit.adjust = static_cast<zk_int8>(at(8));
        HitReactionSet set;
        BuildHitEffects(set, hit);
        zk_int32 sounds = 0;
        for (const HitReactionSet::SoundEntry& entry : set.sounds) sounds += entry.valid;
        if (sounds > HitReactionSet::kSoundCount) std::abort();
        for (const HitReactionSet::EffectEntry& entry : set.effects)
            if (entry.effectId == 0) std::abort();
    }
    return 0;
}
