// The edit box's caret blink: the reflected handler found by name, the timer that calls it, and
// the restarts on focus and on handled keys.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/StandIns/InputStandInControls.h"

namespace SimpleEditBoxCaretTest {

class CaretBlink : public ::testing::Test {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        RegisterGuiStandInReflection();
        ResetInputStandInControls();
        box = new SimpleEditBox(GetGuiRootWindow(), 0, 0, 100, 20, 16, u"");
    }
    void TearDown() override {
        box->Release();
        EXPECT_EQ(GetGuiStandInControl().liveBoxes, 0);
    }

    SimpleEditBox* box = nullptr;
};

TEST_F(CaretBlink, BlinkCaretIsAReflectedMethodWithNoResultAndOneFloat) {
    ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<SimpleEditBox>();
    ZKRF::MethodOverloadSet* method = cls->FindMethod("BlinkCaret");
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(cls->FindMethod(u"BlinkCaret"), method);
    ASSERT_EQ(method->GetInvokerCount(), 1u);
    const auto* invoker = static_cast<const ZKRF::MethodInvoker*>(method->GetInvoker(0));
    EXPECT_EQ(invoker->GetArgumentCount(), 1u);
    EXPECT_EQ(invoker->GetResultTypeKey(), ZKRF::TypeKeyOf<void>());
    // The one argument is a float, not another number the call would convert.
    ZKRF::ZKSignatureRecord signature{};
    invoker->FillSignature(signature);
    EXPECT_EQ(signature.keys[0], ZKRF::TypeKeyOf<const zk_float32>());
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("SimpleEditBox"), cls);

    // Called by name, two ticks in a row leave the caret as it was and no other bit moves.
    const zk_uint32 before = box->GetStateWord();
    ASSERT_TRUE(box->IsAlive());
    for (int tick = 1; tick <= 4; ++tick) {
        ZKRF::ZKMethodInvokeContext context(ZKRF::ZKInstancePair{cls, box}, method);
        context.SetArgument(0, zk_float64(0.5));
        ASSERT_TRUE(method->Invoke(&context));
        EXPECT_EQ(box->GetStateWord(), tick % 2 == 1 ? before ^ SimpleEditBox::kCaretShownBit : before);
    }
}

// Focus creates the one timer (0.5 s, no end) with the caret shown; the timer flips the caret a
// whole interval later, and each handled key but Enter starts the interval afresh, caret shown.
TEST_F(CaretBlink, HandledKeysRestartTheIntervalWithTheCaretShown) {
    box->SetFocus();
    GuiFramework::GUITimer* timer = box->GetBlinkTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->GetInterval(), 0.5f);
    EXPECT_EQ(timer->GetRepeatCount(), -1);
    EXPECT_EQ(timer->GetReferenceCount(), 1);
    EXPECT_TRUE(box->IsCaretShown());

    timer->Advance(0.5f);
    EXPECT_FALSE(box->IsCaretShown());
    timer->Advance(0.25f);
    box->HandleKey('A');
    EXPECT_EQ(box->GetBlinkTimer(), timer);  // restarted, not replaced
    EXPECT_EQ(timer->GetElapsed(), 0.0f);
    EXPECT_TRUE(box->IsCaretShown());
    timer->Advance(0.375f);
    box->HandleChar(u'b');
    timer->Advance(0.375f);
    EXPECT_TRUE(box->IsCaretShown());  // 0.75 s since the key, but only 0.375 s since the character
    timer->Advance(0.125f);
    EXPECT_FALSE(box->IsCaretShown());

    // Enter does not restart: the caret stays hidden and the interval runs on.
    timer->Advance(0.25f);
    box->HandleKey(SimpleEditBox::kEnterKey);
    box->HandleChar(u'\r');
    EXPECT_FALSE(box->IsCaretShown());
    EXPECT_EQ(timer->GetElapsed(), 0.25f);
    box->PlaceCaret();
    EXPECT_TRUE(box->IsCaretShown());
}

TEST_F(CaretBlink, LosingTheFocusDropsTheTimerAndHidesTheCaret) {
    box->SetFocus();
    ASSERT_TRUE(box->IsCaretShown());
    box->KillFocus();
    EXPECT_EQ(box->GetBlinkTimer(), nullptr);
    EXPECT_FALSE(box->IsCaretShown());
    EXPECT_NE(box->GetStateWord() & SimpleEditBox::kFocusLostBit, 0u);
    EXPECT_TRUE(box->IsAlive());
}

}  // namespace SimpleEditBoxCaretTest
