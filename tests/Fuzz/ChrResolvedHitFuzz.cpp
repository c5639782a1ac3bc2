// Reads a resolved remote hit from arbitrary bytes (damage row id, control row id, the context's
// fields, the attack power's values, whether the attacker is driven elsewhere) and hands it to the
// damage reaction controller through ReceiveResolvedHit, over fixed tables of two damage rows. A
// hit from a locally driven attacker, with rows other than its ids name, or with a power that is
// not finite or out of range must change nothing.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Fixtures/DamageParamWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace ChrResolvedHitFuzzDetail {

struct World {
    GameManagerImp* game = nullptr;
    ZKTest::DamageTableLoader* tables = nullptr;
    ZKTest::DamageTestPair pair;
    ChrDamageActionCtrl* ctrl = nullptr;
};

World& Get() {
    static World world = [] {
        using ZKTest::ChrParamRow;
        World w;
        w.game = FuzzGameInPlay::Start(ZKTest::kGameInPlayFlags & ~kGameFlagPhysics);
        w.tables = new ZKTest::DamageTableLoader();
        w.tables->Attach(w.game->GetAttackHitManager());
        w.tables->Deliver(DamageParamContainer::kPlayerDamageParam,
                          {ChrParamRow(1, ZKTest::kDamageParamRowSize).I32(0, 1),
                           ChrParamRow(2, ZKTest::kDamageParamRowSize).I32(0, 2).I32(112, 9)});
        w.tables->Deliver(DamageParamContainer::kDamageCtrlParam,
                          {ChrParamRow(1, ZKTest::kDamageCtrlParamRowSize).U8(17, 3),
                           ChrParamRow(2, ZKTest::kDamageCtrlParamRowSize).U8(16, 10).U8(150, 1)});
        w.pair = ZKTest::MakeDamageTestPair(w.game->GetCharacterManager());
        w.ctrl = new ChrDamageActionCtrl();
        w.ctrl->Initialise(w.pair.defender);
        return w;
    }();
    return world;
}

// Reads values in turn from the input; zero past its end.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    template <typename T>
    T Take() {
        T v{};
        if (at + sizeof(T) <= size) std::memcpy(&v, data + at, sizeof(T));
        at += sizeof(T);
        return v;
    }
    Vector4 TakeVector() {
        Vector4 v;
        v.x = Take<zk_float32>();
        v.y = Take<zk_float32>();
        v.z = Take<zk_float32>();
        v.w = 0.0f;
        return v;
    }
};

}  // namespace ChrResolvedHitFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ChrResolvedHitFuzzDetail;
    if (size > 4096) return 0;
    World& world = Get();
    Reader in{data, size};
    const zk_uint8 mode = in.Take<zk_uint8>();
    world.pair.defender->Reset(nullptr, 0);
    world.pair.attacker->op.SetModeFlags((mode & 1) == 0, true);

    ChrResolvedHit hit;
    hit.source.damageRowId = in.Take<zk_int32>();
    hit.source.controlRowId = in.Take<zk_int32>();
    HitContext& c = hit.context;
    c.hitPosition = in.TakeVector();
    c.hitDirection = in.TakeVector();
    c.attackerSideDirection = in.TakeVector();
    c.defenderSideDirection = in.TakeVector();
    c.weight = in.Take<zk_int32>();
    c.dummyPolyId = in.Take<zk_int32>();
    c.staggerKind = in.Take<zk_uint8>();
    c.factorIndex = in.Take<zk_uint8>();
    c.attackKind = in.Take<zk_uint8>();
    c.criticalResult = in.Take<zk_uint8>();
    c.criticalDirection = in.Take<zk_uint8>();
    c.staggerThrough = in.Take<zk_uint8>();
    c.distanceFactor = in.Take<zk_float32>();
    c.scale = in.Take<zk_float32>();
    if ((mode & 2) != 0) {
        c.attacker = world.pair.attacker;
        c.attackerCharacter = world.pair.attacker;
        c.rootOwner = world.pair.attacker;
        c.rootCharacter = world.pair.attacker;
    }
    ChrAttackPower power;
    for (zk_float32& v : power.words) v = in.Take<zk_float32>();
    hit.attackPower = (mode & 4) != 0 ? nullptr : &power;

    DamageResult result;
    world.ctrl->ReceiveResolvedHit(&result, hit);
    const bool honoured = (mode & 1) != 0 && (mode & 2) != 0 && (mode & 4) == 0 && IsAttackPowerSound(power);
    if (!honoured && (result.guardResult != 0 || result.damageType != 0 || result.kill != 0)) std::abort();
    return 0;
}
