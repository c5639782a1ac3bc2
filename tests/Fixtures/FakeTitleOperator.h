// A title operator (the title slot) that the game's operator factory makes in the place of the
// game's own while installed, for the tests that run the game through its title: it asks for the
// play as a player's "start" would (once, with the game's start value, at its first update at the
// title, game phase 1, logging "FeOperator.StartPlay" to the game call log), or, made quiet, never
// asks, so a test starts its plays itself. It keeps the start mode the manager gives it.
#pragma once

#include "Title/Source/Game/FrontEnd/FeGameOperatorFactory.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"

namespace ZKTest {

class FakeTitleOperator : public FeOperatorTitleBase {
public:
    explicit FakeTitleOperator(bool startsPlay) : m_startsPlay(startsPlay) {}
    void SetStartMode(zk_uint8 mode) override { m_startMode = mode; }
    void Update(zk_float32 dt) override;
    zk_uint8 GetStartMode() const { return m_startMode; }
    bool StartsPlay() const { return m_startsPlay; }
    bool HasAskedForPlay() const { return m_playAsked; }

private:
    bool m_startsPlay;
    zk_uint8 m_startMode = 0;
    bool m_playAsked = false;
};

// The factory's title makers of the fake: one that asks for the play, one that never does.
FeOperatorBase* MakeFakeTitleOperator(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                                      FeManager& manager);
FeOperatorBase* MakeQuietFakeTitleOperator(const FeGameOperatorFactory::Context& context,
                                           ZKKR::ZKAllocator* allocator, FeManager& manager);

// While it lives, every title the game makes is the fake (asking for the play unless made quiet);
// the title maker before it comes back at its end. Titles already made stay as they are.
class ScopedFakeTitleOperator {
public:
    explicit ScopedFakeTitleOperator(bool startsPlay = true)
        : m_previous(SetFeTitleOperatorMaker(startsPlay ? &MakeFakeTitleOperator : &MakeQuietFakeTitleOperator)) {}
    ~ScopedFakeTitleOperator() { SetFeTitleOperatorMaker(m_previous); }
    ScopedFakeTitleOperator(const ScopedFakeTitleOperator&) = delete;
    ScopedFakeTitleOperator& operator=(const ScopedFakeTitleOperator&) = delete;

private:
    FeGameOperatorFactory::Maker m_previous;
};

}  // namespace ZKTest
