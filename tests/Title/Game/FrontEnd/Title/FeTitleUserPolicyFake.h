// Test support of the title's long-text scene: a scene that reads as laid out, measures a text at
// 10 units per line feed, has a text box of a given height and takes its scroll and choice input
// from fields the test sets.
#pragma once

#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleUserPolicy.h"

namespace FeTitleUserPolicyTest {

class FakePolicyScene : public FeSceneTitleUserPolicy {
public:
    explicit FakePolicyScene(zk_float32 boxHeight) : m_boxHeight(boxHeight) {}

    ScrollInput scrollInput;
    FeMenuInput choiceInput;
    bool layout = true;

protected:
    bool HasLayout() const override { return layout; }
    // A blank line (" ") measures one line, as a text box lays out even an empty line.
    zk_int32 MeasureTextHeight(const zk_wchar* text) const override {
        zk_int32 lines = 1;
        for (const zk_wchar* c = text; *c != 0; ++c)
            if (*c == u'\n') ++lines;
        return lines * 10;
    }
    zk_float32 ReadTextBoxHeight() const override { return m_boxHeight; }
    ScrollInput ReadScrollInput() override { return scrollInput; }
    FeMenuInput ReadChoiceInput() override { return choiceInput; }
    bool IsClosePlaying() const override { return false; }

private:
    zk_float32 m_boxHeight;
};

}  // namespace FeTitleUserPolicyTest
