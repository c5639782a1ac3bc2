// The HUD's lock-on site (HUD slot 8): the marker over the character the local player is locked
// on to. It appears (102) when a lock begins, leaves (104) in the frame the lock is lost, follows
// the target's lock-on point on screen while it is not resting, and shows whether the target can
// be hit (its inner mark leaves while the target's state has bit 0x40). It hides with the HUD and
// while the player aims.
//
// Contract: main thread only; one update costs a handful of element finds and one projection.
// What it reads of the game goes through its Game (borrowed; none: no player, no target).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeManager;

class FeSceneLockOnSite : public FrontendEx::FexScene {
public:
    static constexpr zk_uint32 kSite = 1110001;
    static constexpr zk_uint32 kMark = 1110000;
    static constexpr zk_uint8 kStateUnhittable = 0x40;
    // The mark's labels while the target can be hit.
    static constexpr zk_uint32 kMarkLabels[3] = {105, 106, 129};
    // The site's placement in the layout: offset by (-573, -200) and scaled about the point 140
    // units right of it.
    static constexpr zk_float32 kOffsetX = -573.0f;
    static constexpr zk_float32 kOffsetY = -200.0f;
    static constexpr zk_float32 kPivotX = 140.0f;
    static constexpr zk_float32 kDesignHeight = 720.0f;

    // The lock-on target as the player's target control reports it.
    struct Target {
        zk_uint32 handle = 0;
        zk_float32 point[3] = {0.0f, 0.0f, 0.0f};  // the lock-on point in the world
        zk_int32 hp = 0;
        zk_int32 maxHp = 0;
        zk_uint8 state = 0;
    };

    // What the site reads of the game; the defaults answer a world without a local player.
    class Game {
    public:
        virtual ~Game() = default;
        virtual bool HasLocalPlayer() const { return false; }
        // The aim kind of the player's front-end query (0: not aiming).
        virtual zk_int32 GetAimKind() const { return 0; }
        // False while the player's target control reports no target.
        virtual bool GetLockOnTarget(Target& target) const {
            (void)target;
            return false;
        }
        // Whether a target handle still names a target.
        virtual bool ResolvesTarget(zk_uint32 handle) const {
            (void)handle;
            return false;
        }
        // The world point on a screen of the size given through the game camera's view; false when
        // it does not project (behind the camera, no camera).
        virtual bool Project(const zk_float32 (&point)[3], zk_float32 width, zk_float32 height, zk_float32& x,
                             zk_float32& y) const {
            (void)point;
            (void)width;
            (void)height;
            x = y = 0.0f;
            return false;
        }
        virtual zk_float32 GetScreenWidth() const { return 1280.0f; }
        virtual zk_float32 GetScreenHeight() const { return 720.0f; }
    };

    // manager: whose HUD suppression hides the site (null: the game's, found on use).
    explicit FeSceneLockOnSite(const Game* game = nullptr, FeManager* manager = nullptr)
        : m_game(game), m_manager(manager) {}
    void SetGame(const Game* game) { m_game = game; }

    // Set-up: the site rests and the stored point is cleared.
    void Close() override;
    void Update(zk_float32 dt) override;
    // The HUD's reset: the site rests.
    void Reset();

    zk_uint32 GetTrackedTarget() const { return m_trackedTarget; }
    zk_int32 GetTargetHp() const { return m_targetHp; }
    zk_float32 GetTargetHpRatio() const { return m_targetHpRatio; }
    const zk_float32 (&GetLockOnPoint() const)[3] { return m_point; }

    // The site's transform for a point projected at (x, y) on a screen of the height given: a
    // scale by s = height / 720 and the translation (x - 573 + 140 (1 - s), y - 200), as the
    // six values m00, m11, tx, ty (m01 = m10 = 0).
    static void Placement(zk_float32 x, zk_float32 y, zk_float32 screenHeight, zk_float32 (&out)[4]);

private:
    void UpdateMark(zk_uint8 state);
    void Follow();

    const Game* m_game;
    FeManager* m_manager;
    zk_float32 m_point[3] = {0.0f, 0.0f, 0.0f};
    zk_int32 m_targetHp = 0;
    zk_float32 m_targetHpRatio = 0.0f;
    zk_uint32 m_targetWords[2] = {0, 0};
    zk_uint32 m_trackedTarget = 0;
};
