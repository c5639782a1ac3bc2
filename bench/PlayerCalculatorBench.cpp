// Fifty player characters in a game in play asking their game-parameter calculator what a frame
// asks: the overload test, the load class, the fall, jump-control and load penalties and curves,
// the four load-scaled movement rates, the gravity and jump-gravity rates, the five dash-ramp
// values, the speed-scaled rate, a stamina-scaled stat factor and the push vector (one frame: 22
// operations per player). A second benchmark times the blocks a hit asks for (defence and
// absorption over four armour pieces). The loads move every frame, so no answer repeats. The
// counter is players per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "Fixtures/ChrParamWriter.h"
#include "GameInPlayBench.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameParamCalculator.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace PlayerCalculatorBenchDetail {

using ZKTest::ChrParamRow;

constexpr zk_int32 kPlayers = 50;

// Fills the floats from byte "from" up to, but not including, byte "to", each one higher than the
// last, since a step of 4 bytes times 0.25 is 1. Filled(15, 16, 0, 16, 10.0f) holds 10, 11, 12 and
// 13. The range has to fit inside the row's size.
ChrParamRow Filled(zk_uint32 id, zk_uint32 size, zk_uint32 from, zk_uint32 to, zk_float32 first) {
    ChrParamRow row(id, size);
    for (zk_uint32 at = from; at < to; at += 4) row.F32(at, first + static_cast<zk_float32>(at - from) * 0.25f);
    return row;
}

