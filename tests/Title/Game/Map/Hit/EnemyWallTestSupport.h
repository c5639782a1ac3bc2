// An enemy generator whose characters have zones 1 and 2, in a block of its own over the game in
// play, for the enemy-wall tests: a character carrying the generator's packed origin counts as
// made by it (no character needs to be spawned), one with origin -1 as made by none, as the player
// is. Header only.
#pragma once

#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"

namespace EnemyWallTestSupport {

class ZonedGenerator {
public:
    static constexpr zk_int32 kSlot = 5;
    static constexpr zk_uint16 kZoneMask = 0x0003;

    explicit ZonedGenerator(GameManagerImp* game) : m_world(game, false) {
        EnemyGeneratorTestWorld::GeneratorSpec spec = EnemyGeneratorTestWorld::At(1, 0.0f);
        spec.zoneMask = kZoneMask;
        m_world.AddArea(kSlot, kSlot << 24, {spec});
        game->GetEnemyGeneratorManager()->CreateBlock(kSlot);
    }
    ZonedGenerator(const ZonedGenerator&) = delete;
    ZonedGenerator& operator=(const ZonedGenerator&) = delete;

    // The packed origin of the block's one generator, -1 when the block was not built.
    zk_int32 Origin() const {
        const EnemyGeneratorCtrl* generator = m_world.Generator(kSlot, 0);
        return generator != nullptr ? generator->GetPackedOrigin() : -1;
    }

private:
    EnemyGeneratorTestWorld::World m_world;
};

}  // namespace EnemyWallTestSupport
