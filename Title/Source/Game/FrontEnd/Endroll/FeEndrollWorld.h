// What the staff roll asks of the game around it: the credits file, the music, the local player's
// hold counter and records, event flags, item lots and their notice, the trophy, the fade, the
// warp, the save and the screen it draws on. The defaults answer as a game without a player that
// never loads the file, so a roll there times out and only the end steps run.
//
// Contract: main thread only; every call is O(1) but Measure (O(text)).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeEndrollWorld {
public:
    virtual ~FeEndrollWorld() = default;

    // The credits file: asked for by path; 0 loading, 2 loaded, anything else failed.
    virtual void RequestText(const std::u16string& path) { (void)path; }
    virtual zk_int32 GetTextState() const { return 0; }
    virtual const zk_uint8* GetTextBytes() const { return nullptr; }
    virtual zk_size_t GetTextSize() const { return 0; }
    virtual void ReleaseText() {}
    // What the roll draws on has come (or there is nothing to draw on): the roll waits for it as
    // for the file.
    virtual bool IsDrawReady() const { return true; }

    // The sound manager's music override (3 for the roll) and the roll's own music (sound kind 1,
    // number 3: "m%09d").
    virtual void SetMusicOverride(zk_int32 number, bool on) {
        (void)number;
        (void)on;
    }
    virtual void StartMusic(zk_int32 number) { (void)number; }
    virtual void StopMusic() {}
    // The menu mode record of mode 5 applied / released.
    virtual void ApplyMenuMode(zk_int32 mode) { (void)mode; }
    virtual void ReleaseMenuMode() {}
    // The local player character's hold counter; false without a player.
    virtual bool RaiseHold() { return false; }
    virtual void LowerHold() {}

    virtual void UnlockTrophy(zk_int32 id) { (void)id; }
    virtual void StartFadeToZero(zk_float32 time) { (void)time; }
    virtual bool GetEventFlag(zk_int32 flag) const {
        (void)flag;
        return false;
    }
    virtual void SetEventFlag(zk_int32 flag, bool on) {
        (void)flag;
        (void)on;
    }
    // No player game data record, or its end-item block byte is set.
    virtual bool IsEndItemBlocked() const { return true; }
    virtual void AwardItemLot(zk_int32 lot) { (void)lot; }
    virtual bool IsAdoptionItemShown() const { return false; }
    // Bits of the current one of the ten player records; the progress record's playthrough flag.
    virtual void SetPlayerRecordBits(zk_uint32 bits) { (void)bits; }
    virtual void SetPlaythroughFlag() {}
    virtual zk_int32 GetPlaythrough() const { return 1; }
    virtual void WarpToFixedDestination(zk_int32 index) { (void)index; }
    virtual void RequestSave(zk_int32 code) { (void)code; }
    virtual void CloseCommonSelectWindow(zk_int32 code) { (void)code; }

    // The menu input's pressed bits of this frame (the roll reads its skip bit from them).
    virtual zk_uint32 GetPressedInput() const { return 0; }
    // The platform's region code (0-3) and the screen height in pixels.
    virtual zk_int32 GetRegion() const { return 2; }
    virtual zk_float32 GetScreenHeight() const { return 720.0f; }
    // The height of a block's text (kinds 0 and 1) or of a kind's layout component.
    virtual zk_int32 Measure(const std::u16string& text, zk_int32 kind) {
        (void)kind;
        return text.empty() ? 0 : 24;
    }
    // Drawing: a text slot n (0-15) of column 0 (left) or 1 (right), a kind's component, hiding.
    virtual void ShowSlot(zk_int32 column, zk_int32 n, const std::u16string& text, zk_float32 x, zk_float32 y) {
        (void)column;
        (void)n;
        (void)text;
        (void)x;
        (void)y;
    }
    virtual void HideSlot(zk_int32 column, zk_int32 n) {
        (void)column;
        (void)n;
    }
    virtual void ShowComponent(zk_int32 kind, zk_float32 x, zk_float32 y) {
        (void)kind;
        (void)x;
        (void)y;
    }
    virtual void HideAll() {}
    // A label of the roll's scene: 102 as it opens, 104 as it closes.
    virtual void PlayLabel(zk_int32 label) { (void)label; }
};