// The shared tables, the fifty players with their rows and equipment; released in reverse.
class Players {
public:
    explicit Players(GameManagerImp* game)
        : m_heap(GetGlobalHeapAllocator()), m_tables(game->GetCharacterManager()) {
        std::vector<ChrParamRow> load;
        ChrParamRow knots = ZKTest::ChrEquipLoadRow(1);
        // The five floats of row 1 are 20, 40, 60, 80 and 100.
        for (zk_uint32 i = 0; i < 5; ++i) knots.F32(4 * i, 20.0f * static_cast<zk_float32>(i + 1));
        load.push_back(knots);
        // Rows 2 to 47 each hold 5, 6, 7, 8 and 9.
        for (zk_uint32 id = 2; id < 48; ++id) load.push_back(Filled(id, ZKTest::kChrEquipLoadRowSize, 0, 20, 5.0f));
        m_ok = m_tables.Install(ChrParamSlot::ChrEquipLoadParam, ZKTest::WriteChrParamTable(load));
        std::vector<ChrParamRow> lack;
        for (zk_uint32 id = 15; id < 30; ++id) lack.push_back(Filled(id, 16, 0, 16, 10.0f));
        // From here on each step runs only if the ones before it succeeded, so the first failure
        // sticks in m_ok and the later installs are skipped.
        m_ok = m_ok && m_tables.Install(ChrParamSlot::PlayerLackOfStatsParam, ZKTest::WriteChrParamTable(lack));
        m_ok = m_ok && m_tables.Install(ChrParamSlot::PlayerCommonParam,
                                        ZKTest::WriteChrParamTable({Filled(0, ZKTest::kPlayerCommonRowSize, 152, 172, 1.0f)}));
        // The armour's floats make requirements the players fall short of; each piece names a
        // reinforce row (byte 24) with its defences and absorptions.
        m_ok = m_ok && m_tables.Install(ChrParamSlot::ArmorParam,
                                        ZKTest::WriteChrParamTable({Filled(1, 76, 0, 76, 1.0f).I32(24, 11),
                                                                    Filled(2, 76, 0, 76, 2.0f).I32(24, 12)}));
        // The ids 11 and 12 match the integers written at byte 24 of the two armour rows. Those
        // integers are written after Filled because they replace the float it puts there. Each row
        // here has 24 floats, from 40 to 63 and from 3 to 26, and the 97th byte stays outside the
        // fill.
        m_ok = m_ok && m_tables.Install(ChrParamSlot::ArmorReinforceParam,
                                        ZKTest::WriteChrParamTable({Filled(11, 97, 0, 96, 40.0f),
                                                                    Filled(12, 97, 0, 96, 3.0f)}));
        // These rows are built at full size before the players, because the loop below passes
        // their data pointers to every player. Replacing a row afterwards could leave the players
        // with pointers to released memory.
        m_common = Filled(1, ZKTest::kChrCommonRowSize, 0, ZKTest::kChrCommonRowSize, 0.0f);
        m_move = Filled(1, ZKTest::kChrMoveRowSize, 0, ZKTest::kChrMoveRowSize, 0.0f);
        m_main = ChrParamRow(1, ZKTest::kChrMainRowSize);
        for (zk_int32 i = 0; i < kPlayers; ++i) {
            auto* player = NewGameObject<PlayerCtrl>(m_heap, "BenchPlayer", m_heap, static_cast<zk_uint32>(i % 4),
                                                     static_cast<zk_uint32>(i + 1));
            ChrInitInfo info;
            info.type = 0;
            info.paramId = -1;
            // All fifty players share this one assembly, so a change made through one of them is
            // seen by the rest.
            info.appearance = &m_appearance;
            info.characterOperator = NewGameObject<ChrNullOperator>(m_heap, "ChrNullOperator");
            // After an earlier failure Initialize is skipped, but the player is still added to
            // m_players, so the destructor reaches it.
            m_ok = m_ok && player->Initialize(info);
            player->SetParamRows(m_main.data.data(), m_common.data.data(), m_move.data.data());
            auto equipment = std::make_unique<EquipData>();
            // Pieces 0 to 3 wear armour 1, 2, 1 and 2, so both armour rows and both reinforce rows
            // are in use on each player.
            for (zk_int32 piece = 0; piece < 4; ++piece) equipment->SetArmour(piece, 1 + piece % 2);
            // Follows the four SetArmour calls, so the shortfalls are worked out with every piece
            // in place, against this player's own game data.
            equipment->UpdateArmourShortfalls(player->GetGameData());
            // The player gets a plain pointer while ownership goes to m_equipment below. Moving
            // the unique_ptr does not move the EquipData, so the pointer stays good.
            player->SetEquipData(equipment.get());
            player->GetGaugeRecord()->stamina.maximum = 100.0f;
            // Stamina stands at 40 of 100, so a factor scaled by it works with 0.4 and not with an
            // empty or a full gauge.
            player->GetGaugeRecord()->stamina.value = 40.0f;
            m_players.push_back(player);
            m_equipment.push_back(std::move(equipment));
            m_calculators.push_back(std::make_unique<PlayerGameParamCalculator>(player));
        }
    }
    ~Players() {
        // The calculators were built on the player pointers, so they go first. Each player then
        // lets go of its equipment before it is finalised and deleted; the equipment itself, the
        // rows and the tables are members and are released only after this body has run.
        m_calculators.clear();
        for (PlayerCtrl* player : m_players) {
            player->SetEquipData(nullptr);
            player->PreDestroy();
            player->Finalize();
            DeleteGameObject(m_heap, player);
        }
    }
    bool Ok() const { return m_ok; }
    PlayerCtrl* Player(zk_int32 i) const { return m_players[static_cast<zk_size_t>(i)]; }
    const PlayerGameParamCalculator& Calculator(zk_int32 i) const { return *m_calculators[static_cast<zk_size_t>(i)]; }
    // Every player's loads move a little.
    void MoveLoads(zk_int32 frame) {
        for (zk_int32 i = 0; i < kPlayers; ++i) {
            ChrAttributeRecord* attributes = Player(i)->GetAttributeRecord();
            // Player 0 in frame 1 gets fraction 0.01 and position 1; player 49 gets (1 + 343) %
            // 120 = 104, so 1.04, and (1 + 147) % 100 = 48. The fraction runs from 0 to 1.19, so
            // it passes 1.0 for some players, and the pair of values comes round again after 600
            // frames.
            attributes->loadFraction = static_cast<zk_float32>((frame + 7 * i) % 120) * 0.01f;
            attributes->loadPosition = static_cast<zk_float32>((frame + 3 * i) % 100);
        }
    }

private:
    ZKKR::ZKAllocator* m_heap;
    ChrParamTableTestSupport::ChrParamTableInstaller m_tables;
    ChrAsmTestCtrl m_appearance;
    // Four-byte rows to start with; the constructor replaces all three before any player sees
    // them.
    ChrParamRow m_main{1, 4};
    ChrParamRow m_common{1, 4};
    ChrParamRow m_move{1, 4};
    std::vector<PlayerCtrl*> m_players;
    std::vector<std::unique_ptr<EquipData>> m_equipment;
    std::vector<std::unique_ptr<PlayerGameParamCalculator>> m_calculators;
    bool m_ok = true;
};

