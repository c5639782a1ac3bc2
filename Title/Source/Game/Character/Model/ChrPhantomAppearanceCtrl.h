// The appearance a character drawn as a network phantom shows: each frame it picks the preset id
// (a special effect's, else an event's, else the character's own; some own ids by the distance to
// the reference point of online play), fades between presets over two seconds, hands the tint and
// the preset kind to the model and blends the assembly and its hands' weapon models. Each hand's
// weapon model also blends towards the guard category a special effect gives that hand, after a
// delay, and back when it goes.
//
// Embedded in its character, bound in its initialisation and stepped by its per-frame update.
// Plain data, no allocation; Update is O(1). A missing assembly, model or special-effect control
// skips its part of the step. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class ChrPhantomAppearanceCtrl {
public:
    static constexpr zk_float32 kFadeTime = 2.0f;
    // The distances of the variants without a ChrNetworkPhantomParam row.
    static constexpr zk_float32 kDefaultNearDistance = 10.0f;
    static constexpr zk_float32 kDefaultFarDistance = 20.0f;
    static constexpr zk_int32 kSideLeft = 0;
    static constexpr zk_int32 kSideRight = 1;

    // How one hand's weapon model follows the guard category of its side.
    struct HandBlend {
        zk_float32 progress = 0.0f;
        // The second id last handed to the hand's weapon model.
        zk_int32 lastId = 0;
        zk_float32 delay = 0.75f;
        zk_float32 inTime = 1.0f;
        zk_float32 outTime = 1.0f;
        zk_int32 category = 0;
        bool dirty = false;
    };

    void Bind(CharacterCtrl* character) { m_character = character; }
    // The character's own id: its state record's appearance id when above 0, else the second one.
    zk_int32 GetDefaultId() const;
    void Update(zk_float32 frameTime);
    // Shows the id: forced as it is, else through its distance variant; a change fades.
    void Apply(zk_int32 id, bool force);
    // The variant of the id for the character's distance to the reference point of online play;
    // changed tells whether it differs from the id.
    zk_int32 SelectVariant(zk_int32 id, zk_int32 mode, bool* changed) const;
    void StepHandBlend(HandBlend& blend, zk_int32 side, zk_float32 frameTime, zk_int32 shownId);

    // The renderer's preset kind of a preset's kind byte: 1..4 give 2..5, others 255.
    static zk_uint8 ToPresetKind(zk_uint8 kind);

    CharacterCtrl* GetCharacter() const { return m_character; }
    zk_int32 GetEventId() const { return m_eventId; }
    zk_int32 GetEffectId() const { return m_effectId; }
    zk_int32 GetCurrentId() const { return m_currentId; }
    zk_int32 GetPreviousId() const { return m_previousId; }
    zk_float32 GetFade() const { return m_fade; }
    bool IsFading() const { return m_fading; }
    bool IsForced() const { return m_forced; }
    const HandBlend& GetHandBlend(zk_int32 side) const { return side == kSideRight ? m_right : m_left; }

private:
    CharacterCtrl* m_character = nullptr;
    zk_int32 m_eventId = 0;
    zk_int32 m_effectId = 0;
    zk_int32 m_currentId = 0;
    zk_int32 m_previousId = 0;
    zk_float32 m_fade = 0.0f;
    bool m_fading = false;
    bool m_forced = false;
    HandBlend m_right;
    HandBlend m_left;
};
