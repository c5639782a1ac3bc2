// What the HP gauges of bosses, enemies and co-operating players read of the game, and the rules
// they share: the gauge settings (damage-number time and the delayed bar's speeds and delays), the
// projection of a world point onto the screen, and the delayed damage bar of the enemy and co-op
// bars, which stays where the health was, waits, then slides to the new value.
//
// FeHpGaugeWorld's defaults answer "nothing there": no characters, no lock-on target, no session,
// no projection, the default settings and an unsuppressed HUD, so a gauge over the default world
// shows nothing and tests script what they need. Main thread only; every operation is O(1) except
// where it says otherwise.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix44;
class FeLayoutSceneLinked;

struct FeHpGaugeVec3 {
    zk_float32 x = 0.0f;
    zk_float32 y = 0.0f;
    zk_float32 z = 0.0f;
};

struct FeHpGaugeScreenPoint {
    zk_float32 x = 0.0f;
    zk_float32 y = 0.0f;
};

// The settings of the three gauges: the damage-number time (seconds) and the delayed bars' rules.
struct FeHpGaugeSettings {
    // The bytes of an "FeHpStSetting" row the gauges read (the last float at 32).
    static constexpr zk_size_t kHpStRowSize = 36;
    // The time-setting row of the damage-number time.
    static constexpr zk_int32 kDamageTimeRow = 6;

    zk_float32 damageNumberSeconds = 5.0f;
    // Boss: fraction of the bar per 1/30 s, the smallest gap that starts a delay, the delay in
    // 1/30 s frames.
    zk_float32 bossSpeed = 0.01f;
    zk_float32 bossThreshold = 0.05f;
    zk_float32 bossDelayFrames = 4.0f;
    // Enemy and co-op: slide factor, snap threshold, delay in frames.
    zk_float32 slideFactor = 0.05f;
    zk_float32 snapThreshold = 0.01f;
    zk_float32 delayFrames = 5.0f;

    // The settings from a time-setting row 6 (its float at 0; null: the default) and an
    // "FeHpStSetting" row 1 of rowBytes bytes (null or shorter than kHpStRowSize: the defaults of
    // its fields), read little-endian field by field.
    static FeHpGaugeSettings FromRows(const void* timeRow, const void* hpStRow, zk_size_t rowBytes);
};

// A character as the gauges see it (the values the game keeps of it).
struct FeHpGaugeCharacter {
    // The 21-bit handle number (0: none).
    zk_uint32 handle = 0;
    zk_int32 hp = 0;
    zk_int32 maxHp = 0;
    // The current maximum (the co-op bar's scale).
    zk_int32 currentMaxHp = 0;
    FeHpGaugeVec3 position;
    bool hasLockPosition = false;
    FeHpGaugeVec3 lockPosition;
    bool isLocalPlayer = false;
    // The fifth column of the character's ChrType row (the enemy bar wants 1); -1 without a row.
    zk_int32 chrTypeGaugeColumn = -1;
    // The special-state flags (bit 0x10: no enemy HP bar).
    zk_uint32 specialStateFlags = 0;
    // Draw flag 5: visible to the camera.
    bool visible = false;
    // The enemy generator entry carries flag 8 (its HP bar is not shown).
    bool generatorHidesBar = false;
    // The character belongs to a remote player of the session, and that entry's display flag.
    bool isRemotePlayer = false;
    bool remoteDisplayFlag = false;

    // The lock position when there is one, else the position; raised by 0.8.
    FeHpGaugeVec3 GetGaugePoint() const;
};

// A remote player of the session as its player-table entry gives it.
struct FeHpGaugeRemotePlayer {
    static constexpr zk_uint32 kNameCapacity = 32;  // 31 characters and the terminator

    zk_int16 sessionId = 0x7FFF;
    zk_int32 id = -1;
    // The entry's player name (need not be terminated within kNameCapacity).
    zk_wchar name[kNameCapacity] = {};
    // The remote player's character; hasTypeData false when it has no type data.
    bool hasCharacter = false;
    bool hasTypeData = false;
    FeHpGaugeCharacter character;
    // The attribute table gives a friendly kind (1 or 3) for the local player's remapped ChrType
    // against the character's.
    bool friendlyKind = false;
    // The character is the local player's current target.
    bool isLocalTarget = false;
    // The entry's group value (1-3), indicator flag and the two values behind the indicator.
    zk_int32 group = 0;
    bool indicator = false;
    zk_float32 indicatorValues[2] = {0.0f, 0.0f};

