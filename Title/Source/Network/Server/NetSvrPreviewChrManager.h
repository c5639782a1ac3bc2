// The online sub-manager that owns the one preview character shown at a time: a copy of another
// player built from that player's character data (slot 0) or a non-player character (slot 1). It
// makes the creation job, takes the finished character from the job's product, and removes the
// character again, directly or after a fade-out.
//
// Contract: main thread only; every operation is O(1). A second creation while a slot is in use is
// refused. The slot's character is the manager's: it is removed at release, logout and
// destruction. The caller runs the jobs the manager makes.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/AppPlayerCharacterInfo.h"
#include "Title/Source/Network/Server/NetSvrDisplayGhostJobs.h"
#include "Title/Source/Network/Server/NetSvrJob.h"

namespace ZKKR {
class ZKAllocator;
}
class INetSvrPreviewChrGame;

class NetSvrPreviewChrManager : public AbstractNetSvrSubManager {
public:
    static constexpr zk_int32 kId = 3;
    enum SlotIndex : zk_int32 { kNetSlot = 0, kNpcSlot = 1, kNoSlot = 2 };
    static constexpr zk_float32 kFadeSeconds = 1.5f;
    static constexpr zk_uint32 kFadeDrawFlag = 0x200;

    // Waits, without a time limit, until the character's model is gone or no longer drawn; the
    // fade-out starts with the job.
    class WaitFadeoutJob : public NetJob::WaitUntilJob {
    public:
        WaitFadeoutJob(INetSvrPreviewChrGame* game, zk_uint32 reference) : m_game(game), m_reference(reference) {}
        bool Start() override;
        bool IsConditionMet() override;
        bool IsFailed() override { return false; }

    private:
        INetSvrPreviewChrGame* m_game;
        zk_uint32 m_reference;
    };

    // game: the character manager's side (not owned; null: no character is ever made).
    NetSvrPreviewChrManager(ZKKR::ZKAllocator* allocator, INetSvrPreviewChrGame* game);
    ~NetSvrPreviewChrManager() override;

    // Refused (null) unless idle; a job that cannot be made leaves the manager idle.
    INetSvrJob* CreateNetPreview(const NetSvrSignPlacement& placement, const App_PlayerCharacterInfo& info,
                                 zk_uint8 creationByte);
    INetSvrJob* CreateNpcPreview(const NetSvrSignPlacement& placement, zk_int32 paramId);
    // Removes the current slot's character and makes the manager idle.
    void ReleasePreview();
    // The fade-out followed by the release, or the release alone when the character is gone.
    INetSvrJob* CreateReleaseJob();

    void Update(float frameSeconds) override;
    void OnLogout() override;
    void OnJobFinished(zk_int32, NetSvrJobResult) override {}
    zk_int32 GetId() override { return kId; }

    void SetGame(INetSvrPreviewChrGame* game) { m_game = game; }
    INetSvrPreviewChrGame* GetGame() const { return m_game; }
    zk_int32 GetCurrentSlot() const { return m_current; }
    zk_uint32 GetSlotReference(zk_int32 slot) const { return IsSlot(slot) ? m_slots[slot].reference : 0; }
    const NetSvrPreviewChrProduct& GetProduct(zk_int32 slot) const { return m_slots[IsSlot(slot) ? slot : 0].product; }
    const App_PlayerCharacterInfo& GetNetData() const { return m_netData; }

private:
    struct Slot {
        zk_uint32 reference = 0;
        NetSvrPreviewChrProduct product;
    };
    static bool IsSlot(zk_int32 slot) { return slot == kNetSlot || slot == kNpcSlot; }
    // A character the product holds ready moves into the slot.
    void TakeReady(Slot& slot);
    void DestroySlotCharacter(Slot& slot);

    ZKKR::ZKAllocator* m_allocator;
    INetSvrPreviewChrGame* m_game;
    Slot m_slots[2];
    App_PlayerCharacterInfo m_netData;
    zk_int32 m_current = kNoSlot;
};
