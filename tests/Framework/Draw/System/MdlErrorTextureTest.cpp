#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Resource/AppFlverResourceFactory.h"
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


namespace MdlErrorTextureTest {

// Knows one path and answers its texture for it.
class OnePathFactory : public MdlTextureFactory {
public:
    OnePathFactory(const zk_wchar* path, MdlTexture* texture) : m_path(path), m_texture(texture) {}
    MdlTexture* FindTexture(const zk_wchar* path) override {
        ++asked;
        return std::u16string(path) == m_path ? m_texture : nullptr;
    }
    int asked = 0;

private:
    std::u16string m_path;
    MdlTexture* m_texture;
};

TEST(MdlTextureChain, AsksFactoriesInOrderOnceEachAndFallsBackToTheErrorTexture) {
    Texture2D* solid = new Texture2D(nullptr);
    MdlErrorTexture* error = new MdlErrorTexture(solid, solid);
    MdlErrorTexture* wall = new MdlErrorTexture(solid, solid);
    error->AddRef();
    wall->AddRef();
    {
        AppFlverResourceFactory factory(nullptr);
        OnePathFactory map(u"map:/wall.tga", wall);
        OnePathFactory chr(u"chr:/face.tga", wall);
        EXPECT_EQ(factory.FindChainTexture(u"map:/wall.tga", error), error);

        factory.AddTextureFactory(&map);
        factory.AddTextureFactory(&map);
        factory.AddTextureFactory(&chr);
        EXPECT_EQ(factory.GetFirstTextureFactory(), &map);
        EXPECT_EQ(map.GetNext(), &chr);
        EXPECT_EQ(chr.GetNext(), nullptr);
        EXPECT_EQ(factory.FindChainTexture(u"chr:/face.tga", error), wall);
        EXPECT_EQ(map.asked, 1);
        EXPECT_EQ(factory.FindChainTexture(u"fx:/none.tga", error), error);

        OnePathFactory stranger(u"x", wall);
        factory.RemoveTextureFactory(&stranger);
        EXPECT_EQ(map.GetNext(), &chr);
        factory.RemoveTextureFactory(&map);
        EXPECT_EQ(factory.GetFirstTextureFactory(), &chr);
        EXPECT_EQ(map.GetNext(), nullptr);
    }
    wall->Unref();
    error->Unref();
    solid->Release();
}

}  // namespace MdlErrorTextureTest
