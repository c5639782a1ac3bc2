// Offers arbitrary bytes as every special-effect definition file, then applies each event the
// file holds (at most 48) to characters in several ways: added locally with different state types
// and overlap modes, a count and a key, received from another machine, as a condition, through the
// equipment and the list of a player's state record; and steps, takes from, removes, snapshots and
// destroys what they became. Whatever the file says, nothing reads outside it, no application
// recurses without end and no float conversion is undefined (the target runs under the sanitizers).
#include <cstdint>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/EventMakerEvd.h"
#include "SpEffectFuzzWorld.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"

namespace SpEffectScriptFuzzDetail {

constexpr zk_int32 kMaxEvents = 48;

// The event ids of the loaded file, in file order.
std::vector<zk_int32> EventIds(const SpEffectScriptStore* store) {
    std::vector<zk_int32> ids;
    const EventMakerRes* file = store->GetFile(0);
    if (file == nullptr) return ids;
    const EventMakerEvd& evd = file->GetEvd();
    const zk_int32 count = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(evd.GetHeader() + 16));
    for (zk_int32 i = 0; i < count && i < kMaxEvents; ++i)
        ids.push_back(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(
            evd.GetSection(1) + static_cast<zk_size_t>(i) * EventMakerEvd::kEventSize)));
    return ids;
}

void Take(SpEffectCtrl* ctrl) {
    SpEffectBasicEntry entries[4];
    ctrl->TakeEntries(entries, 4);
    zk_uint8 byte = 0;
    ctrl->TakeHealFlag(&byte);
    ctrl->TakeHealValue();
    zk_float32 value = 0.0f;
    ctrl->TakeSpell(&value, &byte);
    ctrl->GetStatusRate();
    ctrl->TakeTrigger();
    zk_int32 b = 0, c = 0;
    ctrl->TakeSpecial(&byte, &b, &c);
    ctrl->TakeDamageValue();
    ctrl->TakeMultiPlay0(&byte);
    ctrl->TakeMultiPlay1(&byte);
    for (zk_int32 v = -1; v < 4; ++v) ctrl->PollChange(v, &byte);
    zk_int32 sum = 0;
    ctrl->TakeSum(&sum);
    zk_int32 wet = 0;
    ctrl->GetWetKind(&wet);
    ctrl->GetWetRatio();
    ctrl->ScaleWet(0.5f);
    for (zk_int32 kind = -1; kind <= 12; ++kind) {
        ctrl->IsActive(kind);
        ctrl->FindActive(kind);
        ctrl->GetActiveRatio(kind);
    }
    zk_float32 values[10] = {};
    ctrl->CollectProperty0(values, 0);
    ctrl->CollectProperty1(values, 3);
    ctrl->GetDominantAttribute(true);
    ctrl->GetDominantAttribute(false);
}

}  // namespace SpEffectScriptFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SpEffectScriptFuzzDetail;
    if (size > (1u << 20)) return 0;
    const ZKTest::Bytes bytes(data, data + size);
    std::vector<ZKTest::RegulationFile> files;
    for (const SpEffectScriptStore::FileRange& file : SpEffectScriptStore::kFiles) {
        std::string name;
        for (const zk_wchar* c = file.name; *c != 0; ++c) name.push_back(static_cast<char>(*c));
        files.push_back({name, bytes});
    }
    SpEffectFuzzWorld::Session session(files);
    session.local->parts.appearance.handKind = 2;
    session.local->playerRecord.rateFlag = 1;
    session.local->component->counter = 3;
    session.server.GetPlayerManager()->GetPlayerRecord().counter = 2;
    session.online.SetEventItemThreshold(1);
    SpEffectCtrl* local = session.local->Ctrl();
    SpEffectCtrl* remote = session.remote->Ctrl();
    SpEffectCtrl* enemy = session.localEnemy->Ctrl();
    SpEffectCtrl* remoteEnemy = session.remoteEnemy->Ctrl();

    const struct {
        zk_uint8 index;
        zk_uint8 mode;
        zk_float32 key;
        zk_int32 count;
    } requests[] = {{22, 1, -1.0f, 1},
                    {22, 5, 2.0f, 2},
                    {SpEffect::GetStateTypeIndex(20), 4, -1.0f, 1},
                    {SpEffect::GetStateTypeIndex(-4), 2, -1.0f, 1},
                    {SpEffect::GetStateTypeIndex(29), 3, 1.5f, 1},
                    {0, 2, -1.0f, 1}};
    const std::vector<zk_int32> ids = EventIds(session.GetStore());
    zk_uint32 serial = 100;
    for (zk_int32 id : ids) {
        for (const auto& r : requests) {
            SpEffectRequest request;
            request.effectId = id;
            request.count = r.count;
            request.key = r.key;
            request.stateTypeIndex = r.index;
            request.overlapMode = r.mode;
            local->Add(request);
            enemy->Add(request);
        }
        remote->ApplyFromNetwork(id, serial++, SpEffect::MakeKey(2.0f, 20, 2));
        remoteEnemy->ApplyFromNetwork(id, serial++, SpEffect::MakeKey(1.0f, -5, 4));
        local->ApplyCondition(id);
        local->Update(0.25f);
        remote->Update(0.25f);
    }
    local->ApplyEquipment(0, 0);
    local->ApplyEquipment(1, 0);
    local->ApplyEquipment(0, 1);

    SpEffectIdKeyList list;
    local->CollectList(list);
    remote->AddFromList(list, 1, 0);
    SpEffectNetCtrl::Snapshot snapshot;
    SpEffectNetCtrl::BuildSnapshot(snapshot);
    SpEffectNetCtrl::ReplaySnapshot(snapshot, 0.5f);

    const zk_float32 steps[] = {0.0f, 0.016f, 0.5f, 3.0f, 1000.0f};
    for (zk_float32 dt : steps) {
        for (SpEffectCtrl* ctrl : {local, remote, enemy, remoteEnemy}) {
            ctrl->Update(dt);
            Take(ctrl);
        }
    }
    for (zk_int32 id : ids) {
        const SpEffectIdAmount shorten[] = {{id, 0.5f}};
        local->ShortenTimes(shorten, 1);
        local->HasEffect(id);
        local->RemoveById(id);
        remote->RemoveFromNetwork(id, 101);
    }
    for (zk_int8 type : {zk_int8(0), zk_int8(17), zk_int8(20), zk_int8(-4)}) local->RemoveByStateType(type);
    local->Update(0.1f);
    return 0;
}
