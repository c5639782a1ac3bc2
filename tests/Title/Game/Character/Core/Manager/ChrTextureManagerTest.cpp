// The character texture registry: only paths under the character folder (with case), one texture
// per file name whatever its folder or case, the first data kept until every attachment goes, and
// the shutdown that leaves textures a model still holds alive.
#include "Title/Source/Game/Character/Core/Manager/ChrTextureManager.h"

#include <string>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ChrTextureManagerTest {

class TestTexture : public Texture {
public:
    TestTexture() : Texture(kTextureKind2D, nullptr) {}
};

std::u16string NameOf(const ChrTexture* texture) { return texture != nullptr ? texture->GetName() : u"<none>"; }

TEST(ChrTextureManagerTest, OnlyTheCharacterFolderIsTheRegistrysAndFileNamesAreTheKeys) {
    ChrTextureManager registry(ZKKR::GetFallbackHeap());
    ChrTexture* a = registry.CreateTexture(u"N:\\MARN2\\data\\Model\\chr\\c0001\\tex\\c0001_a.tga");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(NameOf(a), u"c0001_a");
    EXPECT_EQ(a->GetKind(), 1);
    // Another folder under the prefix, another case, another extension: the same texture.
    EXPECT_EQ(registry.CreateTexture(u"N:\\MARN2\\data\\Model\\chr\\c2000\\C0001_A.dds"), a);
    EXPECT_EQ(registry.FindTextureByName(u"C0001_a"), a);
    // The prefix compares with case, over its 23 characters only.
    EXPECT_EQ(registry.CreateTexture(u"N:\\MARN2\\data\\model\\chr\\c0001_a.tga"), nullptr);
    EXPECT_EQ(registry.CreateTexture(u"N:\\MARN2\\data\\Model\\ch"), nullptr);
    EXPECT_EQ(registry.CreateTexture(nullptr), nullptr);
    MdlTexture* b = static_cast<MdlTextureFactory&>(registry).FindTexture(u"N:\\MARN2\\data\\Model\\chrX\\b.tga");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, registry.FindTextureByName(u"b"));
    EXPECT_EQ(registry.FindTextureByName(u"missing"), nullptr);
    // Newest first.
    EXPECT_EQ(NameOf(registry.GetFirstTexture()), u"b");
    EXPECT_EQ(registry.GetFirstTexture()->next, a);
}

TEST(ChrTextureManagerTest, TheFirstDataStaysUntilEveryAttachmentIsReleased) {
    ChrTextureManager registry(ZKKR::GetFallbackHeap());
    TestTexture first, second;
    ChrTexture* texture = registry.CreateTexture(u"N:\\MARN2\\data\\Model\\chr\\c0001\\c0001_n.tga");
    ASSERT_NE(texture, nullptr);
    texture->AddRef();  // the model's material
    registry.AttachData(&first, u"C0001_N");
    registry.AttachData(&second, u"c0001_n");
    EXPECT_EQ(texture->GetTextureObject(), &first);
    EXPECT_EQ(texture->dataUses, 2);
    EXPECT_EQ(texture->GetRefCount(), 3);
    EXPECT_EQ(first.GetReferenceCount(), 2u);
    EXPECT_EQ(second.GetReferenceCount(), 1u);
    registry.ReleaseData(u"c0001_n");
    EXPECT_EQ(texture->GetTextureObject(), &first);
    registry.ReleaseData(u"c0001_n");
    EXPECT_EQ(texture->data, nullptr);
    EXPECT_EQ(first.GetReferenceCount(), 1u);
    // A release without an attachment takes nothing from the material's reference.
    registry.ReleaseData(u"c0001_n");
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_EQ(texture->dataUses, 0);
    // The material lets go: the texture leaves the list.
    texture->Unref();
    EXPECT_EQ(registry.GetFirstTexture(), nullptr);

    // Attached before any model asked: made by the attachment, gone with its release.
    registry.AttachData(&second, u"early");
    ASSERT_NE(registry.FindTextureByName(u"early"), nullptr);
    registry.ReleaseData(u"early");
    EXPECT_EQ(registry.FindTextureByName(u"early"), nullptr);
    EXPECT_EQ(second.GetReferenceCount(), 1u);
}

TEST(ChrTextureManagerTest, ShutdownDropsTheAttachmentsAndLeavesHeldTexturesAlive) {
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    TestTexture data;
    auto registry = std::make_unique<ChrTextureManager>(ZKKR::GetFallbackHeap());
    // Nothing to join without a model factory; still true.
    EXPECT_TRUE(registry->Register(&resources));
    registry->CreateTexture(u"N:\\MARN2\\data\\Model\\chr\\unused.tga");
    registry->AttachData(&data, u"attached");
    ChrTexture* held = registry->CreateTexture(u"N:\\MARN2\\data\\Model\\chr\\held.tga");
    held->AddRef();
    registry->AttachData(&data, u"held");
    EXPECT_EQ(data.GetReferenceCount(), 3u);
    registry->Shutdown();
    EXPECT_EQ(registry->GetFirstTexture(), nullptr);
    EXPECT_EQ(data.GetReferenceCount(), 1u);
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(held->manager, nullptr);
    registry.reset();
    // The held texture outlives the registry and goes with its last holder.
    EXPECT_EQ(NameOf(held), u"held");
    held->Unref();
}

}  // namespace ChrTextureManagerTest
