// The Sfx system's timed fades: each entry holds a copy of an effect handle and fades its alpha
// out (optionally ending the effect's root once done) or in. A fade-out asks its effect to end on
// every frame from the one it was scheduled in; only the alpha waits for the last fade seconds.
// An entry lives until its handle is empty. Update is O(entries). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"

class SfxTimedFadeList {
public:
    static constexpr zk_uint8 kFadeIn = 1;
    static constexpr zk_uint8 kDone = 2;
    static constexpr zk_uint8 kEndWhenDone = 4;

    struct Entry {
        FX4CG::_SfxCtrl handle;
        Entry* next = nullptr;
        SfxSystem* system = nullptr;
        const void* owner = nullptr;
        zk_float32 timeLeft = 0.0f;
        zk_float32 duration = 0.0f;
        zk_uint8 flags = 0;
    };

    explicit SfxTimedFadeList(SfxSystem* system) : m_system(system) {}
    SfxTimedFadeList(const SfxTimedFadeList&) = delete;
    SfxTimedFadeList& operator=(const SfxTimedFadeList&) = delete;
    ~SfxTimedFadeList() { DestroyAll(); }

    // Adds an entry right after the head (or as the head); false when it cannot be allocated.
    bool Schedule(const FX4CG::FXCGSfxCtrl& handle, zk_float32 timeLeft, zk_float32 duration, const void* owner,
                  zk_uint8 flags);
    void Update(zk_float32 dt);
    void DestroyAll();
    // An entry has the owner.
    bool HasOwner(const void* owner) const;
    zk_int32 GetCount() const;
    const Entry* GetHead() const { return m_head; }

    // The alpha of fraction f: the nearest integer to clamp(f, 0, 1) x 255.
    static zk_uint32 AlphaOf(zk_float32 f);

private:
    void Step(Entry* entry, zk_float32 dt);

    SfxSystem* m_system;
    Entry* m_head = nullptr;
};
