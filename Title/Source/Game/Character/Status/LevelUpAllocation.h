// The allocation behind the level-up screen: a copy of the player's attribute block that the
// screen raises and lowers point by point, the levels bought (currency mode: each level costs
// PlayerGameData::GetLevelUpCost of the level it starts from) or redistributed (free mode:
// the player's level over a target attribute set), and the currency left. Nothing touches the
// player until PlayerGameData::ApplyAttributes takes the copy and GetCurrencySpent, which it
// should do only while IsComplete holds.
//
// A plain value the screen owns. Raise and Lower recompute the copy's derived values through the
// player's data (a few dozen row look-ups); everything else is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"

// A redistribution's target: eleven attributes and the level they stand for.
struct LevelUpTargetSet {
    zk_int16 attributes[PlayerGameData::kAttributeCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    zk_int32 level = 1;
};

class LevelUpAllocation {
public:
    static constexpr zk_int32 kModeCurrency = 0;
    static constexpr zk_int32 kModeFree = 1;
    // Levels stop below this one; the attribute that cannot be raised here.
    static constexpr zk_int32 kLevelLimit = 1000;
    static constexpr zk_int32 kFixedAttribute = 10;

    LevelUpAllocation() = default;

    // Clears the state: the copy from the player's block (a default block without data), points
    // per level 1, everything else 0.
    void Init(const PlayerGameData* player = nullptr);
    // Currency mode over the player's block, level and currency.
    void OpenFromPlayer(const PlayerGameData& player);
    // Currency mode over the player's block with the level and currency given (a level the
    // attributes alone do not reach, as a save or a test may hold).
    void OpenFromValues(const PlayerGameData& player, zk_int32 level, zk_uint32 currency);
    // Free mode towards the target set; false (only Init) without one.
    bool OpenFree(const PlayerGameData& player, const LevelUpTargetSet* target);
    // 0: OpenFromPlayer; 1: OpenFree with the target; any other mode Init only. False when the
    // mode's opening refused (or the mode is unknown).
    bool Open(zk_int32 mode, const PlayerGameData& player, const LevelUpTargetSet* target = nullptr);

    bool CanAddLevel() const;
    // Nothing unless CanAddLevel.
    void AddLevel();
    bool CanRemoveLevel() const;
    // Nothing unless CanRemoveLevel.
    void RemoveLevel();
    // Attribute n (0-10) below 99, a point unspent and n not the fixed attribute.
    bool CanRaise(zk_int32 n) const;
    // Nothing unless CanRaise; the copy recomputed through the player's data.
    void Raise(zk_int32 n);
    // A point of attribute n was added here and the attribute is at least 2.
    bool CanLower(zk_int32 n) const;
    void Lower(zk_int32 n);
    // Levels were added, every point is spent and the counts agree.
    bool IsComplete() const;

    zk_int32 GetUnspent() const { return m_unspent; }
    zk_int32 GetLevelsAdded() const { return m_levelsAdded; }
    zk_int32 GetCurrencySpent() const { return m_currencyStart - m_currency; }
    zk_int32 GetLevel() const { return m_level; }
    zk_int32 GetStartLevel() const { return m_startLevel; }
    zk_int32 GetCurrency() const { return m_currency; }
    zk_int32 GetNextCost() const { return m_nextCost; }
    zk_int32 GetMode() const { return m_mode; }
    zk_int32 GetRaised(zk_int32 n) const;
    zk_int32 GetTotalRaised() const { return m_totalRaised; }
    // The copy PlayerGameData::ApplyAttributes takes.
    const PlayerGameData::StatusBlock& GetStatus() const { return m_status; }
    zk_int16 GetAttribute(zk_int32 n) const;

private:
    // The cost of the level-up from the level; false (no cost known: no level can be bought).
    bool FetchCost(zk_int32 level);
    void Recompute();

    const PlayerGameData* m_player = nullptr;
    PlayerGameData::StatusBlock m_status;
    zk_int16 m_raised[PlayerGameData::kAttributeCount] = {};
    zk_int16 m_totalRaised = 0;
    zk_int16 m_unspent = 0;
    zk_int16 m_pointsPerLevel = 1;
    zk_int32 m_levelsAdded = 0;
    zk_int32 m_startLevel = 0;
    zk_int32 m_level = 0;
    zk_int32 m_currencyStart = 0;
    zk_int32 m_currency = 0;
    zk_int32 m_nextCost = 0;
    bool m_costKnown = false;
    zk_uint8 m_mode = 0;
};
