// The staff roll's world in the running game: the credits file read whole through the file
// loading service, the local player's hold counter and game data, the event flags, the item lots
// through the event window manager's item window, the slot summaries' current record and the
// progress record, the trophy, the fade, the sound manager's music request and the roll's music,
// the menu mode guard, the front end's menu input (through an empty warehouse), the warp and the
// save. Each answers as a game without it when the game world or what it asks of is missing
// (no player: the end items count as blocked; no sound manager: no music).
//
// The roll draws on layout 0 of front-end binder 19 (a file binder through the resource manager),
// asked for with the credits file and let go with it; the roll waits until it has loaded (a binder
// that failed leaves nothing to draw on, and the roll runs without pictures). Without a
// resource manager there is nothing to draw on and blocks measure as FeEndrollWorld's do. The
// region keeps FeEndrollWorld's default: the application has no region code to read yet.
//
// Contract: main thread only; each call is O(1) but the file read (O(file)) and the layout's path
// look-ups.
#pragma once

#include <vector>

#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollLayout.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollWorld.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/Sound/SoundObject.h"

class AppResourceManagerBase;
class FeManager;

class FeEndrollGameWorld : public FeEndrollWorld {
public:
    static constexpr zk_int32 kBinderNumber = 19;

    // The front-end manager is borrowed (its notice, its common windows and its input), so are the
    // resource manager and the allocator of the layout binder (null: nothing to draw on; the
    // resource manager's heap).
    explicit FeEndrollGameWorld(FeManager& manager, AppResourceManagerBase* resources = nullptr,
                                ZKKR::ZKAllocator* binderAllocator = nullptr);
    ~FeEndrollGameWorld() override;
    FeEndrollGameWorld(const FeEndrollGameWorld&) = delete;
    FeEndrollGameWorld& operator=(const FeEndrollGameWorld&) = delete;

    void RequestText(const std::u16string& path) override;
    zk_int32 GetTextState() const override { return m_textState; }
    const zk_uint8* GetTextBytes() const override { return m_text.data(); }
    zk_size_t GetTextSize() const override { return m_text.size(); }
    void ReleaseText() override;
    bool IsDrawReady() const override;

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
    zk_int32 Measure(const std::u16string& text, zk_int32 kind) override;
    void ShowSlot(zk_int32 column, zk_int32 n, const std::u16string& text, zk_float32 x, zk_float32 y) override;
    void HideSlot(zk_int32 column, zk_int32 n) override;
    void ShowComponent(zk_int32 kind, zk_float32 x, zk_float32 y) override;
    void HideAll() override;
    void PlayLabel(zk_int32 label) override;

    const Sound::SoundObject& GetMusic() const { return m_music; }
    bool IsMenuModeApplied() const { return m_menuMode.active != 0; }
    const FrontendEx::FexLayoutBndResourceProxy& GetBinder() const { return m_binder; }
    FrontendEx::FexDynamicLayoutScene& GetScene() { return m_scene; }

private:
    FeManager& m_manager;
    std::vector<zk_uint8> m_text;
    zk_int32 m_textState = 0;
    Sound::SoundObject m_music;
    FrontendEx::FexMenuMode m_menuMode;
    mutable FeWarehouseBase m_input;
    AppResourceManagerBase* m_resources;
    FrontendEx::FexLayoutBndResourceProxy m_binder;
    FrontendEx::FexDynamicLayoutScene m_scene;
    FeEndrollLayout m_layout;
    bool m_binderAsked = false;
};
