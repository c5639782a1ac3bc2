/*
 * Polls the game's phase from the operator's update and turns the first suitable one into a single
 * start request; the two makers differ just in the flag that arms this.
 */
#include "Fixtures/FakeTitleOperator.h"

#include "Title/Source/Game/FrontEnd/FeOperatorBase.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace ZKTest {

void FakeTitleOperator::Update(zk_float32 dt) {
    (void)dt;
    if (!m_startsPlay || m_playAsked) return;
    GameWorld* game = GetGameWorld();
    // Leaving before m_playAsked is set keeps the request unspent: with phases 0, 0, 1 over three
    // updates, the third one asks.
    if (game == nullptr || game->GetPhase() != 1) return;
    m_playAsked = true;
    GameCallLog::Add("FeOperator", "StartPlay");
    game->RequestStartHere(game->GetStartValue());
}

FeOperatorBase* MakeFakeTitleOperator(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                                      FeManager& manager) {
    (void)context;
    (void)manager;
    return FeOperatorAllocation::New<FakeTitleOperator>(allocator, true);
}

FeOperatorBase* MakeQuietFakeTitleOperator(const FeGameOperatorFactory::Context& context,
                                           ZKKR::ZKAllocator* allocator, FeManager& manager) {
    (void)context;
    (void)manager;
    // With false, Update returns at its first test, before it looks up the game world.
    return FeOperatorAllocation::New<FakeTitleOperator>(allocator, false);
}

}  // namespace ZKTest