    bool HasId() const { return !(sessionId == 0x7FFF && id == -1); }
};

class FeHpGaugeWorld {
public:
    virtual ~FeHpGaugeWorld() = default;

    // The front-end manager's IsHudSuppressed with the HUD scenes' conditions.
    virtual bool IsHudSuppressed() const { return false; }
    virtual FeHpGaugeSettings GetSettings() const { return FeHpGaugeSettings(); }
    // The message text of category "talk/charaname"; null: the empty text.
    virtual const zk_wchar* GetCharaName(zk_int32 nameId) const {
        (void)nameId;
        return nullptr;
    }
    // The back buffer's height (placements scale by height / 720).
    virtual zk_float32 GetScreenHeight() const { return 720.0f; }
    // The point projected through the current camera onto the back buffer; false behind the
    // camera (or without one).
    virtual bool Project(const FeHpGaugeVec3& point, FeHpGaugeScreenPoint& screen) const {
        (void)point;
        (void)screen;
        return false;
    }

    // The live target the lock-on site holds; false without one.
    virtual bool GetLockOnTarget(FeHpGaugeCharacter& target) const {
        (void)target;
        return false;
    }
    // The world's characters that derive from the character control, in list order.
    virtual zk_uint32 GetCharacterCount() const { return 0; }
    virtual bool GetCharacter(zk_uint32 index, FeHpGaugeCharacter& character) const {
        (void)index;
        (void)character;
        return false;
    }

    // A multiplayer session exists, and its remote players (in table order).
    virtual bool HasMultiplayerSession() const { return false; }
    virtual zk_uint32 GetRemotePlayerCount() const { return 0; }
    virtual bool GetRemotePlayer(zk_uint32 index, FeHpGaugeRemotePlayer& player) const {
        (void)index;
        (void)player;
        return false;
    }
    // The word filter's form of a text other players wrote, written into out (capacity
    // characters, always terminated); by default the text unchanged.
    virtual void FilterText(const zk_wchar* text, zk_wchar* out, zk_uint32 capacity) const;
};

namespace FeHpGauge {

// The paused-frame bound: a step shorter than this snaps the boss's delayed bar.
inline constexpr zk_float32 kPausedStep = 1.1920929e-7f;

// current / maximum clamped to 0..1; 0 when the maximum is 0 or below (no division).
zk_float32 Ratio(zk_int32 current, zk_int32 maximum);

// The point (x, y, z, 1) times the row-vector view-projection matrix, onto a width x height
// screen (y downwards); false when the clip w is 0 or below (behind the camera).
bool ProjectToScreen(const Matrix44& viewProjection, const FeHpGaugeVec3& point, zk_float32 width,
                     zk_float32 height, FeHpGaugeScreenPoint& screen);

// The delayed bar of an enemy or co-op display slot: its frame (bar frames grow as health
// falls), the delay timer in frames, the running damage sequence and its slide step.
struct DelayedBar {
    zk_float32 frame = 1.0f;
    zk_float32 delayTimer = 0.0f;
    zk_int32 accumulatedDamage = 0;
    zk_int32 hpAtStart = 0;
    zk_float32 startFrame = 1.0f;
    zk_float32 step = 0.0f;
};

// One step of the enemy bar's rule toward the bar frame d; answers true when the accumulated
// damage grew this step.
bool StepEnemyBar(DelayedBar& bar, zk_float32 d, zk_float32 frames, bool hpFell, zk_int32 previousHp,
                  zk_int32 currentHp, const FeHpGaugeSettings& settings);
// The co-op bar's form (frames 1-11): both snap tests on a tenth of the gap, nothing more on the
// frame that starts a sequence, a ten times larger recomputed step and no damage number.
void StepCoopBar(DelayedBar& bar, zk_float32 d, zk_float32 frames, bool hpFell, zk_int32 previousHp,
                 zk_int32 currentHp, const FeHpGaugeSettings& settings);

// A bar's layout copy: rest (started, held at 101), open (102 unless at 102 or 103), close (104
// unless at rest or at 104), and its draw-suppression count one step toward target. Null: nothing.
void RestCopy(FeLayoutSceneLinked* copy);
void OpenCopy(FeLayoutSceneLinked* copy);
void CloseCopy(FeLayoutSceneLinked* copy);
void StepHideToward(FeLayoutSceneLinked* copy, zk_int32 target);
// The scene root of a layout hidden or shown (the HUD's suppression).
void SetRootHidden(FeLayoutSceneLinked* scene, bool hidden);

}  // namespace FeHpGauge
