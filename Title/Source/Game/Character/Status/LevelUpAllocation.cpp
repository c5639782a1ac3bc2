/*
 * Runs a trial level-up on a copy of the player's status block, so raising and lowering never
 * writes to the player. An Open call resets the state and picks the mode; levels then supply
 * unspent points, and Raise and Lower move those points into and out of attributes, recomputing
 * the copy each time. In currency mode each level is paid for and yields a point, while free mode
 * hands out its points at opening. IsComplete tells whether levels, points and currency agree.
 */
#include "Title/Source/Game/Character/Status/LevelUpAllocation.h"

void LevelUpAllocation::Init(const PlayerGameData* player) {
    *this = LevelUpAllocation();
    m_player = player;
    if (player != nullptr) m_status = player->GetStatusBlock();
}

bool LevelUpAllocation::FetchCost(zk_int32 level) {
    // The cap also keeps the cast to a signed value in range. An unknown cost is stored as 0, so
    // m_costKnown must be tested before the price is compared.
    zk_uint32 cost = 0;
    // A cost beyond what the currency can hold is as good as none: the level cannot be bought.
    m_costKnown = PlayerGameData::GetLevelUpCost(level, &cost) && cost <= PlayerGameData::kMaxCurrency;
    m_nextCost = m_costKnown ? static_cast<zk_int32>(cost) : 0;
    return m_costKnown;
}

void LevelUpAllocation::OpenFromPlayer(const PlayerGameData& player) {
    OpenFromValues(player, player.GetLevel(), player.GetCurrency());
}

void LevelUpAllocation::OpenFromValues(const PlayerGameData& player, zk_int32 level, zk_uint32 currency) {
    Init(&player);
    m_pointsPerLevel = 1;
    m_startLevel = m_level = level;
    // The player's currency is capped far below the 32-bit limit.
    const zk_uint32 capped = currency < PlayerGameData::kMaxCurrency ? currency : PlayerGameData::kMaxCurrency;
    m_currencyStart = m_currency = static_cast<zk_int32>(capped);
    FetchCost(m_level);
    m_mode = kModeCurrency;
}

bool LevelUpAllocation::OpenFree(const PlayerGameData& player, const LevelUpTargetSet* target) {
    // Init runs before the check, so a refusal leaves currency mode with no known cost, and
    // CanAddLevel stays false.
    Init(&player);
    // A target level outside what a player can have would overflow the unspent points.
    if (target == nullptr || target->level < 1 || target->level >= kLevelLimit) return false;
    for (zk_int32 i = 0; i < PlayerGameData::kAttributeCount; ++i) m_status.baseAttributes[i] = target->attributes[i];
    Recompute();
    m_pointsPerLevel = 0;
    // A level 50 player with a level 30 target gets 20 unspent points and 20 levels added. A
    // target above the player's level gives no points and a negative count, which IsComplete
    // rejects.
    const zk_int32 difference = player.GetLevel() - target->level;
    m_unspent = static_cast<zk_int16>(difference > 0 ? difference : 0);
    m_startLevel = target->level;
    m_level = player.GetLevel();
    m_levelsAdded = difference;
    m_mode = kModeFree;
    return true;
}

bool LevelUpAllocation::Open(zk_int32 mode, const PlayerGameData& player, const LevelUpTargetSet* target) {
    switch (mode) {
        case kModeCurrency:
            OpenFromPlayer(player);
            return true;
        case kModeFree:
            return OpenFree(player, target);
        default:
            Init(&player);
            return false;
    }
}

bool LevelUpAllocation::CanAddLevel() const {
    if (m_mode == kModeCurrency) return m_costKnown && m_currency >= m_nextCost && m_level < kLevelLimit;
    return m_unspent > 0 && m_startLevel + m_levelsAdded < m_level;
}

void LevelUpAllocation::AddLevel() {
    if (!CanAddLevel()) return;
    m_unspent = static_cast<zk_int16>(m_unspent + m_pointsPerLevel);
    ++m_levelsAdded;
    if (m_mode == kModeCurrency) {
        ++m_level;
        m_currency -= m_nextCost;
        // The price depends on the level, so it is fetched again after each step.
        FetchCost(m_level);
    } else {
        m_nextCost = 0;
    }
}

bool LevelUpAllocation::CanRemoveLevel() const {
    // A level goes back only with an unspent point; a spent one must first be freed by Lower.
    return m_unspent > 0 && m_levelsAdded > 0;
}

void LevelUpAllocation::RemoveLevel() {
    if (!CanRemoveLevel()) return;
    m_unspent = static_cast<zk_int16>(m_unspent - m_pointsPerLevel);
    --m_levelsAdded;
    if (m_mode == kModeCurrency) {
        // The level drops before the fetch: going from 11 to 10 refunds the cost of level 10, the
        // same amount AddLevel took there.
        --m_level;
        // The refund is the cost the level was bought for.
        FetchCost(m_level);
        m_currency += m_nextCost;
    } else {
        m_nextCost = 0;
    }
}

bool LevelUpAllocation::CanRaise(zk_int32 n) const {
    return n >= 0 && n < PlayerGameData::kAttributeCount && n != kFixedAttribute &&
           m_status.baseAttributes[n] < PlayerGameData::kMaxAttribute && m_unspent > 0;
}

void LevelUpAllocation::Raise(zk_int32 n) {
    if (!CanRaise(n)) return;
    ++m_status.baseAttributes[n];
    Recompute();
    ++m_raised[n];
    ++m_totalRaised;
    --m_unspent;
}

bool LevelUpAllocation::CanLower(zk_int32 n) const {
    // Only points raised here can be taken back, so an attribute never falls below its opening
    // value.
    return n >= 0 && n < PlayerGameData::kAttributeCount && m_raised[n] >= 1 && m_status.baseAttributes[n] >= 2;
}

void LevelUpAllocation::Lower(zk_int32 n) {
    if (!CanLower(n)) return;
    --m_status.baseAttributes[n];
    Recompute();
    --m_raised[n];
    --m_totalRaised;
    ++m_unspent;
}

bool LevelUpAllocation::IsComplete() const {
    // Level 1000 itself passes, since AddLevel can still step up from 999.
    return m_currency >= 0 && m_nextCost >= 0 && m_totalRaised >= 0 && m_levelsAdded > 0 && m_level >= m_startLevel &&
           m_startLevel + m_levelsAdded == m_level && m_level < kLevelLimit + 1 && m_unspent == 0;
}

zk_int32 LevelUpAllocation::GetRaised(zk_int32 n) const {
    return n >= 0 && n < PlayerGameData::kAttributeCount ? m_raised[n] : 0;
}

zk_int16 LevelUpAllocation::GetAttribute(zk_int32 n) const {
    return n >= 0 && n < PlayerGameData::kAttributeCount ? m_status.baseAttributes[n] : 0;
}

void LevelUpAllocation::Recompute() {
    if (m_player != nullptr) m_player->RecomputeStatus(m_status);
}
