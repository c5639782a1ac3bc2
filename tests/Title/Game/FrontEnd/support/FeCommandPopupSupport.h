// What the command popup tests share: a small popup layout (title, two help texts, a hit area and
// a column of cells, each cell a group with its caption text), a layout source over it, a host
// window, a command job the test ends when it likes, and the front end's heaps with the layout
// system.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSettings.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuide.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace FeCommandPopupTest {

using FrontendEx::ComponentPath;

constexpr zk_uint32 kRoot = 5;
constexpr zk_uint32 kTitle = 10;
constexpr zk_uint32 kHelp1 = 11;
constexpr zk_uint32 kHelp2 = 12;
constexpr zk_uint32 kFirstCell = 20;
constexpr zk_uint32 kText = 99990002;

// The labels every group plays.
inline std::vector<zk_uint32> PopupLabels() { return {101, 102, 103, 104, 110, 112, 122, 126, 201}; }

// Title, help texts and cells as groups holding their caption text; helps only when asked.
inline std::vector<zk_uint8> PopupLayoutBytes(zk_int32 cells, bool withHelp) {
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeText;
    std::vector<ZKTest::FloTreeNode> roots = {FloTreeGroup(kRoot), FloTreeGroup(kTitle, {FloTreeText(kText)}),
                                              ZKTest::FloTreeLeaf(99993600)};
    if (withHelp) {
        roots.push_back(FloTreeGroup(kHelp1, {FloTreeText(kText)}));
        roots.push_back(FloTreeGroup(kHelp2, {FloTreeText(kText)}));
    }
    for (zk_int32 i = 0; i < cells; ++i)
        roots.push_back(FloTreeGroup(kFirstCell + static_cast<zk_uint32>(i), {FloTreeText(kText)}));
    ZKTest::FloTreeOptions options;
    options.labels = PopupLabels();
    return ZKTest::WriteFloFile(ZKTest::FloTreeSpec(roots, options));
}

// The popup's parts in the layout above; a missing layout makes no scene. Counts its scenes.
class TestResource : public FrontendEx::FexCommandSelectResourceProxy {
public:
    explicit TestResource(const FeLayoutFile* file) : m_file(file) {}
    FeLayoutSceneLinked* CreateScene(ZKKR::ZKAllocator* allocator) override {
        ++scenes;
        return m_file != nullptr ? FeLayoutSystem::CreateScene(m_file, 0, 0, 0, allocator) : nullptr;
    }
    ComponentPath GetRootPath() override { return ComponentPath{kRoot}; }
    ComponentPath GetSecondRootPath() override { return ComponentPath::Self(); }
    ComponentPath GetHitArea() override { return ComponentPath{99993600}; }
    ComponentPath GetTitlePath() override { return ComponentPath{kTitle}; }
    ComponentPath GetHelpPath1() override { return ComponentPath{kHelp1}; }
    ComponentPath GetHelpPath2() override { return ComponentPath{kHelp2}; }
    ComponentPath GetCaptionPath(zk_int32 cell) override { return Cell(cell); }
    ComponentPath GetRightTextPath(zk_int32) override { return ComponentPath::None(); }
    ComponentPath GetStatePath(zk_int32 cell) override { return Cell(cell); }
    ComponentPath GetRowPath(zk_int32 row) override { return Cell(row); }
    ComponentPath GetCellPath(zk_int32 column, zk_int32 row) override {
        return column != 0 ? ComponentPath::None() : GetRowPath(row);
    }
    ComponentPath GetIconPath(zk_int32) override { return ComponentPath::None(); }
    ComponentPath GetListRootPath() override { return ComponentPath::None(); }
    ComponentPath GetLastPath(zk_int32) override { return ComponentPath::None(); }
    zk_int32 scenes = 0;

private:
    static ComponentPath Cell(zk_int32 cell) { return ComponentPath{kFirstCell + static_cast<zk_uint32>(cell)}; }
    const FeLayoutFile* m_file;
};

// A host without a group of its own; records the help it is shown.
class Host : public FrontendEx::FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
    void ShowHelp(const FrontendEx::FexKeyGuide& help) override {
        helps.push_back(std::u16string(help.GetFirst().c_str()) + u"|" + help.GetSecond().c_str());
    }
    std::vector<std::u16string> helps;
};

// A job that runs until the test sets its result; counts its steps.
class HeldJob : public FeJob {
public:
    void Update(zk_float32, FeJobUpdateContext&) override { ++steps; }
    FeJobResult GetResult() const override { return result; }
    FeJobResult result = kRunning;
    zk_int32 steps = 0;
};

// Hands out its job (the same one each time) and counts the asks.
class HeldCreator : public FeJobCreator {
public:
    ZKUT::ZKReferencePointer<FeJob> CreateJob() override {
        ++made;
        job = FeNewDynamic<HeldJob>();
        return ZKUT::ZKReferencePointer<FeJob>(job.Get());
    }
    ZKUT::ZKReferencePointer<HeldJob> job;
    zk_int32 made = 0;
};

// The text the field below the component at the path shows, "-" without one.
inline std::u16string TextAt(FeLayoutSceneLinked* scene, std::vector<zk_uint32> path) {
    if (scene == nullptr) return u"-";
    path.push_back(kText);
    FeComponentLinked* found = scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
    auto* field = dynamic_cast<FeComponentTextField*>(found);
    if (field == nullptr) {
        auto* composite = dynamic_cast<FeComponentComposite*>(found);
        field = composite != nullptr ? dynamic_cast<FeComponentTextField*>(composite->GetFirstChild()) : nullptr;
    }
    return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
}

// Texts of category 7 while it lives: 1 "x", 2 "Help", 3 "Use".
class Texts {
public:
    Texts() {
        source.files[u"menu:/Text/English/ingamemenu.fmg"] = ZKTest::WriteFmg({{1, u"x"}, {2, u"Help"}, {3, u"Use"}});
        CreateMessageRepository(nullptr, nullptr, &source, false);
    }
    ~Texts() { DestroyMessageRepository(); }
    Texts(const Texts&) = delete;
    Texts& operator=(const Texts&) = delete;
    ZKTest::FmgFileSource source;
};

// The front end's heaps (unless a front-end manager of the test's makes them), the layout system
// and the popup layout.
class PopupWorld {
public:
    explicit PopupWorld(zk_int32 cells = 4, bool withHelp = false, bool ownHeaps = true)
        : heaps(ownHeaps ? new FeJobTest::FeDynamicHeapFixture() : nullptr), bytes(PopupLayoutBytes(cells, withHelp)) {
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    ZKUT::ZKReferencePointer<TestResource> MakeResource() { return FeNewDynamic<TestResource>(&file); }

    std::unique_ptr<FeJobTest::FeDynamicHeapFixture> heaps;
    FeLayoutTestSupport::SystemOnHeap system;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

}  // namespace FeCommandPopupTest
