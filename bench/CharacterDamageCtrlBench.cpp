// One hit-volume update of a character's attack with 16 volumes (eight chained rows with a second
// volume each, half on the character's model and half on an equipment model) and a trail effect
// over four dummy polygons: every volume looks up its dummy polygon, is moved in the attack-hit
// manager, and second volumes take the pause flag.
#include <cmath>
#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "Fixtures/DamageParamWriter.h"
#include "GameInPlayBench.h"
#include "Title/Source/Game/Character/Damage/CharacterDamageCtrl.h"
#include "Fixtures/PlainAttackOwner.h"
#include "Title/Source/Game/Character/Damage/ChrAttackRequests.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace CharacterDamageCtrlBench {

// A model whose dummy polygons 1-4 and 160-163 stand along x, moving a little every frame.
class Owner : public ZKTest::PlainAttackOwner {
public:
    zk_int32 GetCollisionGroup() const override { return 1; }
    bool GetOwnDummyPoly(zk_int32 id, Matrix44* out) override {
        if (!((id >= 1 && id <= 4) || (id >= 160 && id <= 163))) return false;
        *out = Matrix44::Identity();
        out->row[3] = {static_cast<zk_float32>(id % 8) + phase, 1.0f, 0.0f, 1.0f};
        return true;
    }
    bool GetEquipDummyPoly(zk_int32 id, zk_int32, Matrix44* out) override { return GetOwnDummyPoly(id, out); }
    zk_float32 phase = 0.0f;
};

void BM_CharacterDamageCtrlUpdate16(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* game, GameFrameRecord&) {
        AttackHitManager* hits = game->GetAttackHitManager();
        ZKTest::DamageTableLoader tables;
        tables.Attach(hits);
        std::vector<ZKTest::ChrParamRow> rows;
        for (zk_int32 i = 0; i < 8; ++i) {
            ZKTest::ChrParamRow row(static_cast<zk_uint32>(10 + i), ZKTest::kDamageParamRowSize);
            row.I32(0x04, i < 7 ? 11 + i : 0).U8(0x30, static_cast<zk_uint8>(i % 2)).U8(0x31, 1 + i % 4);
            row.U8(0x33, 1).F32(0x34, 0.3f).F32(0x38, 1.0f).I32(0x54, i == 0 ? 900 : 0);
            row.U8(0x62, 0).U8(0x63, 1 + (i + 1) % 4).F32(0x68, 0.2f).F32(0x6C, 0.5f);
            rows.push_back(row);
        }
        tables.Deliver(DamageParamContainer::kPlayerDamageParam, rows);
        Owner owner;
        CharacterDamageCtrl ctrl(&owner);
        AttackRequest request;
        request.damageParamId = 10;
        ctrl.StartAttack(request);
        ZKBench::Require(ctrl.GetHits().size() == 16, "the attack makes its 16 volumes");
        // One update moves every volume in the attack-hit manager to its dummy polygon.
        owner.phase = 0.5f;
        ctrl.Update();
        bool moved = true;
        for (const AttackHitEntry& entry : ctrl.GetHits()) {
            const AttackHitRecord* record = hits->FindHit(entry.hitHandle);
            const zk_float32 x = static_cast<zk_float32>(entry.dummyPolyId % 8) + owner.phase;
            moved = moved && record != nullptr && record->volume != nullptr &&
                    std::fabs(record->volume->GetTargetPosition().x - x) < 1e-5f;
        }
        ZKBench::Require(moved, "an update moves each volume to its dummy polygon");
        for (auto _ : state) {
            owner.phase += 0.001f;
            ctrl.Update();
        }
        state.SetItemsProcessed(state.iterations() * 16);
        ctrl.EndAll();
        hits->Clear();
        tables.Shutdown();
    });
}
BENCHMARK(BM_CharacterDamageCtrlUpdate16)->Unit(benchmark::kMicrosecond);

}  // namespace CharacterDamageCtrlBench
