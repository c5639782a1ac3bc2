// Hands a player AI's script host (bound to a player AI when the seed is odd, else to a plain AI,
// and to a search controller) a stream of commands and
// queries with arbitrary ids and argument cells (integers, floats of any bits, shared strings,
// missing arguments), state entries, frames and multi-frame commands with arbitrary slots, node
// sizes and alignments, over the game's shared generator seeded from the input. Queries of the
// common ids answer cells of the types they promise; every node goes back to the node heap by the
// time the host is destroyed.
//
// Player commands run the route check, whose answer follows the seed's second and third bits. With
// the seed's fourth bit the player AI has a body whose records and equipment follow the seed, and
// each frame it writes its orders from the flags and requests.
//
// Input: a 32-bit seed, then operations: one byte (kind), then for commands and queries a base
// byte, a 16-bit offset, an argument count and the cells (a type byte and 4 payload bytes each).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/BufferHeap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Ai/PlayerAi.h"
#include "Title/Source/Game/Character/Ai/PlayerAiCommandRecord.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/PlayerOrvaneCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Fuzz/FuzzOrvaneCells.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace ScriptHostFuzzDetail {

using FuzzOrvaneCells::ReadCell;
using FuzzOrvaneCells::Reader;
using Orvane::OrvaneValue;
using FuzzEvent = FuzzOrvaneCells::CellEvent;
using FuzzQuery = FuzzOrvaneCells::CellQuery;

// The id ranges worth reaching: the common ids, the multi-frame test commands, the AI's ids, the
// player AI's, the search controller's and its edge.
constexpr std::int32_t kIdBases[] = {0, 500, 5000, 6000, 7000, 7999, -8192};
constexpr std::int32_t kMultiFrameFirst = 500;
constexpr std::int32_t kMultiFrameLast = 509;

// Ids 500-509 are multi-frame commands: argument 1 the slot, 2 the node size, 3 the alignment's
// exponent, 4 set: the node ends at a state entry. Continued and ended nodes must be in the list.
class FuzzHost : public PlayerOrvaneCtrl {
public:
    using PlayerOrvaneCtrl::PlayerOrvaneCtrl;
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override {
        const zk_int32 id = event.GetId();
        if (id < kMultiFrameFirst || id > kMultiFrameLast) return PlayerOrvaneCtrl::OnEvent(event, machine);
        const zk_size_t size = static_cast<zk_size_t>(ArgumentInt(event, 2)) & 0x1FF;
        const zk_size_t alignment = zk_size_t(1) << (static_cast<zk_uint32>(ArgumentInt(event, 3)) % 7);
        OrvaneCommandNode* node = FindCommandNode(id, ArgumentInt(event, 1), size, alignment);
        if (node == nullptr) return;
        if (reinterpret_cast<std::uintptr_t>(node) % alignof(OrvaneCommandNode) != 0) std::abort();
        if (!node->IsContinued() && ArgumentFlag(event, 4)) node->SetEndsAtStateEntry();
    }
    void ContinueCommand(zk_float32 dt, OrvaneCommandNode* node) override {
        (void)dt;
        if (node->commandId < kMultiFrameFirst || node->commandId > kMultiFrameLast) std::abort();
    }
    void EndCommand(OrvaneCommandNode* node) override {
        if ((node->flags & OrvaneCommandNode::kTouched) != 0 &&
            (node->flags & OrvaneCommandNode::kEndsAtStateEntry) == 0)
            std::abort();
    }
};

// A player's body for the player AI, with its records, equipment and assembly filled from the
// seed so that the player queries test real states.
class FuzzBody : public CharacterCtrl {
public:
    explicit FuzzBody(std::uint32_t seed) : CharacterCtrl(ZKKR::GetDefaultHeap(), 7, 1) {
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_appearance = &assembly;
        SetEquipData(&equipment);
        status.handByte = static_cast<zk_uint8>((seed >> 4) & 3);
        status.holdByte = static_cast<zk_uint8>((seed >> 6) & 1);
        status.controlFlags = (seed >> 7) & 1 ? 0x80u : 0u;
        for (zk_int32 n : {1, 20, 28, 29, 38, 39, 40, 41, 50})
            status.requestCounters[n] = static_cast<zk_int32>((seed >> (n % 16)) & 1);
        status.playerSyncState = static_cast<zk_uint8>((seed >> 9) & 3);
        for (zk_int32 slot : {0, 6, 19, 32})
            motion.nodeStates[slot] = static_cast<zk_uint8>((seed >> (slot % 13 + 10)) & 3);
        equipment.SetHoldStyle(static_cast<zk_int32>((seed >> 16) % 7));
        // The hands' weapons: ids the fuzzed world has no rows for, so both hands hold the bare
        // hand without a row.
        for (zk_int32 hand = 0; hand < 2; ++hand)
            equipment.SetWeapon(hand, 0, static_cast<zk_int32>((seed >> (18 + hand)) & 1));
        // The set's items: a slot's own number (its slot word too) or none.
        for (zk_int32 slot = 0; slot < EquipData::kSlotCount; ++slot)
            if ((seed >> (slot % 32)) & 1) assembly.GetEquipSet().SetSlotItemById(slot, slot + 1, 1);
        assembly.GetEquipData().SetHoldStyle(static_cast<zk_int32>(seed >> 28));
    }
    ~FuzzBody() override {
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_appearance = nullptr;
        SetEquipData(nullptr);
    }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrAsmTestCtrl assembly;
    EquipData equipment{&assembly.GetEquipSet()};
};

