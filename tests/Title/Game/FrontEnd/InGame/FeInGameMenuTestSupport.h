// What the in-game menu's tests share: a world that records what the menu asks of the game and
// answers what the test scripts, page groups that log what the scenes do to them (installed under
// group ids through the warehouse's maker seam while a scope lives), the menu layout and its
// binders, and a front-end manager whose in-game slot makes the real operator over them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Fixtures/InGameMenuLayoutTree.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeManagerHostFake.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"
#include "Title/Source/Game/FrontEnd/InGame/FeOperatorIngame.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace FeInGameMenuTest {

// What the scenes did, in order ("step 8", "close 6", "flush 9", "setup 4", "hide 3", ...).
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class RecordingGroup : public FeGroupBase {
public:
    explicit RecordingGroup(zk_int32 id) : m_id(id) {}
    void Setup(ZKKR::ZKAllocator*, FeLayoutSceneLinked*) override { Note("setup"); }
    void Update(zk_float32 frameTime, const FeMenuInput& input) override {
        Note("step");
        FeGroupBase::Update(frameTime, input);
    }
    void HideAllItems() override { Note("hide"); }
    void OnClose() override { Note("close"); }
    void OnFirstOpen() override { Note("first"); }
    void OnRelease() override { Note("release"); }
    void FlushRegisteredIds(FeWarehouseBase*) override { Note("flush"); }
    bool IsBusy() const override { return false; }

private:
    void Note(const char* what) { Log().push_back(std::string(what) + " " + std::to_string(m_id)); }
    zk_int32 m_id;
};

template <zk_int32 Id>
FeGroupBase* MakeRecordingGroup(FeInGameMenuWarehouse&) {
    return new RecordingGroup(Id);
}

// The log's entries that start with the word.
inline std::vector<std::string> Entries(const std::string& word) {
    std::vector<std::string> found;
    for (const std::string& entry : Log())
        if (entry.rfind(word + " ", 0) == 0) found.push_back(entry);
    return found;
}

// Recording groups under every id 0-26 while it lives (ids 0-3 in the group table only, since the
// own-group table's are cleared); the log starts empty.
class RecordingPages {
public:
    RecordingPages() {
        Install(std::make_integer_sequence<zk_int32, FeInGameMenuGroupId::kCount>());
        Log().clear();
    }
    ~RecordingPages() {
        for (zk_int32 id = 0; id < FeInGameMenuGroupId::kCount; ++id) SetFeInGameMenuGroupMaker(id, m_previous[id]);
        Log().clear();
    }
    RecordingPages(const RecordingPages&) = delete;
    RecordingPages& operator=(const RecordingPages&) = delete;

private:
    template <zk_int32... Ids>
    void Install(std::integer_sequence<zk_int32, Ids...>) {
        ((m_previous[Ids] = SetFeInGameMenuGroupMaker(Ids, {&MakeRecordingGroup<Ids>, Ids >= 4})), ...);
    }
    FeInGameMenuGroupMaker m_previous[FeInGameMenuGroupId::kCount];
};

class RecordingWorld : public FeInGameMenuWorld {
public:
    bool HasLocalPlayer() const override { return player; }
    bool IsPlayerInBlockingAction() const override { return blocking; }
    bool IsPlayerActive() const override { return active; }
    void NotifyMenuState(zk_int32 first, zk_int32 second) override {
        Record("notify " + std::to_string(first) + "," + std::to_string(second));
    }
    void RequestGestureOfSlot(zk_int32 slot) override { Record("gesture slot " + std::to_string(slot)); }
    void RequestGesture(zk_int32 gesture) override { Record("gesture " + std::to_string(gesture)); }
    bool HasCameraManager() const override { return camera; }
    zk_int32 QueryCameraOperator(zk_int32 kind) override {
        Record("camera " + std::to_string(kind));
        return cameraHandle;
    }
    void EndCameraOperator(zk_int32 handle) override { Record("camera end " + std::to_string(handle)); }
    void RequestSave(zk_int32 code) override { Record("save " + std::to_string(code)); }
    zk_float32 GetLoadAmount() const override { return amount; }
    zk_float32 GetLoadCapacity() const override { return capacity; }
    void ReleaseIcons(zk_uint16 bits) override { Record("icons " + std::to_string(bits)); }
    void PlaySound(zk_int32 number) override { Record("sound " + std::to_string(number)); }

    // The calls heard since the last Take.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(heard);
        return taken;
    }

    bool player = true;
    bool blocking = false;
    bool active = true;
    bool camera = false;
    zk_int32 cameraHandle = 0;
    zk_float32 amount = 0.0f;
    zk_float32 capacity = 0.0f;
    std::vector<std::string> heard;

private:
    void Record(const std::string& call) { heard.push_back(call); }
};

