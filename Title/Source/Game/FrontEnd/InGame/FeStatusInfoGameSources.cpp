#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoGameSources.h"

#include "Title/Source/Game/FrontEnd/FeLocalPlayerAccessor.h"

std::u16string FeStatusInfoGameSources::GetPlayerName() const {
    const zk_wchar* name = FeGetLocalPlayerName();
    return name != nullptr ? std::u16string(name) : std::u16string();
}

zk_int32 FeStatusInfoGameSources::GetPlayerFlagByte() const { return FeLocalPlayerAccessor().GetFlagByte(); }

zk_int32 FeStatusInfoGameSources::GetPlayerLevel() const { return FeLocalPlayerAccessor().GetLevel(); }

zk_int32 FeStatusInfoGameSources::GetPlayerAttribute(zk_int32 index) const {
    if (index < 0 || index >= 10) return 0;
    return FeLocalPlayerAccessor().GetStatusBlock().effectiveAttributes[index];
}
