// The common base of every character (the game's characters and the cut-scene character): a game
// entity carrying the character's identity, its handle word (slot and serial of the character
// manager), its type, its parameter rows and its life-cycle flags. The character manager builds
// it with the slot and serial it hands out; nothing here allocates.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameEntity.h"

namespace ZKKR {
class ZKAllocator;
}

class CharacterCtrlBase : public GameEntity {
public:
    // Flag bits.
    static constexpr zk_uint8 kFlagDeleteRequested = 0x01;
    static constexpr zk_uint8 kFlagPreDestroyed = 0x02;

    // Built on the game manager's update-groups table (none without a game manager), with no
    // parameter rows, param id and key -1, type 0 and the handle word of the slot and serial.
    CharacterCtrlBase(ZKKR::ZKAllocator* allocator, zk_uint32 slot, zk_uint32 serial);
    ~CharacterCtrlBase() override;

    // Sets flag bit 1.
    void PreDestroy() override;
    // Clears flag bit 1.
    void Finalize() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_uint32 GetHandleWord() const { return m_handleWord; }
    zk_int8 GetChrType() const { return m_type; }
    void SetChrType(zk_int8 type) { m_type = type; }
    zk_uint8 GetFlags() const { return m_flags; }
    bool IsDeleteRequested() const { return (m_flags & kFlagDeleteRequested) != 0; }
    bool IsPreDestroyed() const { return (m_flags & kFlagPreDestroyed) != 0; }

    zk_int32 GetParamId() const { return m_paramId; }
    void SetParamId(zk_int32 id) { m_paramId = id; }
    zk_uint32 GetParamKey() const { return m_paramKey; }
    void SetParamKey(zk_uint32 key) { m_paramKey = key; }
    zk_int32 GetTeam() const { return m_team; }
    void SetTeam(zk_int32 team) { m_team = team; }
    // 1 << team, for teams 0 to 31; 0 for any other team.
    zk_uint32 GetTeamMask() const;
    // The rows of ChrParam or EnemyParam, of the common and of the move parameters; null until
    // set.
    const void* GetMainRow() const { return m_mainRow; }
    const void* GetCommonRow() const { return m_commonRow; }
    const void* GetMoveRow() const { return m_moveRow; }
    void SetParamRows(const void* mainRow, const void* commonRow, const void* moveRow) {
        m_mainRow = mainRow;
        m_commonRow = commonRow;
        m_moveRow = moveRow;
    }

protected:
    void SetFlags(zk_uint8 flags) { m_flags = flags; }

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_paramId = -1;
    zk_uint32 m_paramKey = 0xFFFFFFFFu;
    zk_int32 m_team = 0;
    const void* m_mainRow = nullptr;
    const void* m_commonRow = nullptr;
    const void* m_moveRow = nullptr;
    zk_uint32 m_handleWord;
    zk_int8 m_type = 0;
    // Bit 0 deletion requested, bit 1 pre-destroyed; bits 5-7 belong to derived classes.
    zk_uint8 m_flags = 0;
};
