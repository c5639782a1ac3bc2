// The local player's bad-status gauges (HUD slot 19): up to three, each the build-up of a
// resistance towards a bad state or, once the state has taken hold, the time it has left. Six
// rows in priority order pair a build-up slot of the player's status with a special-state kind;
// the first rows win when more would show. A build-up shows above 0.02 of its maximum, an active
// state always; nothing shows while the HUD is suppressed.
//
// Contract: main thread only; a frame is O(rows + gauge components). The player (null: none, so no
// gauge) and the manager (null: the game's, found on use) are borrowed.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeManager;

class FeSceneToleranceGuage : public FrontendEx::FexScene {
public:
    // What the gauges read of the local player.
    class Player {
    public:
        virtual ~Player() = default;
        // The remaining fraction (time left / total) of the active state of the kind; 0 without one.
        virtual zk_float32 GetActiveStateFraction(zk_int32 kind) const = 0;
        // The build-up of the status slot and its maximum; false without a player.
        virtual bool GetBuildUp(zk_int32 slot, zk_float32& value, zk_float32& maximum) const = 0;
    };

    struct Row {
        zk_int32 slot;  // -1: no build-up, the row is skipped
        zk_int32 kind;
    };
    static constexpr zk_int32 kRowCount = 6;
    static constexpr Row kRows[kRowCount] = {{6, 10}, {3, 3}, {-1, 2}, {5, 8}, {0, 0}, {1, 1}};
    static constexpr zk_int32 kMaxGauges = 3;
    static constexpr zk_float32 kMinimumFraction = 1.1920929e-7f;
    static constexpr zk_float32 kBuildUpThreshold = 0.02f;
    static constexpr zk_uint32 kFirstGauge = 99992544;
    static constexpr zk_uint32 kBarHolder = 1060005;
    static constexpr zk_uint32 kIconHolder = 1060009;
    static constexpr zk_uint32 kBuildUpBar = 1060002;
    static constexpr zk_uint32 kActiveBar = 1060004;
    static constexpr zk_uint32 kFirstIcon = 99992544;

    enum Mode : zk_int32 { kBuildUp = 0, kActive = 1 };
    struct Entry {
        zk_int32 mode = kBuildUp;
        zk_float32 value = 0.0f;
        zk_uint8 row = 0;
    };

    explicit FeSceneToleranceGuage(const Player* player = nullptr, FeManager* manager = nullptr)
        : m_player(player), m_manager(manager) {}

    // Set-up: every gauge component hides.
    void Close() override;
    void Update(zk_float32 dt) override;

    // The bar frame of a value (11 empty, 1 full).
    static zk_float32 BarFrame(zk_float32 value) { return 10.0f - 10.0f * value + 1.0f; }

    zk_int32 GetEntryCount() const { return m_count; }
    const Entry& GetEntry(zk_int32 index) const { return m_entries[index]; }

private:
    void Collect();
    void Display();

    const Player* m_player;
    FeManager* m_manager;
    Entry m_entries[kMaxGauges];
    zk_int32 m_count = 0;
};
