// The preview of a summon sign's owner: when the player looks at a sign, the owner's character
// data is fetched from the game server (the last ten results are kept) and a ghost of the owner is
// shown behind the sign through the preview-character manager. A character sign (placed by the
// game for a non-player character) needs no fetch: its preview is built from the sign's generator
// entry. All work runs as jobs of the owning sub-manager (the summon-sign manager) under three
// kinds; the cache is that manager's member and is stepped by it.
//
// Contract: main thread only; every operation is O(kEntryCount). What the cache reads of the
// world's signs comes through INetSvrSignPreviewGame (null: no sign exists) and the sign records
// of NetSvrSummonSignUtil.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AppPlayerCharacterInfo.h"
#include "Title/Source/Network/Server/NetSvrJobResult.h"
#include "Title/Source/Network/Server/NetSvrPlayerInterface.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"

class AbstractNetSvrSubManager;
class NetSvrPreviewChrManager;

// What the preview reads of the world's signs beyond their records (which it reads through
// NetSvrSummonSignUtil).
class INetSvrSignPreviewGame {
public:
    virtual ~INetSvrSignPreviewGame() {}
    // The handle's sign type is a summon-sign type (its category is 0).
    virtual bool IsSummonSignType(zk_uint32 handle) = 0;
    // The sign's origin: 2 a server sign, 3 a character sign.
    virtual zk_uint32 GetSignOrigin(zk_uint32 handle) = 0;
    // The summon-sign controller's look-ups.
    virtual bool FindSign(zk_uint32 handle) = 0;
    virtual bool IsVisible(zk_uint32 handle) = 0;
    // The character parameter id of an enemy-generator entry; false for an unknown entry.
    virtual bool GetGeneratorParamId(zk_uint32 generatorEntry, zk_int32& paramId) = 0;
    // Moves the sign's preview control to its ending state.
    virtual void EndPreview(zk_uint32 handle) = 0;
};

class SignPreviewCache {
public:
    static constexpr zk_int32 kFetchJob = 16;
    static constexpr zk_int32 kCharacterSignJob = 17;
    static constexpr zk_int32 kDisplayJob = 18;
    static constexpr zk_int32 kFetchActivity = 4;
    static constexpr zk_int32 kCharacterSignActivity = 0;
    static constexpr zk_int32 kShowActivity = 1;
    static constexpr zk_int32 kRemoveActivity = 0;
    static constexpr zk_uint32 kServerSign = 2;
    static constexpr zk_uint32 kCharacterSign = 3;
    static constexpr zk_int32 kEntryCount = 10;

    struct Entry {
        zk_uint32 signId = 0;
        // The fetch's two words: the owner's player id, then the character id.
        zk_uint32 words[2] = {0, 0};
        App_PlayerCharacterInfo info;
    };

    // owner: the sub-manager the jobs run for (its id is the runner key); none of the four is owned.
    SignPreviewCache(AbstractNetSvrSubManager* owner, NetSvrPreviewChrManager* previews, NetSvrPlayerInterface* players,
                     INetSvrSignPreviewGame* game);
    SignPreviewCache(const SignPreviewCache&) = delete;
    SignPreviewCache& operator=(const SignPreviewCache&) = delete;

    // False when the handle is no summon sign, the sign is not in the world, or the request is
    // not taken (a fetch or character-sign preview running, the fetch not allowed now, or a sign
    // that is neither a server nor a character sign).
    bool RequestPreview(zk_uint32 handle);
    // The cached owner data of the sign shown: the current sign, valid, and its entry's owner is
    // the sign's owner.
    bool IsPreviewReady(zk_uint32 handle);
    bool CopyPreview(zk_uint32 handle, App_PlayerCharacterInfo& out);
    void StopPreview(zk_uint32 handle);
    void Update();
    void OnJobFinished(zk_int32 kind, NetSvrJobResult result);
    void Reset();

    zk_uint32 GetCurrentSign() const { return m_currentSign; }
    zk_int32 GetEntryCount() const { return m_count; }
    const Entry& GetEntry(zk_int32 index) const { return m_entries[index < 0 || index >= kEntryCount ? 0 : index]; }

private:
    bool AreFetchAndCharacterIdle();
    void FetchOrShow();
    void ShowPreview();
    // Cancels job 18 and clears the preview-character manager.
    void ClearShown();
    const Entry* FindEntry(zk_uint32 signId) const;
    void Store(zk_uint32 signId);

    AbstractNetSvrSubManager* m_owner;
    NetSvrPreviewChrManager* m_previews;
    NetSvrPlayerInterface* m_players;
    INetSvrSignPreviewGame* m_game;
    zk_uint32 m_currentSign = 0;
    Entry m_entries[kEntryCount];
    zk_int32 m_count = 0;
    NetSvrLoginPlayerCharacter m_fetched;
    // Which job 18 runs: the show (true) or the removal.
    bool m_displayShows = false;
};
