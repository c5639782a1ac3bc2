// The headless run report: its JSON text (nested dotted fields, sorted keys, escaped strings,
// numbers that JSON can hold), the game manager's state changes that make it sample, the entry's
// warning about options nobody knows and the run's local users.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ClassLibrary/Core/System/ZKRegistry.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "Title/Source/App/AppEntry.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/App/RunReport.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace RunReportTest {

// The report is shared by the whole process, so the test clears it first and again at the end.
// Keys go in unsorted (zeta before alpha) so that the sorted output can't come from insertion
// order.
TEST(RunReport, DottedFieldsNestSortedAndValuesAreWrittenAsJsonHoldsThem) {
    RunReport::Clear();
    RunReport::SetInt("zeta", -3);
    RunReport::SetInt("alpha.count", 7);
    RunReport::SetBool("alpha.done", true);
    RunReport::SetString("alpha.name", "a \"quoted\"\\path\n\x01");
    RunReport::SetStrings("alpha.paths", {"one", "two"});
    RunReport::SetInts("alpha.kinds", {20, -1});
    RunReport::SetDouble("beta.x", 1.5);
    // JSON has no literal for NaN, so it is expected as the string "nan", while the finite 1.5 is
    // a bare number with six decimals.
    RunReport::SetDouble("beta.nan", std::numeric_limits<double>::quiet_NaN());
    RunReport::SetStrings("empty", {});
    EXPECT_EQ(RunReport::ToJson(),
              "{\n"
              "  \"alpha\": {\n"
              "    \"count\": 7,\n"
              "    \"done\": true,\n"
              "    \"kinds\": [20, -1],\n"
              "    \"name\": \"a \\\"quoted\\\"\\\\path\\n\\u0001\",\n"
              "    \"paths\": [\"one\", \"two\"]\n"
              "  },\n"
              "  \"beta\": {\n"
              "    \"nan\": \"nan\",\n"
              "    \"x\": 1.500000\n"
              "  },\n"
              "  \"empty\": [],\n"
              "  \"zeta\": -3\n"
              "}\n");
    // A value set again replaces the old one, a scalar can become an object and back.
    RunReport::SetInt("zeta.inner", 1);
    // alpha held an object with five members; setting a scalar on the same name drops them all.
    RunReport::SetInt("alpha", 2);
    EXPECT_EQ(RunReport::ToJson(),
              "{\n  \"alpha\": 2,\n  \"beta\": {\n    \"nan\": \"nan\",\n    \"x\": 1.500000\n  },\n"
              "  \"empty\": [],\n  \"zeta\": {\n    \"inner\": 1\n  }\n}\n");
    RunReport::Clear();
    // An empty report is still a complete JSON object, not empty text.
    EXPECT_EQ(RunReport::ToJson(), "{}\n");
}

// A game manager whose handlers tests choose.
class ObservedManager : public GameManagerImp {
public:
    ObservedManager() : GameManagerImp(nullptr) {}
    void MoveOn(const GameFrameRecord&) { SetState(kGameStatePurgeBeforeUnload); }
    void Stay(const GameFrameRecord&) {}
};

// A function-local static lets the observer lambda reach the list without a capture, and it
// outlives the manager, whose destructor still reports a state.
std::vector<zk_int32>& SeenStates() {
    static std::vector<zk_int32> states;
    return states;
}

TEST(RunReport, TheGameManagerTellsTheObserverEachStateItMovesTo) {
    SeenStates().clear();
    GameManagerImp::SetStateObserver([](const GameManagerImp& manager) { SeenStates().push_back(manager.GetState()); });
    {
        ObservedManager manager;
        // The list expected below lacks this state, so placing the manager here by hand must not
        // show up in it.
        manager.SetState(kGameStatePassThrough);
        manager.OverrideStateHandler(kGameStatePassThrough,
                                     static_cast<GameManagerImp::StateHandler>(&ObservedManager::MoveOn));
        manager.OverrideStateHandler(kGameStatePurgeBeforeUnload,
                                     static_cast<GameManagerImp::StateHandler>(&ObservedManager::Stay));
        GameFrameRecord frame;
        // The first step runs MoveOn, which changes the state; the next two run Stay, which
        // doesn't. One entry after three steps shows that the observer hears of changes, not of
        // steps.
        manager.Step(frame);
        manager.Step(frame);
        manager.Step(frame);
        EXPECT_EQ(SeenStates(), (std::vector<zk_int32>{kGameStatePurgeBeforeUnload}));
        // Emptied before the scope closes, so what is found afterwards comes from the destructor
        // alone.
        SeenStates().clear();
    }
    // The teardown's unload path ends in the ended state, which the observer sees too.
    EXPECT_EQ(SeenStates(), (std::vector<zk_int32>{kGameStateEnded}));
    // The observer is static and would go on recording managers made by later tests.
    GameManagerImp::SetStateObserver(nullptr);
}

TEST(RunEntry, OnlyOptionsNeitherTheRuntimeNorTheHeadlessLayerKnowsAreWarnedAbout) {
    // --ZKsysprop_add_entry and --report each take the next argument as their value, so --taken
    // and --not-an-option-here draw no warning. --ZKsysprop_nooverwrite takes none; otherwise it
    // would swallow --report and expose the argument after it. --frame is only a prefix of
    // --frames and must not match.
    const std::vector<std::u16string> arguments = {
        u"Greyvault2", u"--frame", u"10", u"--frames", u"5", u"--ZKsysprop_add_entry", u"--taken=as a value",
        u"--ZKsysprop_nooverwrite", u"--report", u"--not-an-option-here", u"plain", u"--Bogus"};
    testing::internal::CaptureStderr();
    AppEntry::WarnUnknownOptions(arguments);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Greyvault2: unknown option --frame ignored\nGreyvault2: unknown option --Bogus ignored\n");
}

TEST(RunEntry, TheRunsFirstLocalUserIsActiveAndSignedInUntilTheUsersAreDestroyed) {
    ZKUP::ZKUserPreferenceService* users = ZKUP::ZKUserPreferenceService::GetInstance();
    // The service is a singleton, so users left by an earlier test are removed first.
    users->DestroyAllUsers();
    AppEntry::CreateLocalUsers();
    const ZKUP::UserHandle first = users->GetActiveUser(0);
    ASSERT_NE(first, ZKUP::kInvalidUserHandle);
    EXPECT_EQ(users->GetActiveUser(1), ZKUP::kInvalidUserHandle) << "only the first is active";
    // Starts at -1 so that the expected index 0 can only have come from the registry.
    zk_int32 value = -1;
    zk_uint32 size = sizeof value;
    ASSERT_TRUE(users->GetRegistry(first)->Get("User.UserIndex", ZKUP::kPreferenceInt32, &value, &size));
    EXPECT_EQ(value, 0);
    // Get receives the size by pointer, so it is set afresh before the second read.
    size = sizeof value;
    ASSERT_TRUE(users->GetRegistry(first)->Get("User.SigninStatus", ZKUP::kPreferenceInt32, &value, &size));
    EXPECT_NE(value, 0);
    AppEntry::DestroyLocalUsers();
    EXPECT_EQ(users->GetActiveUser(0), ZKUP::kInvalidUserHandle);
    // The old handle must stop resolving too, not just leave the active slot.
    EXPECT_EQ(users->GetRegistry(first), nullptr);
}

}  // namespace RunReportTest
