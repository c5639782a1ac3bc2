// The level-up page's scene: made from layout 1 of the bonfire binder when first asked for, with
// its two header texts; nothing without a layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/Bonfire/PlayerLevelUpLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace PlayerLevelUpLayoutSceneTest {

using ZKTest::FloTreeGroup;
using ZKTest::FloTreeText;

// Supplies the scene with a layout file built in memory. The bytes stay a member next to the
// attached file, so the buffer lasts as long as the file does.
class Binder : public FrontendEx::FexLayoutResourceProxy {
public:
    // The file is built and attached even when loaded is false. GetLayout alone then returns null,
    // so the two cases differ in nothing else.
    explicit Binder(bool loaded) : m_loaded(loaded) {
        ZKTest::FloTreeOptions options;
        options.labels = {102};
        // Only scene 1 shows the headers.
        options.sceneIds = {1};
        // Both text fields have the id 99990002 and differ by their parent, 99992720 or 99992715,
        // so a header can be told apart by its path but not by its own id.
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(
            {FloTreeGroup(99992700, {FloTreeGroup(99992710, {FloTreeGroup(99992720, {FloTreeText(99990002)}),
                                                             FloTreeGroup(99992715, {FloTreeText(99990002)})})})},
            options));
        attached = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    const FeLayoutFile* GetLayout() override { return m_loaded && attached ? &file : nullptr; }

    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool attached = false;

private:
    bool m_loaded;
};

// Static storage keeps the array valid after the call. Each pair is a category and a text id,
// matching the texts the test sets.
const FeTextId (&GetHeaders())[2] {
    static const FeTextId kHeaders[2] = {{11, 29902}, {11, 29002}};
    return kHeaders;
}

// Accepts a path that ends at the text field or at a composite whose first child is one. The "-"
// marks a missing field or text, which an empty string could not.
std::u16string TextAt(FeLayoutSceneLinked* scene, const FrontendEx::ComponentPath& path) {
    FeComponentBase* found = scene->FindComponentByPath(path.GetIds(), path.GetCount());
    auto* field = dynamic_cast<FeComponentTextField*>(found);
    if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
        field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
    return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
}

TEST(PlayerLevelUpLayoutScene, LayoutOneCarriesTheHeaderTexts) {
    // Declared before the binder and the scene, so it outlives them.
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::MessageTexts texts;
    texts.Set(11, 29902, u"Attributes");
    texts.Set(11, 29002, u"Next");
    Binder binder(true);
    ASSERT_TRUE(binder.attached);
    PlayerLevelUpLayoutScene scene(&binder);
    // Given before the first GetScene call, which is what builds the scene.
    scene.SetHeaderTexts(GetHeaders());
    ASSERT_NE(scene.GetScene(), nullptr);
    EXPECT_EQ(TextAt(scene.GetScene(), PlayerLevelUpLayoutScene::GetHeaderPath(0)), u"Attributes");
    EXPECT_EQ(TextAt(scene.GetScene(), PlayerLevelUpLayoutScene::GetHeaderPath(1)), u"Next");
    scene.ReleaseScene();

    Binder missing(false);
    PlayerLevelUpLayoutScene none(&missing);
    none.SetHeaderTexts(GetHeaders());
    EXPECT_EQ(none.GetScene(), nullptr);
}

}  // namespace PlayerLevelUpLayoutSceneTest
