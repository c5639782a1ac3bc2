// An AI listening for noises: FindLoudestHeard over a full board of 64 live noises spread around
// the listener (about half in range), without sources and with 64 registered characters as
// sources (each noise's handle resolved and its relation tested), and FindLoudestAt over the same
// board. The counter "searches_per_second" is the rate.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "GameInPlayBench.h"

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Ai/AiSoundEventBoard.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace AiSoundEventBoardBench {

// The sources: none, or one per noise.
void Fill(AiSoundEventBoard& board,
          const std::vector<std::unique_ptr<CharacterCtrlBase>>* sources = nullptr) {
    board.Clear();
    // One post per entry of the board, so a cleared board ends up full. When sources are given,
    // the vector needs at least kEntryCount elements, since it is indexed without a check.
    for (zk_int32 i = 0; i < AiSoundEventBoard::kEntryCount; ++i) {
        // The noises form a grid of eight columns, 1.5 apart, starting at -5. Noise 10 lies in
        // column 2 of row 1, at x = -2 and z = -3.5; the last one, 63, lies at 5.5 on both axes.
        const zk_float32 x = static_cast<zk_float32>(i % 8) * 1.5f - 5.0f;
        const zk_float32 z = static_cast<zk_float32>(i / 8) * 1.5f - 5.0f;
        // The third argument cycles through 1 to 10, so noise 9 gets 10 and noise 10 starts again
        // at 1. The entries therefore differ and the search has to compare them.
        board.Post(sources ? (*sources)[i].get() : nullptr, Vector4{x, 0.0f, z, 1.0f}, 1 + i % 10, 3.0f);
    }
}

void BM_FindLoudestHeard(benchmark::State& state) {
    AiSoundEventBoard board;
    Fill(board);
    const Vector4 listener{0.3f, 0.0f, -0.2f, 1.0f};
    // Checked once before timing, so that a search which finds nothing can't pass as a fast one.
    ZKBench::Require(board.FindLoudestHeard(nullptr, listener, 1.0f, 1) != nullptr, "the listener hears a noise");
    for (auto _ : state) {
        const AiSoundEventBoard::Entry* heard = board.FindLoudestHeard(nullptr, listener, 1.0f, 1);
        // Keeps the result in use, so the compiler can't drop the search.
        benchmark::DoNotOptimize(heard);
    }
    state.counters["searches_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindLoudestHeard);

void BM_FindLoudestHeardCharacterSources(benchmark::State& state) {
    // The work runs inside the callback because the character manager comes from the game manager
    // passed to it. The frame record isn't used.
    GameInPlayBench::RunInPlay(state, [&state](GameManagerImp* manager, GameFrameRecord&) {
        CharacterManager* chr = manager->GetCharacterManager();
        if (!chr) {
            state.SkipWithError("no character manager");
            return;
        }
        // The bench owns its characters: the manager's reference comes on top of its own.
        std::vector<std::unique_ptr<CharacterCtrlBase>> characters;
        // The <= is deliberate in effect: it makes one character more than there are entries. With
        // 64 entries, slots 0 to 63 become the sources and slot 64 is left over as the listener,
        // which makes no noise itself.
        for (zk_uint32 slot = 0; slot <= AiSoundEventBoard::kEntryCount; ++slot) {
            characters.push_back(std::make_unique<CharacterCtrlBase>(nullptr, slot, chr->GetNextSerial()));
            characters.back()->SetChrType(14);
            characters.back()->AddReference();
            chr->RegisterCharacter(characters.back().get());
        }
        AiSoundEventBoard board;
        Fill(board, &characters);
        // The last character, which Fill didn't post since it reads only the first kEntryCount
        // elements.
        const CharacterCtrlBase* listener = characters.back().get();
        const Vector4 position{0.3f, 0.0f, -0.2f, 1.0f};
        ZKBench::Require(board.FindLoudestHeard(listener, position, 1.0f, 1) != nullptr,
                         "the listener hears a character's noise");
        for (auto _ : state) {
            const AiSoundEventBoard::Entry* heard = board.FindLoudestHeard(listener, position, 1.0f, 1);
            benchmark::DoNotOptimize(heard);
        }
        state.counters["searches_per_second"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        // Unregistering comes before the vector goes out of scope; otherwise the manager would be
        // left with pointers to destroyed characters.
        for (const auto& character : characters) chr->UnregisterCharacter(character.get());
    });
}
BENCHMARK(BM_FindLoudestHeardCharacterSources);

// Uses the same unsourced board and the same position as the first case, so the two rates can be
// compared. This search takes no listener, only a point.
void BM_FindLoudestAt(benchmark::State& state) {
    AiSoundEventBoard board;
    Fill(board);
    const Vector4 point{0.3f, 0.0f, -0.2f, 1.0f};
    ZKBench::Require(board.FindLoudestAt(point, 1) != nullptr, "a noise reaches the point");
    for (auto _ : state) {
        const AiSoundEventBoard::Entry* heard = board.FindLoudestAt(point, 1);
        benchmark::DoNotOptimize(heard);
    }
    state.counters["searches_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindLoudestAt);

}  // namespace AiSoundEventBoardBench
