// Hands an AI script host the AI's own commands (91-95, 5000-5999) with arbitrary ids near those
// ranges and arbitrary argument cells (integers of any size for the indexes and counts, floats of
// any bits, shared strings, missing arguments), between frames and state entries, over an AI whose
// character, search target, group, attention record, generator entry and navigation answers come from
// the input. Each frame the AI clears its frame requests and runs its output step. The host is a
// plain AI host or, for an odd seed, a player host bound to a player AI. Nothing may write outside
// the AI's tables: the character-flag requests stay 0, 1 or 2, the group keeps its members
// numbered in list order after a leader change, and every command node is freed.
//
// Input: a 32-bit seed, a shape byte, then operations: one byte (kind), then for commands a base
// byte, a 16-bit offset, an argument count and the cells (a type byte and 4 payload bytes each).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/ChrAiTestGeneratorEntry.h"
#include "Fixtures/ChrAiTestGroup.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Fuzz/FuzzOrvaneCells.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Ai/PlayerAi.h"
#include "Title/Source/Game/Character/Ai/PlayerAiCommandRecord.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/PlayerOrvaneCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Ai/AiCoordination.h"
#include "Title/Source/Game/Ai/AiGroup.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"

namespace AiCommandFuzzDetail {

using FuzzOrvaneCells::CellEvent;
using FuzzOrvaneCells::Reader;
using Orvane::OrvaneValue;

constexpr std::int32_t kIdBases[] = {64,   5000, 5200, 5230, 5260, 5290, 5400, 5440,
                                     5500, 5600, 5700, 5800, 5900, 5960, 6000};

// One in five an integer in [-8, 72), where the commands' indexes, counts, kinds and direction
// sets lie; otherwise any cell.
OrvaneValue ReadArgument(Reader& in, ZKKR::ZKAllocator* strings) {
    if (in.Has(1) && in.data[in.at] % 5 == 4) {
        in.U8();
        return OrvaneValue::FromInt(static_cast<zk_int32>(in.U32() % 80) - 8);
    }
    return FuzzOrvaneCells::ReadCell(in, strings);
}

void CheckAi(const ChrAi& ai, const AiGroup& group, zk_int32 members) {
    for (zk_uint8 request : ai.controlBits)
        if (request > 2) std::abort();
    if (group.GetMemberCount() != members) std::abort();
    zk_int32 index = 0;
    for (const AiGroupMember* member = group.members; member != nullptr; member = member->next, ++index)
        if (member->ai == nullptr || member->group != &group || member->index != index) std::abort();
    if (index != members) std::abort();
}

void Start() {
    FuzzOrvaneCells::StartGameManager();
}

void Run(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const std::uint32_t seed = in.U32();
    const std::uint8_t shape = in.U8();
    GetGameWorld()->GetRandom().state.Seed(seed);
    ZKTest::BufferHeap nodes(1 << 14);
    {
        auto self = std::make_unique<ZKTest::ChrAiTestCharacter>();
        auto other = std::make_unique<ZKTest::ChrAiTestCharacter>();
        self->attributes.attributeByte = static_cast<zk_uint8>(seed >> 8);
        PlayerAiCommandRecord orders;
        PlayerAi ai(nullptr, nullptr, &orders);
        ZKTest::ChrAiNavimeshStepFake::InstallIn(ai);
        ai.character = self.get();
        ChrAi partners[2] = {ChrAi(nullptr), ChrAi(nullptr)};
        partners[0].character = other.get();

        // The group: the AI and its partners, the first partner leading (or no group).
        ZKTest::ChrAiTestGroup group;
        ChrAi* members[3] = {&partners[0], &ai, &partners[1]};
        if ((shape & 1) != 0)
            for (ChrAi* member : members) group.Add(*member);
        const zk_int32 groupSize = (shape & 1) != 0 ? 3 : 0;
        // The AI's generator entry (or none): its block's flag byte and a route point.
        std::unique_ptr<ZKTest::ChrAiTestGeneratorEntry> generated;
        if ((shape & 2) != 0) {
            generated = std::make_unique<ZKTest::ChrAiTestGeneratorEntry>(ai);
            generated->SetFlagByte(static_cast<zk_uint8>(seed));
            generated->settings.SetLinkLocationId2(0, static_cast<zk_int32>(seed));
        }
        // The attention member's coordination record, whose slots the orbit commands claim.
        AiCoordinationRecord record;
        if ((shape & 4) != 0) ai.GetTargetAttention().owner = &record;

        ZKTest::FakeCharacterTarget characterTarget(other.get());
        ZKTest::FakeLocationTarget pointTarget;
        pointTarget.position = {static_cast<zk_float32>(seed & 0xFF), 0.0f, 3.0f, 1.0f};
        TargetCtrl* targets[] = {nullptr, &characterTarget, &pointTarget, nullptr};
        ai.searchCtrl->currentTarget.Set(targets[(shape >> 3) & 3]);
        ChrAiStepRecordOf(&ai.GetNavimeshCtrl()).clearDefault = (shape & 0x20) != 0;
        std::vector<zk_uint8> comParam(AiManager::kLogicComParamRowSize, static_cast<zk_uint8>(seed >> 16));
        if ((shape & 0x80) != 0) ai.comParam = comParam.data();

        SearchOrvaneCtrl search;
        PlayerOrvaneCtrl host(nodes.get());
        if ((seed & 1) != 0) {
            host.BindPlayer(nullptr, &ai, &search);
        } else {
            host.Bind(nullptr, &ai, &search);
        }
        std::vector<OrvaneValue> cells;
        for (int operations = 0; in.Has(1) && operations < 256; ++operations) {
            const std::uint8_t kind = in.U8();
            if (kind % 8 == 6) {
                // A frame: the host's step, then the AI's clear and output step.
                host.AddTime(static_cast<zk_float32>(in.U8()) / 64.0f);
                ai.ClearRequests();
                ai.requestFlags ^= in.U32();
                ai.ChrAi::WriteOrders();
                continue;
            }
            if (kind % 8 == 7) {
                host.OnHook(host.GetMachine());
                continue;
            }
            const std::int32_t id = FuzzOrvaneCells::ReadId(in, kIdBases);
            cells.assign(1, OrvaneValue::FromInt(id));
            const std::uint8_t count = in.U8() % 8;
            for (std::uint8_t i = 0; i < count; ++i) cells.push_back(ReadArgument(in, nodes.get()));
            CellEvent event(cells);
            host.OnEvent(event, host.GetMachine());
            cells.clear();
            CheckAi(ai, group.group, groupSize);
        }
        host.Stop();
    }
    if (nodes->GetAllocatedBlockCount() != 0) std::abort();
}

}  // namespace AiCommandFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (AiCommandFuzzDetail::Start(), true);
    (void)started;
    AiCommandFuzzDetail::Run(data, size);
    return 0;
}
