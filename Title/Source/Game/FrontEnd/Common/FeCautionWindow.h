// The caution window: a notice with a text and one confirm button. It opens at a layer the
// front-end manager gives, ignores a confirmation in the frame it opened, plays 108 on the
// confirmation and then finishes; while open it holds menu-state category 3.
//
// Contract: owned by the common operator, reused for every notice; main thread only; O(1) per
// update. Without a layout it finishes on its next update.
#pragma once

#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/MenuStateCategoryHolder.h"

class FeManager;

class FeCautionWindow : public FeSceneBase {
public:
    enum State : zk_int32 { kIdle = 0, kWaiting = 1, kConfirmed = 2, kFinished = 3 };
    static constexpr zk_uint32 kMessageText = 80020000;
    static constexpr zk_uint32 kButtonText = 80020001;
    static constexpr zk_uint32 kLabelDecided = 108;
    static constexpr zk_uint32 kLabelClosedByCode = 133;
    static constexpr zk_uint32 kLabelHeld = 101;
    static constexpr zk_int32 kMenuStateCategory = 3;
    static constexpr zk_int32 kDecideSound = 2;
    static constexpr zk_int32 kReturnPhase = 4;

    // manager null: the game's.
    explicit FeCautionWindow(FeManager* manager = nullptr) : m_manager(manager) {}
    ~FeCautionWindow() override;

    // The texts are borrowed: they must live while the window shows them.
    void Open(const zk_wchar* message, const zk_wchar* buttonText);
    void CloseWindow();
    void Close() override;
    void Update(zk_float32 dt) override;

    zk_int32 GetState() const { return m_state; }
    zk_int32 GetFramesOpen() const { return m_framesOpen; }
    bool HoldsMenuState() const { return m_category.Holds(); }

private:
    void Release();

    FeManager* m_manager;
    zk_int32 m_framesOpen = 0;
    zk_int32 m_state = kIdle;
    MenuStateCategoryHolder m_category;
};
