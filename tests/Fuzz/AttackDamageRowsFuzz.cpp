// Offers arbitrary bytes as a damage table (rows of any length) or as a trace colour table (the
// input's first byte chooses), with a companion table whose rows chain to the offered ids and ask
// for trace effects, then starts an attack from each id through CharacterDamageCtrl::StartAttack,
// moves the volumes and ends them. An accepted table's rows must hold every byte the hit code
// reads, inside the table's bytes; nothing reads outside the image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/DamageParamWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Damage/CharacterDamageCtrl.h"
#include "Fixtures/PlainAttackOwner.h"
#include "Title/Source/Game/Character/Damage/ChrAttackRequests.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

namespace AttackDamageRowsFuzzDetail {

// The bytes the hit code reads of a damage row and of a colour row.
constexpr zk_size_t kDamageRowRead = 0x70;
constexpr zk_size_t kColourRowRead = 3;

// An owner whose model has the trace dummy polygons 160 and 161 and a body polygon 1.
class Owner : public ZKTest::PlainAttackOwner {
public:
    zk_int32 GetCollisionGroup() const override { return 1; }
    bool GetOwnDummyPoly(zk_int32 id, Matrix44* out) override {
        if (id != 1 && id != 160 && id != 161) return false;
        *out = Matrix44::Identity();
        return true;
    }
    bool GetEquipDummyPoly(zk_int32 id, zk_int32, Matrix44* out) override { return GetOwnDummyPoly(id, out); }
    bool IsDummyPolyDisabled(zk_int32, zk_int32 id) const override { return id == 7; }
};

struct World {
    GameManagerImp* game = nullptr;
    ZKTest::DamageTableLoader* tables = nullptr;
};

// The game every input shares: a game in play without the physics world, the tables' loader.
World& Get() {
    static World world = [] {
        World w;
        w.game = FuzzGameInPlay::Start(ZKTest::kGameInPlayFlags & ~kGameFlagPhysics);
        w.tables = new ZKTest::DamageTableLoader();
        w.tables->Attach(w.game->GetAttackHitManager());
        return w;
    }();
    return world;
}

// Aborts unless the answered row lies inside the table with the bytes read from it.
void CheckRow(const void* found, const DamageParamContainer& params, zk_int32 table, zk_size_t read) {
    if (found == nullptr) return;
    const ParamFileResourceObject* resource = params.GetResource(table);
    if (resource == nullptr) std::abort();
    const auto* first = static_cast<const std::uint8_t*>(resource->GetMemory().GetData());
    const zk_size_t bytes = resource->GetMemory().GetSize();
    const auto* row = static_cast<const std::uint8_t*>(found);
    if (row < first || row + read > first + bytes) std::abort();
}

}  // namespace AttackDamageRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace AttackDamageRowsFuzzDetail;
    if (size < 1 || size > (1u << 20)) return 0;
    World& world = Get();
    AttackHitManager* hits = world.game->GetAttackHitManager();
    const bool colourTable = (data[0] & 1) != 0;
    const std::vector<std::uint8_t> image(data + 1, data + size);

    std::vector<zk_uint32> ids = {1, 5, 7};
    if (ParamTable::CheckImage(image.data(), image.size())) {
        const ParamTable table(image.data(), image.size());
        for (zk_int32 i = 0; i < table.GetRowCount() && i < 8; ++i) {
            const ParamRowView row = table.GetRow(i);
            if (!row.IsEmpty()) ids.push_back(row.id % 100000000u);
        }
    }
    const zk_int32 offered = colourTable ? DamageParamContainer::kDamageSfxTraceDummyPolyColorParam
                                         : DamageParamContainer::kPlayerDamageParam;
    world.tables->DeliverImage(offered, image);
    if (colourTable) {
        // Damage rows that chain through the ids and trace with each id as the colour row.
        std::vector<ZKTest::ChrParamRow> damage;
        for (zk_size_t i = 0; i < ids.size(); ++i) {
            bool present = false;
            for (const ZKTest::ChrParamRow& row : damage) present = present || row.id == ids[i];
            if (present) continue;
            const zk_int32 next = i + 1 < ids.size() ? static_cast<zk_int32>(ids[i + 1]) : 0;
            damage.push_back(ZKTest::ChrParamRow(ids[i], ZKTest::kDamageParamRowSize)
                                 .I32(0x04, next)
                                 .U8(0x31, 1)
                                 .F32(0x34, 0.5f)
                                 .I32(0x54, 900)
                                 .I32(0x58, static_cast<zk_int32>(ids[i]))
                                 .F32(0x68, 0.25f));
        }
        world.tables->Deliver(DamageParamContainer::kPlayerDamageParam, damage);
    } else {
        world.tables->Deliver(DamageParamContainer::kDamageSfxTraceDummyPolyColorParam, {});
    }
    hits->BeginLoad();

    const DamageParamContainer& params = hits->GetDamageParams();
    for (zk_uint32 id : ids) {
        CheckRow(FindDamageParamRow(static_cast<zk_int32>(id)), params,
                 DamageParamContainer::kPlayerDamageParam, kDamageRowRead);
        CheckRow(params.FindDamageSfxTraceDummyPolyColorParam(id), params,
                 DamageParamContainer::kDamageSfxTraceDummyPolyColorParam, kColourRowRead);
    }

    {
        Owner owner;
        CharacterDamageCtrl ctrl(&owner);
        for (zk_uint32 id : ids) {
            AttackRequest request;
            request.damageParamId = static_cast<zk_int32>(id);
            request.computeModifiers = 1;
            const zk_int32 serial = ctrl.StartAttack(request);
            ctrl.Update();
            // Every held volume stays registered with the manager.
            for (const AttackHitEntry& entry : ctrl.GetHits())
                if (hits->FindHit(entry.hitHandle) == nullptr) std::abort();
            ctrl.EndAttack(serial, (id & 1) != 0);
        }
        ctrl.EndAll();
        hits->Update(1.0f / 30.0f);
        hits->Clear();
    }
    // The trace effects the attacks made play on by themselves; with the control gone no handle
    // holds one. Left to pile up, every input would end holding more memory than it began with,
    // and the fuzzer would run each one again for a leak check.
    SfxEffectTestSupport::DeleteEveryEffect(world.game->GetSfxSystem());
    return 0;
}
