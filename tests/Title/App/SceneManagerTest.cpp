// The scene manager's forwarding, switching and teardown, and the title graphics settings.
#include "Title/Source/App/SceneManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Title/Source/App/TitleGraphicsSettings.h"

namespace SceneManagerTest {

// Two recording classes write into one shared vector of strings: the scene adds its name and the
// call it received, and the manager subclass adds a word when a scene is entered or left. The
// first test drives two scenes through the manager and compares the whole vector at the end, so
// order counts as much as presence. The second test is separate and reads graphics settings from
// an in-memory table, passing a fallback with each read.
class LoggingScene : public AppScene {
public:
    LoggingScene(std::vector<std::string>& log, const char* name, bool* destroyed = nullptr)
        : m_log(log), m_name(name), m_destroyed(destroyed) {}
    ~LoggingScene() override {
        if (m_destroyed != nullptr) *m_destroyed = true;
    }
    void Initialize() override { Add("Initialize"); }
    void Update(zk_float32) override { Add("Update"); }
    void Draw(AppDrawContext*) override { Add("Draw"); }
    void PreDraw(AppDrawDevice*) override { Add("PreDraw"); }
    void Finalize() override { Add("Finalize"); }
    bool CanClose() override { return canClose; }
    void Prepare() override { Add("Prepare"); }
    void OnMouseEvent(const AppMouseEvent&) override { Add("Mouse"); }
    bool canClose = false;

private:
    void Add(const char* what) { m_log.push_back(std::string(m_name) + "." + what); }
    std::vector<std::string>& m_log;
    const char* m_name;
    bool* m_destroyed;
};

class ObservedManager : public SceneManager {
public:
    explicit ObservedManager(std::vector<std::string>& log) : m_log(log) {}
    // Ending the scene here, not in the base destructor, lets the leaving hook still reach this
    // class, because virtual calls made from a base destructor no longer find the override.
    ~ObservedManager() override { EndScene(); }

protected:
    void OnSceneEntered(AppScene*) override { m_log.push_back("Entered"); }
    void OnSceneLeaving(AppScene*) override { m_log.push_back("Leaving"); }

private:
    std::vector<std::string>& m_log;
};

TEST(SceneManagerTest, ForwardsSwitchesAndEndsScenesInOrder) {
    std::vector<std::string> log;
    ObservedManager manager(log);
    EXPECT_TRUE(manager.CanClose());  // no scene
    bool firstDestroyed = false;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    // This scene comes from the system heap because the manager destroys it. The flag lives in the
    // test so it can be read after the object is gone.
    auto* first = new (heap) LoggingScene(log, "A", &firstDestroyed);
    manager.SetFirstScene(first);
    manager.Update(0.016f);
    manager.PreDraw(nullptr);
    manager.Draw(nullptr);
    manager.OnMouseEvent(AppMouseEvent{});
    EXPECT_FALSE(manager.CanClose());
    first->canClose = true;
    EXPECT_TRUE(manager.CanClose());

    LoggingScene second(log, "B");
    manager.RequestScene(&second);
    manager.Update(0.016f);
    // The second scene is a local declared after the manager, so it dies first. It must be ended
    // here, or the manager's destructor would end a scene that no longer exists.
    manager.EndScene();
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(manager.GetCurrentScene(), nullptr);
    // Entered follows Initialize and Leaving comes before Finalize, so both hooks see an
    // initialized scene. Only the first scene gets Prepare.
    EXPECT_EQ(log, (std::vector<std::string>{"A.Prepare", "A.Initialize", "Entered", "A.Update", "A.PreDraw", "A.Draw",
                                             "A.Mouse", "Leaving", "A.Finalize", "B.Initialize", "Entered", "B.Update",
                                             "Leaving", "B.Finalize"}));
}

TEST(TitleGraphicsSettingsTest, MultiSampleTypeWordsAndMissingKeys) {
    ZKSY::SettingsTable title(GetSystemHeapAllocator());
    EXPECT_EQ(TitleGraphicsSettings::ReadMultiSampleType(title, 7), 7);  // missing key keeps
    EXPECT_EQ(TitleGraphicsSettings::ReadScreenWidth(title, 1280), 1280);
    EXPECT_EQ(TitleGraphicsSettings::ReadScreenHeight(title, 720), 720);
    // The fallback 7 differs from the results 0, 1 and 2, so a 7 shows that the word was not
    // accepted. Matching is case-sensitive: 4_SAMPLES gives 2, 4_samples gives 7.
    const std::pair<const zk_wchar*, zk_int32> words[] = {
        {u"NONE", 0}, {u"2_SAMPLES", 1}, {u"4_SAMPLES", 2}, {u"8_SAMPLES", 7}, {u"4_samples", 7}, {u"UNKNOWN", 7}};
    for (const auto& word : words) {
        title.Set(u"Title.Graphics.MultiSampleType", word.first);
        EXPECT_EQ(TitleGraphicsSettings::ReadMultiSampleType(title, 7), word.second);
    }
    title.Set(u"Title.Graphics.Screen.Width", u"1600");
    EXPECT_EQ(TitleGraphicsSettings::ReadScreenWidth(title, 1280), 1600);
}

}  // namespace SceneManagerTest
