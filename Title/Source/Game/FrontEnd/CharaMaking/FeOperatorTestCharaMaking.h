// The operator of character making: loads the layout binder "menu:/09.febnd.dcx", makes the scene
// once it is ready, opens the top page (mode 0) or only the name entry (mode 1), steps the scene
// and unloads everything once the page has closed. Busy from its start until it is running; a
// binder that never loads keeps it starting (and busy).
//
// Contract: made by the front-end manager in the character-making slot; main thread only. O(scene)
// per frame.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingGamePlayerSink.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"

class FeLayoutBndHandle;
class FeSceneTestCharaMaking;
class FeManager;

// How the operator gets its binder and scene: the game's resources by default; a test stands its
// own in.
class FeCharaMakingBinderSource {
public:
    virtual ~FeCharaMakingBinderSource() = default;
    // Asks for the binder at the path; false when the request cannot be made.
    virtual bool Request(const char16_t* path) = 0;
    // 2 once loaded.
    virtual zk_int32 GetState() const = 0;
    // The binder's first layout item, null while it has none.
    virtual const class FeLayoutFile* GetFirstLayout() const = 0;
    virtual void Release() = 0;
};

class FeOperatorTestCharaMaking : public FeOperatorCharaMakingBase {
public:
    static constexpr zk_int32 kStateIdle = 0;
    static constexpr zk_int32 kStateStarting = 1;
    static constexpr zk_int32 kStateRunning = 2;
    static constexpr zk_int32 kScenePriority = 15;

    // source: borrowed; none: the game's resources ("menu:" binders through the front end).
    FeOperatorTestCharaMaking(ZKKR::ZKAllocator* allocator, FeManager* manager,
                              FeCharaMakingBinderSource* source = nullptr);
    ~FeOperatorTestCharaMaking() override;

    void Unload() override;
    void Update(zk_float32 dt) override;
    // Busy while it waits for its binder. An idle operator (never started, or its page closed)
    // is not: it would hold every talk and the title's end until another menu replaced it.
    bool IsBusy() const override { return m_state == kStateStarting; }
    // The manager's opening: Start, then the mode.
    void Open(zk_uint8 variant) override;
    void Close() override { Stop(); }
    bool IsOpen() const override { return m_state != kStateIdle; }

    void Start();
    void LoadLayout();
    bool IsActive() const;
    void Stop();

    zk_uint8 GetMode() const { return m_mode; }
    void SetMode(zk_uint8 mode) { m_mode = mode; }
    zk_int32 GetState() const { return m_state; }
    FeSceneTestCharaMaking* GetScene() const { return m_scene; }
    // Where the scenes' command list hands the character (the game's by default).
    void SetPlayerSink(FeCharaMakingPlayerSink* sink) { m_sink = sink != nullptr ? sink : &m_gameSink; }

private:
    ZKKR::ZKAllocator* m_allocator;
    FeManager* m_manager;
    FeCharaMakingBinderSource* m_source;
    FeCharaMakingBinderSource* m_ownSource = nullptr;
    FeSceneTestCharaMaking* m_scene = nullptr;
    FeCharaMakingGamePlayerSink m_gameSink;
    FeCharaMakingPlayerSink* m_sink = &m_gameSink;
    zk_uint8 m_mode = 0;
    zk_int32 m_state = kStateIdle;
};
