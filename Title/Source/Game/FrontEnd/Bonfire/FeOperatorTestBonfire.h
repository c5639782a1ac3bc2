// The operator of the bonfire menu: opened with the bonfire rested at, it loads the bonfire
// layout binder ("menu:/03.febnd.dcx"), makes the scene once the binder gives its layout, starts
// the command menu on it and unloads everything once the menu has ended. States: 0 idle, 1
// opening, 2 running. A scene the heap refuses is tried again on the next update; a binder that
// never loads keeps it opening.
//
// Contract: made by the front-end manager in the bonfire slot; main thread only. O(scene) per
// frame.
#pragma once

#include "Title/Source/Game/FrontEnd/FeOperators.h"

class FeLayoutFile;
class FeManager;
class FeSceneTestBonfire;

// How the operator gets its binder: the game's resources by default; a test stands its own in.
class FeBonfireBinderSource {
public:
    virtual ~FeBonfireBinderSource() = default;
    // Asks for the binder; false when the request cannot be made.
    virtual bool Request() = 0;
    virtual bool IsLoaded() const = 0;
    // The binder's first layout item, null while it has none.
    virtual const FeLayoutFile* GetFirstLayout() const = 0;
    virtual void Release() = 0;
};

class FeOperatorTestBonfire : public FeOperatorTestBonfireBase {
public:
    static constexpr zk_int32 kStateIdle = 0;
    static constexpr zk_int32 kStateOpening = 1;
    static constexpr zk_int32 kStateRunning = 2;
    static constexpr zk_int32 kBinderNumber = 3;
    static constexpr zk_int32 kScenePriority = 15;

    // allocator: where the scene is made (the front end's heap). source: borrowed; none: the
    // game's resources.
    FeOperatorTestBonfire(ZKKR::ZKAllocator* allocator, FeManager* manager, FeBonfireBinderSource* source = nullptr);
    ~FeOperatorTestBonfire() override;

    // Ignored unless idle.
    void Open(zk_int32 bonfireId) override;
    // Tears the menu down from any state.
    void Close() override;
    // Opening, or the scene busy.
    bool IsOpen() const override;
    void Update(zk_float32 dt) override;
    void Unload() override;
    // Busy while it waits for its binder. An idle operator is not: the manager counts every busy
    // operator, and an idle menu would hold every talk and save up until another replaced it.
    bool IsBusy() const override { return m_state == kStateOpening; }

    // The start step of an opening operator: the binder's load, then the scene, then the menu.
    void StartStep();

    zk_int32 GetState() const { return m_state; }
    zk_int32 GetBonfireId() const { return m_bonfireId; }
    FeSceneTestBonfire* GetScene() const { return m_scene; }

private:
    ZKKR::ZKAllocator* m_allocator;
    FeManager* m_manager;
    FeBonfireBinderSource* m_source;
    FeBonfireBinderSource* m_ownSource = nullptr;
    FeSceneTestBonfire* m_scene = nullptr;
    zk_int32 m_state = kStateIdle;
    zk_int32 m_bonfireId = 0;
    bool m_requested = false;
};
