// The plain pages of character making: the left list (a vertical list with a frame), the large
// slot page (a horizontal list without behaviour of its own) and the detail tab record. Main
// thread only; O(1) per hook.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"

class FeCharaMakingWarehouse;
namespace FrontendEx {
class FexLayoutSceneProxy;
}

class FeGroupCharaMakingLeftList : public FrontendEx::FexGroupList<FeGroupListUD> {
public:
    static constexpr zk_uint32 kFramePart = 99992546;

    FeGroupCharaMakingLeftList(FeCharaMakingWarehouse* warehouse, FrontendEx::FexLayoutSceneProxy* layout)
        : m_warehouse(warehouse), m_layout(layout) {}
    void OnOpen() override;
    void OnClose() override;
    void OnCancel() override { Close(); }
    FeCharaMakingWarehouse* GetWarehouse() const { return m_warehouse; }

private:
    FeCharaMakingWarehouse* m_warehouse;
    FrontendEx::FexLayoutSceneProxy* m_layout;
};

class FeGroupCharaMakingLargeSlot : public FrontendEx::FexGroupList<FeGroupListLR> {
public:
    FeGroupCharaMakingLargeSlot(FeCharaMakingWarehouse* warehouse, FrontendEx::FexLayoutSceneProxy* layout)
        : m_warehouse(warehouse), m_layout(layout) {}
    FeCharaMakingWarehouse* GetWarehouse() const { return m_warehouse; }
    FrontendEx::FexLayoutSceneProxy* GetLayout() const { return m_layout; }

private:
    FeCharaMakingWarehouse* m_warehouse;
    FrontendEx::FexLayoutSceneProxy* m_layout;
};

// A record of the warehouse and its layout holder, nothing more.
class FeGroupCharaMakingDetailTab {
public:
    FeGroupCharaMakingDetailTab(FeCharaMakingWarehouse* warehouse, FrontendEx::FexLayoutSceneProxy* layout)
        : m_warehouse(warehouse), m_layout(layout) {}
    virtual ~FeGroupCharaMakingDetailTab() = default;
    FeCharaMakingWarehouse* GetWarehouse() const { return m_warehouse; }
    FrontendEx::FexLayoutSceneProxy* GetLayout() const { return m_layout; }

private:
    FeCharaMakingWarehouse* m_warehouse;
    FrontendEx::FexLayoutSceneProxy* m_layout;
};
