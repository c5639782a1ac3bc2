// Asks an AI script host the AI's own queries (5, 5000-5213) and its navigation and player queries
// (5600-6008) with arbitrary ids near those ranges and arbitrary argument cells (integers, floats
// of any bits, shared strings, missing arguments), between frames, over a character whose status
// and motion records, gauges and AI records (damage record, attention member, range bands, memory,
// cached sight answer, logic row, search target) come from the input. The host is a plain AI host or, for an odd seed, a player
// host bound to a player AI. Answers must be integers or floats, yes-no queries 0 or 1, and nothing
// may read outside the records.
//
// Input: a 32-bit seed, a block of record bytes, then operations: one byte (kind), then for
// queries a base byte, a 16-bit offset, an argument count and the cells (a type byte and 4
// payload bytes each).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/ChrAiTestCharacter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Ai/ChrAiRangeBands.h"
#include "Title/Source/Game/Character/Ai/PlayerAi.h"
#include "Title/Source/Game/Character/Ai/PlayerAiCommandRecord.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/PlayerOrvaneCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Fuzz/FuzzOrvaneCells.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Ai/AiCoordination.h"
#include "Title/Source/Game/Character/Ai/ChrAiSenseCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"

namespace AiQueryFuzzDetail {

using FuzzOrvaneCells::ReadCell;
using FuzzOrvaneCells::Reader;
using Orvane::OrvaneValue;
using FuzzQuery = FuzzOrvaneCells::CellQuery;

constexpr std::int32_t kIdBases[] = {5, 5000, 5050, 5100, 5200, 5600, 5650, 5700, 5750, 5900, 6000};
// The AI's own queries that answer 0 or 1.
constexpr std::int32_t kYesNoIds[] = {5000, 5001, 5002, 5003, 5004, 5005, 5006, 5007, 5010, 5011, 5012, 5013,
                                      5014, 5015, 5018, 5021, 5023, 5050, 5052, 5053, 5054, 5060, 5061, 5062,
                                      5063, 5064, 5065, 5066, 5067, 5069, 5070, 5071, 5072, 5076, 5078, 5079,
                                      5081, 5091, 5092, 5093, 5103, 5104, 5202, 5203, 5204, 5205, 5207};

// The character's records from the input.
void Fill(ZKTest::ChrAiTestCharacter& c, Reader& in) {
    c.SetChrType(static_cast<zk_int8>(in.U8() % 20));
    Matrix44 matrix = c.GetWorldMatrix();
    matrix.row[3] = {in.F32(), in.F32(), in.F32(), 1.0f};
    c.SetWorldMatrix(matrix);
    for (zk_uint8& state : c.motionState.nodeStates) state = in.U8();
    for (zk_int32& word : c.motionState.wordsA) word = static_cast<zk_int32>(in.U8());
    for (zk_int32& word : c.motionState.wordsB) word = static_cast<zk_int32>(in.U8());
    c.motionState.attackActiveWord = in.U8();
    for (zk_int32 i = 0; i < 8; ++i)
        c.status.requestCounters[in.U8() % ChrStatusRecord::kRequestCounterCount] = 1;
    for (zk_uint32& word : c.status.statusFlags) word = in.U32();
    c.status.statusByteE120 = in.U8();
    c.status.statusByteF270 = in.U8();
    c.status.byteF170 = in.U8();
    c.status.damageLatchByte = in.U8();
    c.status.throwHeld = in.U8();
    c.status.reactionByte = in.U8() % 12;
    c.status.word16B = static_cast<zk_int16>(in.U32());
    c.status.word16E = static_cast<zk_int16>(in.U32());
    c.status.word16MinusOne = static_cast<zk_int16>(in.U32());
    c.status.startUpType = static_cast<zk_int32>(in.U32());
    c.status.enableMaskA = in.U32();
    c.status.enableMaskB = in.U32();
    for (zk_uint8& byte : c.status.bytesC) byte = in.U8();
    c.status.movementKind = in.U8() % 8;
    c.status.playerSyncState = in.U8() % 3;
    ChrGaugeRecord* gauge = c.GetGaugeRecord();
    gauge->hitPoints = static_cast<zk_int32>(in.U32());
    gauge->baseMaxHitPoints = static_cast<zk_int32>(in.U32());
    for (auto& slot : c.GetGaugeSlots()->slots)
        for (zk_int32& word : slot) word = static_cast<zk_int32>(in.U32());
    c.effects.carriedEffects = {static_cast<zk_int32>(in.U32())};
    c.effects.activeAbnormalKinds = {in.U8() % 12};
}

void CheckAnswer(zk_int32 id, const OrvaneValue& answer) {
    if (!answer.IsInt() && !answer.IsFloat()) std::abort();
    for (std::int32_t yesNo : kYesNoIds)
        if (id == yesNo && (!answer.IsInt() || (answer.GetInt() != 0 && answer.GetInt() != 1))) std::abort();
}

void FillAi(ChrAi& ai, Reader& in, std::vector<zk_uint8>& comParam) {
    ChrAiDamageRecord& damage = ai.GetDamageRecord();
    for (zk_int32& total : damage.relationTotals) total = static_cast<zk_int32>(in.U32());
    for (zk_int32& total : damage.typeTotals) total = static_cast<zk_int32>(in.U32());
    for (zk_int32& counter : damage.hitCounters) counter = static_cast<zk_int32>(in.U32());
    damage.withoutAttacker = static_cast<zk_int32>(in.U32());
    damage.special = static_cast<zk_int32>(in.U32());
    damage.hitFlags = in.U8();
    for (zk_uint8& byte : ai.GetTargetAttention().memberBytes) byte = in.U8();
    const zk_int32 bands = in.U8() % 40;
    for (zk_int32 i = 0; i < bands; ++i) ai.GetRangeBands().Add(in.F32(), in.F32());
    ai.GetRangeBands().targetValid = (in.U8() & 1) != 0;
    ai.level = in.U8() % 5;
    ai.attributeChangePending = (in.U8() & 1) != 0;
    ai.teamTypeRequested = in.U8();
    ai.requestFlags = in.U32();
    ai.acceptedRequest = in.U8() & 1;
    ai.searchCtrl->fixedMode = (in.U8() & 1) != 0 ? 1 : 0;
    ai.searchCtrl->fixedPosition = {in.F32(), in.F32(), in.F32(), 1.0f};
    // The sense control's cached sight answer.
    ai.GetSenseCtrl().sightBlocked = in.F32() > 0.0f ? 1 : 0;
    if ((in.U8() & 1) != 0) {
        comParam.resize(AiManager::kLogicComParamRowSize);
        for (zk_uint8& byte : comParam) byte = in.U8();
        ai.comParam = comParam.data();
    }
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
        auto self = std::make_unique<ZKTest::ChrAiTestCharacter>();
        auto other = std::make_unique<ZKTest::ChrAiTestCharacter>();
        Fill(*self, in);
        Fill(*other, in);
        PlayerAiCommandRecord orders;
        PlayerAi ai(nullptr, nullptr, &orders);
        ChrAi partner(nullptr);
        partner.character = other.get();
        ai.character = self.get();
        std::vector<zk_uint8> comParam;
        FillAi(ai, in, comParam);
        for (zk_uint8& byte : partner.GetTargetAttention().memberBytes) byte = in.U8();
        // The facts of the target the AI's state reads take.
        ChrAiCharacterFacts facts;
        facts.hostileToAll = in.U8();
        facts.stateFlagsS9 = in.U32();
        facts.heldSpecialItems = in.U8();
        ChrAiCharacterFacts::Set(other.get(), facts);
        // The coordination record of the AI's attention member: the partner and the AI, the member
        // slots held by either or none.
        AiCoordinationRecord record;
        const std::uint32_t slots = in.U32();
        const std::uint8_t shape = in.U8();
        if ((shape & 1) != 0) {
            record.members = &partner.GetTargetAttention();
            partner.GetTargetAttention().next = &ai.GetTargetAttention();
            ai.GetTargetAttention().owner = &record;
            AiCoordinationMember* holders[] = {nullptr, &partner.GetTargetAttention(), &ai.GetTargetAttention(), nullptr};
            for (zk_int32 i = 0; i < AiCoordinationRecord::kMemberSlotCount; ++i)
                record.memberSlots[i] = holders[(slots >> (2 * i)) & 3];
        }
        // The cached sight answer holds instead of a fresh cast.
        if ((shape & 8) != 0) ai.GetSenseCtrl().sightTimer = 1.0f;
        GameEntity plainEntity;
        ZKTest::FakeCharacterTarget characterTarget(other.get());
        if ((shape & 3) == 3) record.target.Set(&characterTarget);
        if ((shape & 4) != 0) ai.searchCtrl->candidates[0].target.Set(&characterTarget);
        ZKTest::FakeCharacterTarget entityTarget(&plainEntity);
        ZKTest::FakeCharacterTarget emptyTarget;
        TargetCtrl* targets[] = {nullptr, &characterTarget, &entityTarget, &emptyTarget};
        ai.searchCtrl->currentTarget.Set(targets[(shape >> 4) & 3]);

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
            if (kind % 4 == 3) {
                host.AddTime(static_cast<zk_float32>(in.U8()) / 64.0f);
                continue;
            }
            const std::int32_t id = FuzzOrvaneCells::ReadId(in, kIdBases);
            cells.assign(1, OrvaneValue::FromInt(id));
            const std::uint8_t count = in.U8() % 8;
            for (std::uint8_t i = 0; i < count; ++i) cells.push_back(ReadCell(in, nodes.get()));
            const OrvaneValue answer = host.Query(FuzzQuery(cells), host.GetMachine());
            if (id == 5 || (id >= 5000 && id <= 5213)) CheckAnswer(id, answer);
            cells.clear();
        }
        ChrAiCharacterFacts::Clear();
    }
    if (nodes->GetAllocatedBlockCount() != 0) std::abort();
}

}  // namespace AiQueryFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (AiQueryFuzzDetail::Start(), true);
    (void)started;
    AiQueryFuzzDetail::Run(data, size);
    return 0;
}