// The menu layout (the in-game tree, scenes 0, 1, 11 and 29), the layout system it is built in and
// the menu's texts of category 7 (none but the frame's captions).
class MenuLayout {
public:
    MenuLayout() {
        ZKTest::FloTreeOptions options;
        options.labels = ZKTest::InGameMenuLayoutLabels();
        options.holdLabels = {101, 103, 104};
        options.sceneIds = ZKTest::InGameMenuLayoutScenes();
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(ZKTest::InGameMenuLayoutTree(), options));
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        texts.files[u"menu:/Text/English/ingamemenu.fmg"] =
            ZKTest::WriteFmg({{2101005, u"Help A"}, {2101000, u"Left"}, {2101010, u"Equip"}, {2101034, u"Side 5"},
                              {2101022, u"Lower 3"}});
        CreateMessageRepository(nullptr, nullptr, &texts, false);
    }
    ~MenuLayout() { DestroyMessageRepository(); }
    MenuLayout(const MenuLayout&) = delete;
    MenuLayout& operator=(const MenuLayout&) = delete;

    FeLayoutTestSupport::SystemOnHeap system;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
    ZKTest::FmgFileSource texts;
};

// The text the field at the path shows (the path names the text part itself), "-" without one.
inline std::u16string TextAt(FeLayoutSceneLinked* scene, std::vector<zk_uint32> path) {
    if (scene == nullptr) return u"-";
    FeComponentLinked* found = scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
    auto* field = dynamic_cast<FeComponentTextField*>(found);
    if (field == nullptr) {
        auto* composite = dynamic_cast<FeComponentComposite*>(found);
        field = composite != nullptr ? dynamic_cast<FeComponentTextField*>(composite->GetFirstChild()) : nullptr;
    }
    return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
}

inline zk_uint32 LabelAt(FeLayoutSceneLinked* scene, std::vector<zk_uint32> path) {
    FeComponentLinked* found =
        scene != nullptr ? scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size())) : nullptr;
    return found != nullptr ? found->GetCurrentLabel(nullptr) : 0;
}

// One of the menu's binders: item 0 is the layout given; the loads and releases go to the log
// ("load 40", "release 2").
class MenuBinder : public FeOperatorIngame::Binder {
public:
    MenuBinder(zk_int32 number, const FeLayoutFile* layout) : m_number(number), m_layout(layout) {}
    void Load(ZKKR::ZKAllocator*) override { Log().push_back("load " + std::to_string(m_number)); }
    bool IsLoaded() const override { return loaded; }
    const FeLayoutFile* GetItem(zk_uint32 item) const override { return item == 0 ? m_layout : nullptr; }
    void Release() override { Log().push_back("release " + std::to_string(m_number)); }
    bool loaded = true;

private:
    zk_int32 m_number;
    const FeLayoutFile* m_layout;
};

// The fake common operator and, in the in-game slot, the real operator over the test's binders
// and world; its scenes live on the default heap.
class IngameFactory : public FeCommonTest::CommonOnlyFactory {
public:
    IngameFactory(MenuBinder* menu, MenuBinder* textures, FeInGameMenuWorld* world)
        : m_menu(menu), m_textures(textures), m_world(world) {}
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        if (slot != FeOperatorSlot::ForMenuKind(FeMenuKind::kInGame))
            return CommonOnlyFactory::Create(slot, allocator, manager);
        ++made;
        return FeOperatorAllocation::New<FeOperatorIngame>(allocator, &manager, m_menu, m_textures, m_world,
                                                           ZKKR::GetFallbackHeap());
    }
    zk_int32 made = 0;

private:
    MenuBinder* m_menu;
    MenuBinder* m_textures;
    FeInGameMenuWorld* m_world;
};

// A running game's front end: the manager on its own Menu heap with the host fake, the fake
// common operator and the real in-game operator.
class IngameFrontEnd {
public:
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    IngameFrontEnd() : m_block(std::make_unique<unsigned char[]>(kMenuHeapSize)) {
        m_menuHeap.CreateOnBuffer(m_block.get(), kMenuHeapSize, "Menu");
        manager.SetOperatorFactory(&factory);
        manager.SetHost(&host);
        manager.Initialize(&m_menuHeap, nullptr);
        manager.CreateResidentOperators();
        manager.EnterGame();
        Log().clear();
    }
    ~IngameFrontEnd() {
        manager.Finalize();
        m_menuHeap.Release();
        Log().clear();
    }
    IngameFrontEnd(const IngameFrontEnd&) = delete;
    IngameFrontEnd& operator=(const IngameFrontEnd&) = delete;
    FeOperatorIngame* Ingame() const { return dynamic_cast<FeOperatorIngame*>(manager.GetIngameOperator()); }

    MenuLayout layout;
    MenuBinder menuBinder{FeOperatorIngame::kMenuBinderNumber, &layout.file};
    MenuBinder textureBinder{FeOperatorIngame::kMenuTextureBinderNumber, &layout.file};
    RecordingWorld world;
    FeManagerHostFake host;
    IngameFactory factory{&menuBinder, &textureBinder, &world};

private:
    std::unique_ptr<unsigned char[]> m_block;
    RegularHeapMemory m_menuHeap{26};

public:
    FeManager manager;
};

}  // namespace FeInGameMenuTest
