// The menu pointer: menus ask for one of four pointer looks every frame; the scene shows that one
// at the pointer's position, the first look when the front end is busy without a request, and
// nothing otherwise. Whether the system pointer shows goes to the system hook.
//
// Contract: owned by the common operator; main thread only; O(4) per update. The requested look
// is one for the process and goes back to none after every update.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeManager;

class FeSceneCommonCursor : public FrontendEx::FexScene {
public:
    static constexpr zk_int32 kNone = -1;
    static constexpr zk_int32 kKinds = 4;
    static constexpr zk_uint32 kFirstLook = 99992544;
    // The input state's flag that asks for the pointer.
    static constexpr zk_uint64 kPointerWanted = 0x20000ull;

    // What the scene asks of the system pointer (nothing by default).
    class SystemPointer {
    public:
        virtual ~SystemPointer() = default;
        virtual void SetShown(bool shown) { (void)shown; }
    };

    explicit FeSceneCommonCursor(FeManager* manager = nullptr, SystemPointer* system = nullptr)
        : m_manager(manager), m_system(system) {}
    ~FeSceneCommonCursor() override;

    // A menu's request for this frame (0-3).
    static void Request(zk_int32 kind);
    static zk_int32 GetRequested();

    void Update(zk_float32 dt) override;
    void Close() override;

    zk_int32 GetShownKind() const { return m_kind; }
    bool IsNeeded() const;

private:
    void Refresh();
    FeManager* Manager() const;

    FeManager* m_manager;
    SystemPointer* m_system;
    zk_int32 m_kind = kNone;
};
