// Display ghosts: the still figures shown behind a summon sign, either another player's character
// built from that player's character data or a non-player character from its parameters. Making
// one takes several frames (its resources load in the background), so it runs as an online job
// that hands the finished character to a product the preview-character manager owns and polls.
//
// Contract: main thread only; each step is O(1) plus the character manager's own work. At most
// kDisplayGhostLimit display characters exist at once: a job waits while that many do, and while
// a cut-scene plays. A cancelled job never leaves a character behind; a delivered one is no longer
// the job's.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class INetSvrPreviewChrGame;
struct App_PlayerCharacterInfo;

// Where a made character waits for its owner. States: 1 waiting, 0 reset with a flag, 2 ready,
// 3 failed, 4 taken.
class NetSvrPreviewChrProduct : public ZKUT::ZKNonCopyable {
public:
    enum State : zk_uint32 { kReset = 0, kWaiting = 1, kReady = 2, kFailed = 3, kTaken = 4 };

    void Reset(zk_int32 flag) {
        m_character = nullptr;
        m_state = flag == 0 ? kWaiting : kReset;
    }
    void Deliver(CharacterCtrl* character) {
        m_character = character;
        m_state = kReady;
    }
    void Fail() { m_state = kFailed; }
    // The delivered character, forgotten here.
    CharacterCtrl* Take() {
        CharacterCtrl* character = m_character;
        m_character = nullptr;
        m_state = kTaken;
        return character;
    }
    zk_uint32 GetState() const { return m_state; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    zk_uint32 m_state = kWaiting;
    CharacterCtrl* m_character = nullptr;
};

class NetSvrCreateDisplayGhostJobBase : public INetSvrJob {
public:
    static constexpr zk_int32 kDisplayGhostLimit = 4;
    static constexpr zk_float32 kDisplayScale = 1.5f;
    enum Phase : zk_int32 { kPhaseNone = 0, kPhaseCreate = 1, kPhaseWait = 2 };

    // game: what the characters are made through (not owned; null: none is ever made).
    NetSvrCreateDisplayGhostJobBase(ZKKR::ZKAllocator* allocator, INetSvrPreviewChrGame* game,
                                    const NetSvrSignPlacement& placement, NetSvrPreviewChrProduct* product);
    // A character still being built goes back to the character manager.
    ~NetSvrCreateDisplayGhostJobBase() override;

    bool Start() override;
    void Update(float frameSeconds) override;
    bool IsFinished() override { return m_state == kNetSvrJobCancelled || m_state == kNetSvrJobFinished; }
    NetSvrJobResult GetResult() override { return m_result; }
    zk_int32 GetState() override { return m_state; }
    void Cancel() override;

    virtual CharacterCtrl* CreateGhost(const NetSvrSignPlacement& placement) = 0;

    zk_int32 GetPhase() const { return m_phase; }
    CharacterCtrl* GetCharacter() const { return m_character; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // The rotation about the vertical axis by the yaw (a quaternion x, y, z, w).
    static void YawRotation(zk_float32 yaw, zk_float32 (&out)[4]);

protected:
    INetSvrPreviewChrGame* Game() const { return m_game; }

private:
    ZKKR::ZKAllocator* m_allocator;
    INetSvrPreviewChrGame* m_game;
    NetSvrJobResult m_result = NetSvrJobResult::None();
    zk_int32 m_state = kNetSvrJobReady;
    zk_int32 m_phase = kPhaseNone;
    NetSvrSignPlacement m_placement;
    CharacterCtrl* m_character = nullptr;
    NetSvrPreviewChrProduct* m_product;
};

// Another player's character, built from that player's character data (kept by the caller for the
// job's life).
class NetSvrCreateNetDisplayGhostJob : public NetSvrCreateDisplayGhostJobBase {
public:
    // Byte 146 of the appearance block is the character's display flag.
    static constexpr zk_size_t kDisplayFlagByte = 146;

    NetSvrCreateNetDisplayGhostJob(ZKKR::ZKAllocator* allocator, INetSvrPreviewChrGame* game,
                                   const NetSvrSignPlacement& placement, zk_uint8 creationByte,
                                   const App_PlayerCharacterInfo* info, NetSvrPreviewChrProduct* product)
        : NetSvrCreateDisplayGhostJobBase(allocator, game, placement, product), m_info(info),
          m_creationByte(creationByte) {}
    CharacterCtrl* CreateGhost(const NetSvrSignPlacement& placement) override;

private:
    const App_PlayerCharacterInfo* m_info;
    zk_uint8 m_creationByte;
};

class NetSvrCreateNpcDisplayGhostJob : public NetSvrCreateDisplayGhostJobBase {
public:
    NetSvrCreateNpcDisplayGhostJob(ZKKR::ZKAllocator* allocator, INetSvrPreviewChrGame* game,
                                   const NetSvrSignPlacement& placement, zk_int32 paramId,
                                   NetSvrPreviewChrProduct* product)
        : NetSvrCreateDisplayGhostJobBase(allocator, game, placement, product), m_paramId(paramId) {}
    CharacterCtrl* CreateGhost(const NetSvrSignPlacement& placement) override;

    // The character id of the record's three id parts.
    static zk_int32 ComposeCharacterId(zk_uint32 low, zk_uint32 middle, zk_uint32 high);

private:
    zk_int32 m_paramId;
};

// Builders on the online job allocator (null when that fails). The caller resets the product to
// waiting first.
INetSvrJob* NewNetDisplayGhostJob(ZKKR::ZKAllocator* allocator, INetSvrPreviewChrGame* game,
                                  const NetSvrSignPlacement& placement, zk_uint8 creationByte,
                                  const App_PlayerCharacterInfo* info, NetSvrPreviewChrProduct* product);
INetSvrJob* NewNpcDisplayGhostJob(ZKKR::ZKAllocator* allocator, INetSvrPreviewChrGame* game,
                                  const NetSvrSignPlacement& placement, zk_int32 paramId,
                                  NetSvrPreviewChrProduct* product);
