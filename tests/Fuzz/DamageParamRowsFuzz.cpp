// Offers arbitrary bytes to the attack-hit manager's damage parameter container as a damage table,
// a damage control table or a wind category table (the input's first byte chooses), with
// companion tables whose rows lead to the offered rows' ids, then registers a hit for each id,
// runs a frame and ends the hits. A table whose rows are shorter than the offsets the hit code
// reads must be refused; an accepted row must lie inside the table's bytes; nothing reads outside
// the image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/DamageParamWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"

namespace DamageParamRowsFuzzDetail {

struct World {
    GameManagerImp* game = nullptr;
    ZKTest::DamageTableLoader* tables = nullptr;
    MapWindManager* winds = nullptr;
};

// The game every input shares: a game in play without the physics world, the tables' loader.
World& Get() {
    static World world = [] {
        GameManagerImp* manager = FuzzGameInPlay::Start(ZKTest::kGameInPlayFlags & ~kGameFlagPhysics);
        World w;
        w.game = manager;
        w.tables = new ZKTest::DamageTableLoader();
        w.tables->Attach(manager->GetAttackHitManager());
        w.winds = new MapWindManager();
        manager->GetMapManager()->SetWindSystem(w.winds);
        return w;
    }();
    return world;
}

const zk_int32 kTableOf[3] = {DamageParamContainer::kPlayerDamageParam,
                              DamageParamContainer::kDamageCtrlParam,
                              DamageParamContainer::kDamageWindCateParam};

}  // namespace DamageParamRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace DamageParamRowsFuzzDetail;
    if (size < 1 || size > (1u << 20)) return 0;
    World& world = Get();
    AttackHitManager* hits = world.game->GetAttackHitManager();
    const zk_int32 kind = data[0] % 3;
    const std::vector<std::uint8_t> image(data + 1, data + size);

    // The ids the offered table holds (a few, when its image is sound).
    std::vector<zk_uint32> ids = {0, 1, 5, 7};
    if (ParamTable::CheckImage(image.data(), image.size())) {
        const ParamTable table(image.data(), image.size());
        for (zk_int32 i = 0; i < table.GetRowCount() && i < 8; ++i) {
            const ParamRowView row = table.GetRow(i);
            if (!row.IsEmpty()) ids.push_back(row.id % 100000000u);
        }
    }
    // Companion tables whose rows lead to the offered ids: damage rows naming control rows, and
    // control rows with a wind naming wind categories.
    std::vector<ZKTest::ChrParamRow> damage;
    std::vector<ZKTest::ChrParamRow> control;
    for (zk_uint32 id : ids) {
        bool present = false;
        for (const ZKTest::ChrParamRow& row : damage) present = present || row.id == id;
        if (present) continue;
        damage.push_back(ZKTest::ChrParamRow(id, ZKTest::kDamageParamRowSize)
                             .I32(0, static_cast<zk_int32>(id))
                             .U8(25, 2)
                             .I32(12, 3)
                             .U8(71, 7));
        control.push_back(ZKTest::ChrParamRow(id, ZKTest::kDamageCtrlParamRowSize)
                              .F32(108, 2.0f)
                              .F32(120, 1.0f)
                              .I32(132, static_cast<zk_int32>(id)));
    }
    for (zk_int32 k = 0; k < 3; ++k) {
        bool offered = false;
        if (k == kind)
            offered = world.tables->DeliverImage(kTableOf[k], image);
        else if (k == 0)
            world.tables->Deliver(kTableOf[k], damage);
        else if (k == 1)
            world.tables->Deliver(kTableOf[k], control);
        else
            world.tables->Deliver(kTableOf[k], {});
        (void)offered;
    }
    // The parameters are loaded again, as the game does when it reloads them.
    hits->BeginLoad();

    const DamageParamContainer& params = hits->GetDamageParams();
    const zk_int32 table = kTableOf[kind];
    const ParamFileResourceObject* resource = params.GetResource(table);
    const auto* first =
        resource ? static_cast<const std::uint8_t*>(resource->GetMemory().GetData()) : nullptr;
    const zk_size_t bytes = resource ? resource->GetMemory().GetSize() : 0;
    const zk_size_t required = DamageParamContainer::GetRequiredRowSize(table);
    // A table refused when it arrives answers nothing.
    const bool sound = first != nullptr && ParamTable::CheckRowSize(first, bytes, required);
    for (zk_uint32 id : ids) {
        const auto* row = static_cast<const std::uint8_t*>(params.FindRow(table, id));
        if (row == nullptr) continue;
        // An answered row holds the bytes read from it, inside the table's bytes.
        if (row < first || row + required > first + bytes) std::abort();
        // Only a table whose every row is long enough answers.
        if (!sound) std::abort();
    }

    AttackHitRequest request;
    request.desc.categoryBits = 0x1F;
    request.desc.shape.radius = 0.5f;
    for (zk_uint32 id : ids) {
        request.desc.damageParamId = static_cast<zk_int32>(id);
        hits->Register(request, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        HitDamageModifiers modifiers;
        AddDamageParamValues(&modifiers, static_cast<zk_int32>(id));
    }
    hits->StepVolumes(1.0f / 30.0f);
    hits->Update(1.0f / 30.0f);
    hits->Clear();
    // Every wind the input raised goes with the next wind update.
    for (MapPointWind* wind : world.winds->GetPointWinds()) wind->SetBit0b();
    world.winds->Update(1.0f / 30.0f);
    return 0;
}
