// The staff roll's world in the running game: the credits file read whole through the file
// loading service, the local player's hold counter and game data, the event flags, the item lots
// through the event window manager's item window, the slot summaries' current record and the
// progress record, the trophy, the fade, the sound manager's music request and the roll's music,
// the menu mode guard, the front end's menu input (through an empty warehouse), the warp and the
// save. Everything answers as a game without that part when the game world or the part is missing
// (no player: the end items count as blocked; no sound manager: no music).
//
// The region and the drawing keep the defaults of FeEndrollWorld: the application has no region
// code to read yet, and the roll's layout is drawn by whatever the operator's scene gives.
//
// Contract: main thread only; each call is O(1) but the file read (O(file)).
#pragma once

#include <vector>

#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollWorld.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/Sound/SoundObject.h"

class FeManager;

class FeEndrollGameWorld : public FeEndrollWorld {
public:
    // The front-end manager is borrowed (its notice, its common windows and its input).
    explicit FeEndrollGameWorld(FeManager& manager);
    ~FeEndrollGameWorld() override;
    FeEndrollGameWorld(const FeEndrollGameWorld&) = delete;
    FeEndrollGameWorld& operator=(const FeEndrollGameWorld&) = delete;

    void RequestText(const std::u16string& path) override;
    zk_int32 GetTextState() const override { return m_textState; }
    const zk_uint8* GetTextBytes() const override { return m_text.data(); }
    zk_size_t GetTextSize() const override { return m_text.size(); }
    void ReleaseText() override;

    void SetMusicOverride(zk_int32 number, bool on) override;
    void StartMusic(zk_int32 number) override;
    void StopMusic() override;
    void ApplyMenuMode(zk_int32 mode) override;
    void ReleaseMenuMode() override;
    bool RaiseHold() override;
    void LowerHold() override;

    void UnlockTrophy(zk_int32 id) override;
    void StartFadeToZero(zk_float32 time) override;
    bool GetEventFlag(zk_int32 flag) const override;
    void SetEventFlag(zk_int32 flag, bool on) override;
    bool IsEndItemBlocked() const override;
    void AwardItemLot(zk_int32 lot) override;
    bool IsAdoptionItemShown() const override;
    void SetPlayerRecordBits(zk_uint32 bits) override;
    void SetPlaythroughFlag() override;
    zk_int32 GetPlaythrough() const override;
    void WarpToFixedDestination(zk_int32 index) override;
    void RequestSave(zk_int32 code) override;
    void CloseCommonSelectWindow(zk_int32 code) override;

    zk_uint32 GetPressedInput() const override;
    zk_float32 GetScreenHeight() const override;

    const Sound::SoundObject& GetMusic() const { return m_music; }
    bool IsMenuModeApplied() const { return m_menuMode.active != 0; }

private:
    FeManager& m_manager;
    std::vector<zk_uint8> m_text;
    zk_int32 m_textState = 0;
    Sound::SoundObject m_music;
    FrontendEx::FexMenuMode m_menuMode;
    mutable FeWarehouseBase m_input;
};
