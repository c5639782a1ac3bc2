// An AI's special-attack record: rolls against probabilities from the AI manager's shared logic
// rows (picked by the AI's logic row and level) decide whether the AI wants one of its two special
// attacks, which attack choice it offers its script and whether an attack may start now. The
// thresholds are redrawn from the game's generator every 4.5-5.5 s; a started attack opens a 10 s
// cooldown. Owned by its AI and stepped by it each frame; a few row reads per call. Main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ChrAi;
class CharacterCtrl;

class ChrAiAttackRecord {
public:
    // What the choice readers answer without character or logic row, and the range readers.
    static constexpr zk_int32 kNoChoice = 11;
    static constexpr zk_float32 kDefaultRange = 2.0f;
    static constexpr zk_float32 kCooldownSeconds = 10.0f;
    // The special effect under which a step-counted attack waits.
    static constexpr zk_int32 kHoldEffectId = 60531010;
    // The shared-row bases of rolls 1-4 (row id = level + index x 10 + base).
    static constexpr zk_int32 kRollBases[4] = {4000, 5000, 6000, 7000};
    // The logic row's fields.
    static constexpr zk_size_t kRowIndex1 = 61;
    static constexpr zk_size_t kRowChoice1 = 62;
    static constexpr zk_size_t kRowIndex2 = 63;
    static constexpr zk_size_t kRowChoice2 = 64;
    static constexpr zk_size_t kRowIndex3 = 65;
    static constexpr zk_size_t kRowSecondChoice = 66;
    static constexpr zk_size_t kRowRange1 = 68;
    static constexpr zk_size_t kRowRange2 = 72;
    static constexpr zk_size_t kRowSecondRange = 76;
    static constexpr zk_size_t kRowGroup = 92;
    static constexpr zk_size_t kRowFurtherChoice = 93;
    static constexpr zk_size_t kRowAttackLimit = 94;
    // The NpcPlayerStatusParam fields whose -1 switches the status options off.
    static constexpr zk_size_t kStatusOption1At = 28;
    static constexpr zk_size_t kStatusOption2At = 32;

    explicit ChrAiAttackRecord(ChrAi* ai) : m_ai(ai) {}

    // The four probabilities from the shared rows; nothing without character or logic row.
    void Roll();
    // Roll, then the status options from the character's NpcPlayerStatusParam row (both kept
    // when the row is missing). True.
    bool Setup();
    // The AI's per-frame step (dt seconds).
    void Update(zk_float32 dt);
    // An attack starts: the cooldown opens and the AI's attack count is remembered.
    void Start();
    bool CanStartAttack() const;
    // 0, 1 or -1: the choice a player AI's action 62 selects.
    zk_int32 PendingChoice() const;

    // ---- The script's readers
    // Whether one of the two special attacks is wanted.
    bool IsActive() const { return m_want1 != 0 || m_want2 != 0; }
    zk_int32 GetAttackChoice() const;
    zk_float32 GetAttackChoiceRange() const;
    bool IsAttackRollPassed() const { return m_roll3 >= m_threshold3; }
    zk_int32 GetSecondAttackChoice() const;
    zk_float32 GetSecondAttackRange() const;
    zk_int32 GetFurtherChoice() const;

    // ---- State, for the AI and its tests
    zk_uint8 GetWant(zk_int32 which) const { return which == 1 ? m_want1 : which == 2 ? m_want2 : 0; }
    // Roll and threshold n (1-4); 0 for another n.
    zk_uint8 GetRoll(zk_int32 n) const;
    zk_uint8 GetThreshold(zk_int32 n) const;
    zk_float32 GetRerollTimer() const { return m_rerollTimer; }
    zk_float32 GetCooldown() const { return m_cooldown; }
    bool IsStarted() const { return m_active; }
    bool GetStatusOption(zk_int32 which) const {
        return which == 1 ? m_statusOption1 : which == 2 && m_statusOption2;
    }

private:
    // The logic row, or null without AI, character or row.
    const zk_uint8* Row() const;
    CharacterCtrl* Character() const;

    ChrAi* m_ai = nullptr;
    zk_float32 m_rerollTimer = 0.0f;
    zk_uint8 m_want1 = 0;
    zk_uint8 m_roll1 = 0;
    zk_uint8 m_threshold1 = 0;
    zk_uint8 m_want2 = 0;
    zk_uint8 m_roll2 = 0;
    zk_uint8 m_threshold2 = 0;
    zk_uint8 m_choice = kNoChoice;
    zk_uint8 m_roll3 = 0;
    zk_uint8 m_threshold3 = 0;
    zk_float32 m_cooldown = 0.0f;
    zk_uint8 m_roll4 = 0;
    zk_uint8 m_threshold4 = 0;
    zk_int32 m_count = 0;
    bool m_active = false;
    bool m_statusOption1 = true;
    bool m_statusOption2 = false;
};
