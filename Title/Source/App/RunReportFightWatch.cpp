/*
 * Folds per-frame readings into running totals, extremes and sticky flags. The three counters
 * share Tally, which turns each key's cumulative count into growth, while the gauges and the AI
 * count keep a seen flag beside their value. Repeating a call with unchanged values alters no
 * result, so a frame may be observed twice.
 */
#include "Title/Source/App/RunReportFightWatch.h"

#include <algorithm>

void RunReportFightWatch::Tally::See(zk_uint32 key, zk_int64 count) {
    // A negative count is dropped before the lookup, so the key's last count stands.
    if (count < 0) return;
    for (std::pair<zk_uint32, zk_int64>& entry : last) {
        if (entry.first != key) continue;
        // Counts 3, 5, 2 under one key add 3, 2 and 2, for a total of 7.
        total += count >= entry.second ? count - entry.second : count;
        entry.second = count;
        return;
    }
    last.emplace_back(key, count);
    total += count;
}

void RunReportFightWatch::SeeEnemyAttacks(zk_uint32 enemy, zk_int64 started) { m_attacks.See(enemy, started); }

void RunReportFightWatch::SeeEnemyAttackHits(zk_uint32 enemy, zk_int64 landedOnPlayer) {
    m_attackHits.See(enemy, landedOnPlayer);
}

void RunReportFightWatch::SeePlayerGuardedHits(zk_uint32 player, zk_int64 guarded) {
    m_guardedHits.See(player, guarded);
}

void RunReportFightWatch::SeePlayerStamina(zk_int32 stamina, zk_int32 maxStamina) {
    if (maxStamina <= 0) return;
    // The first reading replaces the initial 0, which std::min would otherwise keep as the lowest.
    m_lowestStamina = m_staminaSeen ? std::min(m_lowestStamina, stamina) : stamina;
    m_staminaSeen = true;
}

void RunReportFightWatch::SeePlayerHitPoints(zk_int32 hitPoints, zk_int32 maxHitPoints) {
    if (maxHitPoints <= 0) return;
    if (!m_playerSeen) {
        m_playerSeen = true;
        m_lowestHitPoints = hitPoints;
    } else {
        // Readings 50, 0, 0, 30, 0 count two deaths; a first reading of 0 counts none.
        if (m_lastHitPoints > 0 && hitPoints <= 0) ++m_deaths;
        m_lowestHitPoints = std::min(m_lowestHitPoints, hitPoints);
    }
    m_lastHitPoints = hitPoints;
}

void RunReportFightWatch::SeeAiReady(zk_int64 ready) {
    m_aiReadyMax = m_aiSeen ? std::max(m_aiReadyMax, ready) : ready;
    m_aiSeen = true;
}

void RunReportFightWatch::SeeFirstEnemy(zk_uint32 enemy, bool alive, const Vector4& position,
                                        const Vector4& placement) {
    // The first enemy is latched even if it is already dead, and later calls never replace its
    // placement.
    if (!m_enemyFollowed) {
        m_enemyFollowed = true;
        m_firstEnemy = enemy;
        m_placement = placement;
    }
    if (enemy != m_firstEnemy || !alive || m_enemyMoved) return;
    const zk_float32 dx = position.x - m_placement.x;
    const zk_float32 dy = position.y - m_placement.y;
    const zk_float32 dz = position.z - m_placement.z;
    // Squared lengths are compared, height included; an offset of exactly 1 on one axis does not
    // count as moved.
    m_enemyMoved = dx * dx + dy * dy + dz * dz > kMovedDistance * kMovedDistance;
}
