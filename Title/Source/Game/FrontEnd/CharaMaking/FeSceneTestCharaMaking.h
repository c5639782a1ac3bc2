// The scene of character making: a toolkit scene that owns the warehouse (and so every page, the
// command list and the preview set) and opens either the top page or the name entry alone on its
// menu window. It is busy while its window holds the page's job or the top page is active.
//
// Contract: main thread only; made and destroyed by the character-making operator. O(window) per
// frame.
#pragma once

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"
#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeSceneTestCharaMaking : public FrontendEx::FexScene {
public:
    explicit FeSceneTestCharaMaking(ZKKR::ZKAllocator* allocator, FeManager* manager = nullptr);
    ~FeSceneTestCharaMaking() override;

    // Base close, then the pages' layout holder closes.
    void Close() override;
    void OnDetach(ZKKR::ZKAllocator* allocator) override;
    void Update(zk_float32 dt) override;

    void OpenTopPage();
    void OpenNameEntry();
    bool IsBusy() const;

    FeCharaMakingWarehouse& GetWarehouse() { return m_warehouse; }

private:
    FeCharaMakingWarehouse m_warehouse;
    FeCharaMakingGroupBlock* m_block;
};
