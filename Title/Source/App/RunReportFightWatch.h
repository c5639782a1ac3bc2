// What the run report watches of the fight frame by frame, from plain values its sampler reads off
// the managers each frame: the attacks the enemies started and their hits on the local player
// (each enemy's own counter, so an enemy that dies or leaves keeps what it counted), the local
// player's lowest hit points and its deaths, the most AIs ready at once, and whether the first
// enemy left its placement while it lived. Nothing here reads the game, so tests feed it.
//
// Cost: each call is O(enemies seen), a handful. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class RunReportFightWatch {
public:
    // The first enemy has moved once it stands further than this from its placement.
    static constexpr zk_float32 kMovedDistance = 1.0f;

    // A per-enemy counter as this frame shows it (key: the enemy's handle word): what it grew by
    // since the enemy was last seen is added. A count below the last one is a new counter under a
    // reused key, and all of it is added.
    void SeeEnemyAttacks(zk_uint32 enemy, zk_int64 started);
    void SeeEnemyAttackHits(zk_uint32 enemy, zk_int64 landedOnPlayer);
    // The local player's count of guarded hits (key: its handle word), tallied as the enemies'.
    void SeePlayerGuardedHits(zk_uint32 player, zk_int64 guarded);
    // The local player's hit points and their maximum; frames whose maximum is 0 or less (its
    // equipment not ready) are skipped. A death is a fall of the hit points from above 0 to 0 or
    // below between two ready frames.
    void SeePlayerHitPoints(zk_int32 hitPoints, zk_int32 maxHitPoints);
    // The local player's stamina and its maximum; frames whose maximum is 0 or less are skipped.
    void SeePlayerStamina(zk_int32 stamina, zk_int32 maxStamina);
    void SeeAiReady(zk_int64 ready);
    // The first enemy of the frame. The first one ever seen is followed, with the placement given
    // when it is first seen; any other is ignored. While it lives, a position further than
    // kMovedDistance from its placement marks it moved for good.
    void SeeFirstEnemy(zk_uint32 enemy, bool alive, const Vector4& position, const Vector4& placement);

    zk_int64 GetEnemyAttacks() const { return m_attacks.total; }
    zk_int64 GetEnemyAttackHits() const { return m_attackHits.total; }
    zk_int64 GetPlayerGuardedHits() const { return m_guardedHits.total; }
    // False until a frame showed the player with its maximum stamina above 0.
    bool HasPlayerStamina() const { return m_staminaSeen; }
    zk_int32 GetPlayerStaminaLowest() const { return m_lowestStamina; }
    // False until a frame showed the player with its maximum above 0.
    bool HasPlayerHitPoints() const { return m_playerSeen; }
    zk_int32 GetPlayerHitPointsLowest() const { return m_lowestHitPoints; }
    zk_int64 GetPlayerDeaths() const { return m_deaths; }
    // False until an AI count was seen.
    bool HasAiReady() const { return m_aiSeen; }
    zk_int64 GetAiReadyMax() const { return m_aiReadyMax; }
    bool HasEnemyMoved() const { return m_enemyMoved; }

private:
    struct Tally {
        std::vector<std::pair<zk_uint32, zk_int64>> last;
        zk_int64 total = 0;
        void See(zk_uint32 key, zk_int64 count);
    };

    Tally m_attacks;
    Tally m_attackHits;
    Tally m_guardedHits;
    bool m_staminaSeen = false;
    zk_int32 m_lowestStamina = 0;
    bool m_playerSeen = false;
    zk_int32 m_lowestHitPoints = 0;
    zk_int32 m_lastHitPoints = 0;
    zk_int64 m_deaths = 0;
    bool m_aiSeen = false;
    zk_int64 m_aiReadyMax = 0;
    bool m_enemyFollowed = false;
    zk_uint32 m_firstEnemy = 0;
    Vector4 m_placement = {0.0f, 0.0f, 0.0f, 1.0f};
    bool m_enemyMoved = false;
};
