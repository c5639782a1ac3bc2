// Sets the derived values of a player's game data directly, for tests of the code that reads them
// without the stat tables behind them.
#pragma once

#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"

class PlayerGameDataTestAccess {
public:
    static void SetVitalValues(PlayerGameData& data, zk_int16 hitPointValue, zk_int16 staminaValue) {
        data.m_status.derived.hitPointValue = hitPointValue;
        data.m_status.derived.g3 = staminaValue;
    }
    static PlayerGameData::DerivedValues& Derived(PlayerGameData& data) { return data.m_status.derived; }
};
