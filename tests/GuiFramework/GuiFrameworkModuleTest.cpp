// The debug GUI's registration: class names and bases, the reflected handlers, the signals, and
// the runtime classes' destruction of instances.
#include <gtest/gtest.h>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "GuiFramework/GUIButton.h"
#include "GuiFramework/GUICheckBox.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIInvoker0.h"
#include "GuiFramework/GUIPopupMenu.h"
#include "GuiFramework/GUIPopupMenuItem.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITextureBase.h"
#include "GuiFramework/GUITimer.h"
#include "GuiFramework/GUIPropertyLabel.h"
#include "GuiFramework/GUIScrollBarUtil.h"
#include "GuiFramework/GUISlider.h"
#include "GuiFramework/GUIWindowManager.h"

namespace {

using namespace GuiFramework;

class GuiFrameworkModuleTest : public ::testing::Test {
protected:
    ZKTest::GuiTestHeap heap;
};

TEST_F(GuiFrameworkModuleTest, ClassesAreNamedAndLinkedToTheirBases) {
    struct Row {
        const char* name;
        const char* base;
    };
    const Row rows[] = {{"GUIObject", nullptr},          {"GUIMsgReceiver", "GUIObject"},
                        {"GUICallbackObjectBase", "GUIMsgReceiver"}, {"GUITimer", "GUIMsgReceiver"},
                        {"GUITextureBase", "GUIObject"}, {"GUIFont", "GUIObject"},
                        {"GUIWindowBase", "GUIMsgReceiver"}, {"GUIPropertyLabel", "GUIWindowBase"},
                        {"GUISlider", "GUIWindowBase"}, {"GUIScrollBarUtil", "GUIMsgReceiver"},
                        {"GUIButtonBase", "GUIWindowBase"}, {"GUIButton", "GUIButtonBase"},
                        {"GUICheckBox", "GUIButtonBase"}, {"GUIPopupMenuNode", "GUIMsgReceiver"},
                        {"GUIPopupMenuString", "GUIMsgReceiver"}, {"GUIPopupMenuSeparator", "GUIMsgReceiver"},
                        {"GUIPopupMenu", "GUIWidget"}};
    for (const Row& row : rows) {
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(row.name);
        ASSERT_NE(cls, nullptr) << row.name;
        ZKRF::ZKRuntimeClass* base = cls->GetBaseClass();
        if (row.base == nullptr)
            EXPECT_EQ(base, nullptr) << row.name;
        else
            EXPECT_STREQ(base != nullptr ? base->GetName() : "", row.base) << row.name;
        EXPECT_EQ(cls->FindConstructorSet(), nullptr) << row.name << " builds nothing";
    }
    EXPECT_NE(ZKRF::GetRuntimeClassOf<GUITimer>()->FindMethod("OnUpdate"), nullptr);
    EXPECT_NE(ZKRF::GetRuntimeClassOf<GUICallbackObjectBase>()->FindMethod(u"Invoke"), nullptr);
    EXPECT_EQ(ZKRF::GetRuntimeClassOf<GUIObject>()->FindMethod("Invoke"), nullptr);
    for (const char* method : {"_OnPreClose", "_OnPostClose", "Close", "OnUpdate"})
        EXPECT_NE(ZKRF::GetRuntimeClassOf<GUIWindowBase>()->FindMethod(method), nullptr) << method;
    EXPECT_NE(ZKRF::GetRuntimeClassOf<GUIPropertyLabel>()->FindMethod("Close"), nullptr) << "found on the base";
    EXPECT_NE(ZKRF::GetRuntimeClassOf<GUIPopupMenu>()->FindMethod("OnActiveWindowChanged"), nullptr);
    EXPECT_NE(ZKRF::GetRuntimeClassOf<GUIPopupMenu>()->FindMethod("UpdateFadeIn"), nullptr) << "found on the base";
    for (const char* name : {"GUIButtonBase", "GUIButton", "GUICheckBox", "GUIPopupMenuNode", "GUIPopupMenuString",
                             "GUIPopupMenuSeparator"})
        EXPECT_EQ(ZKRF::FindRuntimeClassByName(name)->FindMethod("OnActiveWindowChanged"), nullptr) << name;
    // The items' common base has no class of its own; the classes answer their own.
    TGUIObjectPtr<GUIPopupMenuItem> item(GUINew<GUIPopupMenuItem>(nullptr, 0, 0u));
    EXPECT_EQ(item->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<GUIMsgReceiver>());
    TGUIObjectPtr<GUIPopupMenuNode> node(GUINew<GUIPopupMenuNode>(nullptr, GUIString(), 0));
    EXPECT_EQ(node->GetRuntimeClass(), ZKRF::FindRuntimeClassByName("GUIPopupMenuNode"));
    TGUIObjectPtr<GUICheckBox> box(GUINew<GUICheckBox>(GUIString()));
    EXPECT_EQ(box->GetRuntimeClass(), ZKRF::FindRuntimeClassByName("GUICheckBox"));
    // The system answers its base's class: handlers are looked up there.
    TGUIObjectPtr<GUISystem> system(GUINew<GUISystem>());
    EXPECT_EQ(system->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<GUIMsgReceiver>());
}

TEST_F(GuiFrameworkModuleTest, SignalsCarryTheirNamesAndThePeriodicFlag) {
    EXPECT_STREQ(GUISystem::signalOnUpdate.name, "signalOnUpdate");
    EXPECT_EQ(GUISystem::signalOnUpdate.number, 1u);
    EXPECT_STREQ(GUITimer::signalOnElapsed.name, "signalOnElapsed");
    EXPECT_EQ(GUITimer::signalOnElapsed.number, 1u);
    const std::pair<const GUISignal*, const char*> windowSignals[] = {
        {&GUIWindowBase::signalPreClose, "signalPreClose"},
        {&GUIWindowBase::signalPostClose, "signalPostClose"},
        {&GUIWindowBase::signalOnMove, "signalOnMove"},
        {&GUIWindowBase::signalOnAddChild, "signalOnAddChild"},
        {&GUISlider::signalOnSliderMoved, "signalOnSliderMoved"},
        {&GUIButtonBase::signalOnButtonPressed, "signalOnButtonPressed"},
        {&GUIWindowManager::signalOnChangeActiveWindow, "signalOnChangeActiveWindow"},
        {&GUIWindowManager::signalOnChangeFocusedWindow, "signalOnChangeFocusedWindow"},
    };
    for (auto [signal, name] : windowSignals) {
        EXPECT_STREQ(signal->name, name);
        EXPECT_EQ(signal->number, 0u) << name;
    }
}

TEST_F(GuiFrameworkModuleTest, InvokeOnACallbackSubclassReachesItsOverride) {
    TGUIObjectPtr<ZKTest::GuiTestCallback> callback(GUINew<ZKTest::GuiTestCallback>());
    TGUIObjectPtr<GUIMsgReceiver> sender(GUINew<GUIMsgReceiver>());
    GUISignalRouter* router = GUINew<GUISignalRouter>();
    GUISignal signal = {"signalTestCallback", 0};
    ASSERT_EQ(router->Connect(sender.Get(), &signal, callback.Get(), callback->GetRuntimeClass()->FindMethod("Invoke"),
                              0, 0),
              1);
    router->Post(GUIPostedSignal::Make<GUIInvoker0>(sender.Get(), &signal));
    router->Deliver();
    EXPECT_EQ(callback->calls, 1);
    GUIDelete(router);
}

TEST_F(GuiFrameworkModuleTest, RuntimeClassDestroysOnTheGivenHeapOrTheOwnerOfTheAddress) {
    const zk_uint32 blocks = heap.BlockCount();
    ZKRF::ZKRuntimeClass* fontClass = ZKRF::GetRuntimeClassOf<GUIFont>();
    ZKRF::ZKInstancePair pair{fontClass, GUINew<GUIFont>()};
    fontClass->DestroyInstance(pair, heap.get());
    EXPECT_EQ(pair.object, nullptr);
    EXPECT_EQ(heap.BlockCount(), blocks);

    pair = ZKRF::ZKInstancePair{fontClass, GUINew<GUIFont>()};
    fontClass->DestroyInstance(pair, nullptr);  // the buffer heap owns the address
    EXPECT_EQ(heap.BlockCount(), blocks);

    // An instance of a class off the chain is left alone.
    GUIFont* font = GUINew<GUIFont>();
    pair = ZKRF::ZKInstancePair{ZKRF::GetRuntimeClassOf<GUIObject>(), font};
    ZKRF::GetRuntimeClassOf<GUITextureBase>()->DestroyInstance(pair, heap.get());
    EXPECT_EQ(heap.BlockCount(), blocks + 1);
    GUIDelete(font);
}

}  // namespace