// Timers, the state, the attack ranges (5017, 5020) and the target distance (5051) answer floats;
// the shared logic parameters (5, 5101) a float, or integer 0 when the row is missing; every other
// id (the search controller's stand-in included) integers. A bound player AI's yes-no queries
// answer 0 or 1.
void CheckAnswer(zk_int32 id, const OrvaneValue& answer, bool player) {
    const bool real = id == 2 || id == 3 || id == 4 || id == 5017 || id == 5020 || id == 5051;
    const bool sharedParam = id == 5 || id == 5101;
    if (sharedParam) {
        if (!answer.IsFloat() && !(answer.IsInt() && answer.GetInt() == 0)) std::abort();
        return;
    }
    if (real ? !answer.IsFloat() : !answer.IsInt()) std::abort();
    const bool yesNo = id == 6 || (player && id >= 6000 && id <= 6007 && id != 6001);
    if (yesNo && answer.GetInt() != 0 && answer.GetInt() != 1) std::abort();
    if (player && id == 6008 && (answer.GetInt() < -1 || answer.GetInt() > 6)) std::abort();
}

void Start() {
    FuzzOrvaneCells::StartGameManager();
}

void Run(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const std::uint32_t seed = in.U32();
    GetGameWorld()->GetRandom().state.Seed(seed);
    ZKTest::BufferHeap nodes(1 << 14);
    {
        PlayerAiCommandRecord orders;
        PlayerAi ai(nullptr, nullptr, &orders);
        ZKTest::ChrAiNavimeshStepFake::InstallIn(ai);
        FuzzBody body(seed);
        if ((seed & 8) != 0) ai.character = &body;
        // The route check's answers.
        ZKTest::FakeLocationTarget target;
        if ((seed & 2) != 0) ai.searchCtrl->currentTarget.Set(&target);
        ChrAiStepRecordOf(&ai.GetNavimeshCtrl()).clearDefault = (seed & 4) != 0;
        SearchOrvaneCtrl search;
        FuzzHost host(nodes.get());
        const bool player = (seed & 1) != 0;
        if (player) {
            host.BindPlayer(nullptr, &ai, &search);
        } else {
            host.Bind(nullptr, &ai, &search);
        }
        std::vector<OrvaneValue> cells;
        for (int operations = 0; in.Has(1) && operations < 512; ++operations) {
            const std::uint8_t kind = in.U8();
            switch (kind % 6) {
                case 0:
                case 1: {
                    const std::int32_t id = FuzzOrvaneCells::ReadId(in, kIdBases);
                    cells.assign(1, OrvaneValue::FromInt(id));
                    const std::uint8_t count = in.U8() % 8;
                    for (std::uint8_t i = 0; i < count; ++i) cells.push_back(ReadCell(in, nodes.get()));
                    if (kind % 6 == 0) {
                        FuzzEvent event(cells);
                        host.OnEvent(event, host.GetMachine());
                    } else {
                        const OrvaneValue answer = host.Query(FuzzQuery(cells), host.GetMachine());
                        CheckAnswer(id, answer, player);
                    }
                    cells.clear();
                    break;
                }
                case 2:
                    ai.behaviourMode = in.U8() % 6;
                    host.OnHook(host.GetMachine());
                    if (host.GetMode4Random() < 0 || host.GetMode4Random() > 3) std::abort();
                    break;
                case 3: {
                    const zk_float32 dt = static_cast<zk_float32>(in.U8()) / 64.0f;
                    host.AddTime(dt);
                    for (zk_int32 slot = 0; slot < 4; ++slot) {
                        if (std::isnan(host.GetTimer(slot))) std::abort();
                    }
                    // The frame's orders from what the commands left pending, then sometimes
                    // the requests clear as after a step of the AI.
                    ai.requestFlags ^= in.U32();
                    ai.WriteOrders();
                    if ((in.U8() & 1) != 0) ai.ClearRequests();
                    break;
                }
                case 4:
                    host.SetSuspended((in.U8() & 1) != 0);
                    break;
                default:
                    if ((in.U8() & 7) == 0) host.Stop();
                    break;
            }
        }
    }
    if (nodes->GetAllocatedBlockCount() != 0) std::abort();
}

}  // namespace ScriptHostFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (ScriptHostFuzzDetail::Start(), true);
    (void)started;
    ScriptHostFuzzDetail::Run(data, size);
    return 0;
}
