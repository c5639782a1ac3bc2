#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Resource/Texture.h"

namespace MdlErrorTextureTest {

TEST(MdlErrorTexture, SwitchesOnlyOnceTheTimeRunsBelowZeroAndDropsTheOvershoot) {
    Texture2D* first = new Texture2D(nullptr);
    Texture2D* second = new Texture2D(nullptr);
    {
        MdlErrorTexture* error = new MdlErrorTexture(first, second);
        error->AddRef();
        EXPECT_EQ(first->GetReferenceCount(), 2u);
        struct Step {
            zk_float32 elapsed;
            Texture* shown;
        };
        // Exactly half a second leaves the first texture (0 is not below zero); the next positive
        // step switches; a 2 s step switches once, not four times.
        const std::vector<Step> steps = {{0.5f, first}, {0.01f, second}, {2.0f, first}, {0.25f, first}};
        for (const Step& step : steps) {
            error->Update(step.elapsed);
            EXPECT_EQ(error->GetTextureObject(), step.shown) << step.elapsed;
        }
        EXPECT_EQ(error->GetRemaining(), 0.25f);
        error->Unref();
    }
    EXPECT_EQ(first->GetReferenceCount(), 1u);
    EXPECT_EQ(second->GetReferenceCount(), 1u);
    first->Release();
    second->Release();
}

}  // namespace MdlErrorTextureTest