// What one frame asks of one player's calculator, summed.
zk_float32 Frame(const PlayerGameParamCalculator& c) {
    // Every call feeds the returned sum, so the compiler cannot drop one as unused.
    zk_float32 sum = c.IsOverloaded() ? 1.0f : 0.0f;
    sum += static_cast<zk_float32>(c.GetLoadClass());
    sum += c.GetFallHeightBonus() + c.GetJumpControlValue() + c.GetLoadReduction(25) + c.GetLoadValue(30);
    sum += c.GetLoadScaledRateA(2.0f, 0.0f) + c.GetLoadScaledRateB(2.0f, 0.0f) + c.GetLoadScaledRateC(2.0f, 0.0f) +
           c.GetLoadScaledRateD(2.0f, 0.0f) + c.GetLoadScaledRateE(2.0f, 0.0f);
    sum += c.GetGravityRate() + c.GetJumpGravityRate();
    sum += c.GetPlayerCommonRateA() + c.GetPlayerCommonRateB() + c.GetPlayerCommonRateC() +
           c.GetPlayerCommonRateD() + c.GetPlayerCommonRateE();
    sum += c.GetSpeedScaledRate() + c.GetStatFactor(24, 50.0f);
    const Vector4 push = c.GetJumpVelocity(1.0f, 3.0f, 0.5f);
    return sum + push.x + push.z;
}

// The two calls fill the local arrays, and reading a few entries afterwards keeps their work in
// use. Index 12 requires kChrDamageTypeCount to be at least 13.
zk_float32 Hit(const PlayerGameParamCalculator& c) {
    zk_float32 defence[kChrDamageTypeCount];
    zk_float32 absorption[kChrDamageTypeCount];
    c.GetDefenceBlock(defence, 0);
    c.GetCutRateBlock(absorption);
    return defence[0] + absorption[1] + absorption[12];
}

// The question is a template argument, so both benchmarks share this setup and loop, and the
// compiler knows the target of each Ask call.
template <zk_float32 (*Ask)(const PlayerGameParamCalculator&)>
void Run(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* game, GameFrameRecord&) {
        // Created inside the callback, so the players and tables are gone again before RunInPlay
        // gets control back.
        Players players(game);
        ZKBench::Require(players.Ok(), "the tables and the fifty players were set up");
        // Loads are set before the untimed pass, so the check below works on the same values as
        // the first timed frame, which is also number 1.
        players.MoveLoads(1);
        zk_float32 first = 0.0f;
        for (zk_int32 i = 0; i < kPlayers; ++i) first += Ask(players.Calculator(i));
        ZKBench::Require(first != 0.0f, "the calculators answered from their rows");
        zk_int32 frame = 0;
        for (auto _ : state) {
            // Moving the loads is part of the timed work: a small, fixed number of writes per
            // player beside the questions asked.
            players.MoveLoads(++frame);
            zk_float32 sum = 0.0f;
            for (zk_int32 i = 0; i < kPlayers; ++i) sum += Ask(players.Calculator(i));
            benchmark::DoNotOptimize(sum);
        }
        // Counts one item per player and frame, which makes the reported item rate players per
        // second.
        state.SetItemsProcessed(state.iterations() * kPlayers);
    });
}

}  // namespace PlayerCalculatorBenchDetail

void BM_PlayerCalculatorFrame50(benchmark::State& state) {
    PlayerCalculatorBenchDetail::Run<PlayerCalculatorBenchDetail::Frame>(state);
}
BENCHMARK(BM_PlayerCalculatorFrame50);

void BM_PlayerCalculatorHitBlocks50(benchmark::State& state) {
    PlayerCalculatorBenchDetail::Run<PlayerCalculatorBenchDetail::Hit>(state);
}
BENCHMARK(BM_PlayerCalculatorHitBlocks50);
