// Hands received throw messages with arbitrary values to both sides of a throw (a thrower and a
// thrown character, each remotely or locally driven as the input says), with the grab registry's
// pair in any state and the per-frame steps between them. Each 45-byte step: a flag byte (bit 0
// the thrown side, bit 1 locally driven, bits 2-3 the record state, bit 4 keep a record of the
// message's id, bit 5 the pre-update, bit 6 the escape, bit 7 the message as a remote grab of both
// sides and a registry step), then the message (throw id, GrabParam id, grab state, position,
// direction: raw 32-bit values).
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Game/Character/ChrGrabSyncTestAccess.h"
#include "Title/Source/Game/Character/Action/Grab/ChrThrowMessage.h"
#include "Title/Game/Character/Action/Grab/ChrGrabRowTestSupport.h"

namespace ChrThrowMessageFuzzDetail {

constexpr zk_int32 kGrabId = 7;
constexpr std::size_t kStep = 45;

struct World {
    ZKTest::DamageTestCharacter* sides[2] = {nullptr, nullptr};
    ChrGrabSync* sync = nullptr;
    ChrGrabRowTestSupport::GrabRows* grabRows = nullptr;
};

World& Get() {
    static World world = [] {
        World w;
        GameManagerImp* game = FuzzGameInPlay::Start(ZKTest::kGameInPlayFlags & ~kGameFlagPhysics);
        for (zk_uint32 i = 0; i < 2; ++i) {
            w.sides[i] = ZKTest::MakeDamageTestCharacter(game->GetCharacterManager(), 60 + i, 14, false);
            w.sides[i]->action.Initialize();
        }
        w.sync = game->GetCharacterManager()->GetGrabSync();
        ZKTest::ChrParamRow row(kGrabId, 120);
        row.F32(ChrGrabActionCtrl::kRowYawLimit, 3.2f).I32(ChrGrabActionCtrl::kRowThrownKind, 2);
        // Kept for the process, as the table's bytes are.
        w.grabRows = new ChrGrabRowTestSupport::GrabRows(game->GetCharacterManager());
        w.grabRows->Place(row);
        return w;
    }();
    return world;
}

}  // namespace ChrThrowMessageFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ChrThrowMessageFuzzDetail;
    if (size > (1u << 16)) return 0;
    World& world = Get();
    world.sync->Reset();
    for (std::size_t at = 0; at + kStep <= size; at += kStep) {
        const std::uint8_t flags = data[at];
        ChrThrowMessage message;
        std::memcpy(&message.throwId, data + at + 1, 4);
        std::memcpy(&message.grabParamId, data + at + 5, 4);
        std::memcpy(&message.grabState, data + at + 9, 4);
        std::memcpy(&message.position, data + at + 13, 16);
        std::memcpy(&message.direction, data + at + 29, 16);
        ZKTest::DamageTestCharacter* side = world.sides[flags & 1];
        const bool local = (flags & 2) != 0;
        side->op.SetModeFlags(local, local);
        ChrGrabActionCtrl* grab = side->action.GetGrabCtrl();
        if ((flags & 16) != 0 && !world.sync->Contains(message.throwId)) {
            ChrGrabPair pair;
            pair.grabId = message.throwId;
            pair.grabParamId = message.grabParamId;
            pair.grabber.Assign(world.sides[0]);
            pair.grabbed.Assign(world.sides[1]);
            ChrGrabSyncTestAccess::Insert(*world.sync, pair);
        }
        if (ChrGrabPair* record = world.sync->Find(message.throwId))
            record->state = static_cast<zk_uint8>((flags >> 2) & 3);
        const bool applied =
            (flags & 1) != 0 ? grab->ApplyRemoteThrown(message) : grab->ApplyRemoteThrower(message);
        if (applied && local) std::abort();
        if ((flags & 32) != 0) grab->PreUpdate();
        for (ZKTest::DamageTestCharacter* c : world.sides) c->action.GetGrabCtrl()->Update(1.0f / 30.0f);
        if ((flags & 64) != 0) grab->Escape();
        if ((flags & 128) != 0) {
            // The same message as a remote grab of both sides, then a registry step.
            const bool finite = std::isfinite(message.position.x) && std::isfinite(message.position.y) &&
                                std::isfinite(message.position.z) && std::isfinite(message.position.w) &&
                                std::isfinite(message.direction.x) && std::isfinite(message.direction.y) &&
                                std::isfinite(message.direction.z) && std::isfinite(message.direction.w);
            const zk_int32 before = world.sync->GetCount();
            world.sync->ApplyRecord(world.sides[0], world.sides[1], message, message);
            if (!finite && world.sync->GetCount() != before) std::abort();
            world.sync->Update(1.0f / 30.0f);
        }
    }
    // Every raised count is lowered again once both let go.
    for (ZKTest::DamageTestCharacter* c : world.sides) {
        c->action.GetGrabCtrl()->Release();
        for (zk_int32 n : {35, 36, 59, 64, 65, 71, 72, 86})
            if (c->status.requestCounters[n] != 0) std::abort();
        c->status = ChrStatusRecord();
    }
    return 0;
}
