// The area owner's states 0-7 over recording sets and builders: files kept and released, the
// prefabs prepared, two areas of a world loading at a time, a listener that refuses, the fourteen
// build steps and their teardown in reverse, the environment colour from the layout's type-4
// event, and the initial pose of a part.
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Map/Area/MapWorldList.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace MapAreaCtrlOwnerTest {

// The id packs the map name's numbers one per byte from the top: 0x0A is 10 and 0x02 is 2, so this
// is the id of "m10_02_00_00", the name the world test below puts in its list.
constexpr zk_int32 kM10_02 = 0x0A020000;

// A set whose state the test moves; it records the keep flag the owner writes.
class FakeFileSet : public MapAreaFileSetLink {
public:
    explicit FakeFileSet(std::vector<std::string>* log) : m_log(log) {}
    // The log line has to come first, since m_log is a member and is gone after the delete. The
    // host's map still holds the old pointer, so a test must not reach for a set its owner has
    // destroyed.
    void DeleteSelf() override {
        m_log->push_back("files destroyed");
        delete this;
    }
    void Update() override {}
    zk_uint8 GetState() const override { return state; }
    void SetWanted(bool keepIn) override { keep = keepIn; }
    // Hands over a copy of the view, so a test has to fill the view before it sets kStateHeld; the
    // owner then works from its own copy.
    void GetView(MapAreaResourceView* out) const override { *out = view; }
    zk_int32 CountFilled() const override { return state == kStateHeld ? 28 : 0; }
    // Nothing here moves the state by itself. A test sets kStateHeld to play a finished load and 0
    // to play a finished release, and the owner waits in its state until one of them is seen.
    zk_uint8 state = 0;
    bool keep = false;
    MapAreaResourceView view;

private:
    std::vector<std::string>* m_log;
};

class FakePrefabSet : public MapAreaPrefabSetLink {
public:
    explicit FakePrefabSet(std::vector<std::string>* log) : m_log(log) {}
    void DeleteSelf() override {
        m_log->push_back("prefabs destroyed");
        delete this;
    }
    // Always accepts, so the owner moves on to waiting for the state. The log line tells whether a
    // layout was passed, because these tests often run with a view whose layout was never filled
    // in.
    bool Collect(MapAreaLayout* layout) override {
        m_log->push_back(layout != nullptr ? "collect" : "collect without layout");
        return true;
    }
    void Update() override {}
    zk_uint8 GetState() const override { return state; }
    void SetWanted(bool keepIn) override { keep = keepIn; }
    zk_uint8 state = 0;
    bool keep = false;

private:
    std::vector<std::string>* m_log;
};

class RecordingPart : public MapAreaComponent {
public:
    RecordingPart(MapAreaPart part, std::vector<std::string>* log) : m_part(part), m_log(log) {}
    void Start() override { m_log->push_back("start " + std::to_string(static_cast<int>(m_part))); }
    // Logs the sub-step without the part number, so the part has to be read from the "create" line
    // before it: "create 1" then "sub 0" is part 1.
    void RunSubStep(zk_int32 subStep) override { m_log->push_back("sub " + std::to_string(subStep)); }
    // Logged apart from the "destroy" line the host writes, which lets a test check that a part is
    // released before it is destroyed.
    void Release() override { m_log->push_back("release " + std::to_string(static_cast<int>(m_part))); }

private:
    MapAreaPart m_part;
    std::vector<std::string>* m_log;
};

// The world and map manager the owners see: every part made, every notice and part logged.
class Providers : public MapAreaProviders, public MapWorldHost {
public:
    const MapWorldList* GetWorldList() const override { return list; }
    bool AreAllGroupsShown() const override { return false; }
    void PurgeUnusedResources() override {}
    MapWorld* GetWorld() const override { return world; }
    // The method is const but must give out a mutable interface, hence the cast. It is well
    // defined because the Providers objects in these tests are not const themselves.
    MapAreaProviders* GetAreaProviders() const override { return const_cast<Providers*>(this); }

    MapAreaComponent* CreatePart(MapAreaPart part, MapAreaCtrl& area) override {
        (void)area;
        // Returns before logging or counting. An owner that later called DestroyPart for a part it
        // never got would take liveParts below 0 and fail the fixture's final check.
        if (!makeParts) return nullptr;
        log.push_back("create " + std::to_string(static_cast<int>(part)));
        ++liveParts;
        // The part keeps a pointer to the host's log, so the host must outlive its parts. Clearing
        // the log in a test is fine, as the vector itself stays where it is.
        return new RecordingPart(part, &log);
    }
    void DestroyPart(MapAreaPart part, MapAreaComponent* component) override {
        log.push_back("destroy " + std::to_string(static_cast<int>(part)));
        --liveParts;
        delete component;
    }
    void Notify(MapAreaNotice notice, MapAreaCtrl& area) override {
        (void)area;
        log.push_back("notice " + std::to_string(static_cast<int>(notice)));
    }
    MapAreaFileSetLink* CreateFileSet(MapAreaCtrlOwner& owner) override {
        if (!makeSets) return nullptr;
        FakeFileSet* set = new FakeFileSet(&log);
        // Filed under the map id so that a test can find the set of one area among several; the
        // owner must therefore know its id by the time it asks for a set.
        files[owner.GetMapId()] = set;
        return set;
    }
    MapAreaPrefabSetLink* CreatePrefabSet(MapAreaCtrlOwner& owner) override {
        if (!makeSets) return nullptr;
        FakePrefabSet* set = new FakePrefabSet(&log);
        prefabs[owner.GetMapId()] = set;
        return set;
    }
    bool IsLoadGateBusy() const override { return gateBusy; }
    // Appends rather than overwrites, so comparing the list with a single colour also proves that
    // it was sent exactly once.
    void SetEnvironmentColor(zk_uint32 argb) override { colors.push_back(argb); }

    const MapWorldList* list = nullptr;
    // Stays null in the fixture tests, where an owner runs alone; the world test sets it so that
    // the owners can take account of each other.
    MapWorld* world = nullptr;
    bool makeParts = true;
    bool makeSets = true;
    bool gateBusy = false;
    zk_int32 liveParts = 0;
    std::vector<std::string> log;
    std::vector<zk_uint32> colors;
    std::map<zk_int32, FakeFileSet*> files;
    std::map<zk_int32, FakePrefabSet*> prefabs;
};

class Listener : public MapAreaCtrlOwnerListener {
public:
    bool MayBuild(MapAreaCtrlOwner& owner) override {
        (void)owner;
        return allow;
    }
    void OnTornDown(MapAreaCtrlOwner& owner) override {
        (void)owner;
        ++tornDown;
    }
    // Refuses by default; a test has to allow the build explicitly.
    bool allow = false;
    zk_int32 tornDown = 0;
};

class OwnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = CreateMapAreaCtrlOwner(ZKKR::GetFallbackHeap(), &host);
        ASSERT_NE(owner, nullptr);
        ASSERT_TRUE(owner->Setup(kM10_02, 0));
        owner->SetRequested(true);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when an ASSERT in SetUp failed, so the owner may still be
        // null here. Deleting it before the count below checks that an owner dropped halfway, for
        // example at buildStep 3, still destroys its remaining parts.
        if (owner != nullptr) owner->DeleteSelf();
        EXPECT_EQ(host.liveParts, 0);
    }
    // operator[] yields null, and adds an empty entry, if no set has been made for this id, so the
    // tests call this only after a first Update.
    FakeFileSet* Files() { return host.files[kM10_02]; }
    FakePrefabSet* Prefabs() { return host.prefabs[kM10_02]; }
    // Brings the owner to state 4 with its files and prefabs in.
    void ToBuilding() {
        // Four updates take the owner from idle through loading, preparing and waiting to
        // building, with buildStep still 0. If it is already loading, as in the colour test, this
        // first one changes nothing because the files are not held yet.
        owner->Update(0.0f);
        Files()->state = MapAreaFileSetLink::kStateHeld;
        owner->Update(0.0f);
        ASSERT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStatePreparing);
        Prefabs()->state = MapAreaPrefabSetLink::kStateReady;
        owner->Update(0.0f);
        owner->Update(0.0f);
        ASSERT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateBuilding);
    }

    Providers host;
    MapAreaCtrlOwner* owner = nullptr;
};

TEST_F(OwnerTest, WalksItsStatesWhileWantedAndBackToIdleOnceNot) {
    EXPECT_EQ(owner->GetEnvColor(), 0xFF003020u);
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateLoadingFiles);
    EXPECT_TRUE(Files()->keep);
    Files()->state = MapAreaFileSetLink::kStateHeld;
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStatePreparing);
    ASSERT_NE(owner->GetLayout(), nullptr);
    EXPECT_TRUE(Prefabs()->keep);
    // Waits for the prefabs, then builds one step a frame.
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStatePreparing);
    Prefabs()->state = MapAreaPrefabSetLink::kStateReady;
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateWaiting);
    // With no listener set, nothing can refuse, so waiting lasts a single update.
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateBuilding);
    // The fourteenth update both runs the last step and switches the state: after step 13 the
    // owner is still building, after step 14 it is built, with no extra update between.
    for (int step = 1; step <= 14; ++step) {
        owner->Update(0.0f);
        EXPECT_EQ(owner->buildStep, step);
        EXPECT_EQ(owner->GetOwnerState(), step < 14 ? MapAreaCtrlOwner::kStateBuilding : MapAreaCtrlOwner::kStateBuilt);
    }
    EXPECT_TRUE(owner->IsSettled());
    EXPECT_EQ(owner->prefabSet, Prefabs());
    // Without a type-4 event the colour stays, and goes to the renderer.
    EXPECT_EQ(owner->GetEnvColor(), 0xFF003020u);
    EXPECT_EQ(host.colors, (std::vector<zk_uint32>{0xFF003020u}));
    // Every step done: a further step runs nothing.
    const size_t logged = host.log.size();
    // True means that no step is left, and buildStep stays within its range of 0 to 14.
    EXPECT_TRUE(owner->BuildStep());
    EXPECT_EQ(host.log.size(), logged);

    owner->SetRequested(false);
    // One update undoes all fourteen steps. The prefabs are let go first while the files are still
    // kept; the files follow only when the prefab set reports that it is done.
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateReleasingPrefabs);
    EXPECT_EQ(owner->buildStep, 0);
    EXPECT_EQ(host.liveParts, 0);
    EXPECT_FALSE(Prefabs()->keep);
    EXPECT_TRUE(Files()->keep);
    // The prefab set still reports ready, so the owner must not move on yet.
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateReleasingPrefabs);
    Prefabs()->state = 0;
    // Layout and prefab set are dropped in the same update that stops keeping the files. From here
    // on Prefabs() would return a pointer the owner no longer holds, so the test leaves it alone.
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateReleasingFiles);
    EXPECT_EQ(owner->GetLayout(), nullptr);
    EXPECT_EQ(owner->GetOwnedPrefabSet(), nullptr);
    EXPECT_FALSE(Files()->keep);
    Files()->state = 0;
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateIdle);
}

TEST_F(OwnerTest, UnwantedWhileItsFilesLoadItKeepsThemUntilTheyArriveThenReleasesThem) {
    owner->Update(0.0f);
    owner->SetRequested(false);
    // A load that has begun is not cut short: the keep flag stays true over both updates although
    // nobody wants the area any more.
    owner->Update(0.0f);
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateLoadingFiles);
    EXPECT_TRUE(Files()->keep);
    Files()->state = MapAreaFileSetLink::kStateHeld;
    // Goes straight from loading to releasing. Preparing is skipped, which is why no layout has
    // been taken.
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateReleasingFiles);
    EXPECT_FALSE(Files()->keep);
    EXPECT_EQ(owner->GetLayout(), nullptr);
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateReleasingFiles);
    Files()->state = 0;
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateIdle);
    // Idle and unwanted, it keeps releasing; a busy load gate holds a wanted area idle too.
    owner->Update(0.0f);
    EXPECT_FALSE(Files()->keep);
    host.gateBusy = true;
    owner->SetRequested(true);
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateIdle);
    host.gateBusy = false;
    // Either flag is enough to want the area: with the request withdrawn and the gate free again,
    // the forced flag alone starts the load.
    owner->SetForceWanted(true);
    owner->SetRequested(false);
    owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateLoadingFiles);
}

TEST_F(OwnerTest, ARefusingListenerHoldsTheAreaWaitingAndHearsOfTheTeardown) {
    Listener listener;
    owner->SetListener(&listener);
    owner->Update(0.0f);
    Files()->state = MapAreaFileSetLink::kStateHeld;
    owner->Update(0.0f);
    Prefabs()->state = MapAreaPrefabSetLink::kStateReady;
    owner->Update(0.0f);
    // The update before this loop brought the owner to waiting; three more must not move it while
    // the listener refuses, and the prefabs stay kept meanwhile.
    for (int i = 0; i < 3; ++i) owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateWaiting);
    EXPECT_TRUE(Prefabs()->keep);
    listener.allow = true;
    // One update to leave waiting and fourteen build steps make 15.
    for (int i = 0; i < 15; ++i) owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateBuilt);
    owner->SetRequested(false);
    owner->Update(0.0f);
    // Told once for the whole teardown, not once for each of the fourteen steps undone.
    EXPECT_EQ(listener.tornDown, 1);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateReleasingPrefabs);
}

TEST_F(OwnerTest, UnwantedAfterStepSixItUndoesEveryStepInOneTeardownInReverse) {
    ToBuilding();
    for (int i = 0; i < 6; ++i) owner->Update(0.0f);
    ASSERT_EQ(owner->buildStep, 6);
    // Copied before the log is cleared, so that the build and the teardown can be compared
    // separately.
    const std::vector<std::string> built(host.log.begin(), host.log.end());
    host.log.clear();
    owner->SetRequested(false);
    owner->Update(0.0f);
    EXPECT_EQ(owner->buildStep, 0);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateReleasingPrefabs);
    // Steps 4-6 go in one step (the object builder), then the piece and collision builders, then
    // step 0's controls and notices.
    const std::vector<std::string> expected = {
        "destroy 1",  "notice 20", "destroy 0",  "destroy 2",  "notice 21", "destroy 7",
        "destroy 8",  "destroy 3", "notice 22",  "destroy 15", "destroy 14", "destroy 13",
        "destroy 12", "destroy 11", "destroy 10", "notice 23", "notice 24",
    };
    // The order is not a strict mirror of the build: 7 is created before 8 and also destroyed
    // before it. "notice 19" is absent here, though it opens the same stage when the teardown
    // starts from step 12, as the next test shows.
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(host.liveParts, 0);
    // What the steps built, in order: step 0's notices and controls, the builders, sub-steps 1-2.
    const std::vector<std::string> builtExpected = {
        "notice 0",  "notice 1",  "create 10", "create 11", "create 12", "create 13", "create 14",
        "create 15", "notice 2",  "create 3",  "start 3",   "create 7",  "create 8",  "notice 3",
        "create 2",  "start 2",   "create 0",  "start 0",   "create 1",  "sub 0",     "sub 1",
        "sub 2",
    };
    std::vector<std::string> builtSteps;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test. It
    // drops the prefab set's "collect" line, which is logged before the building starts.
    for (const std::string& line : built)
        if (line.rfind("notice", 0) == 0 || line.rfind("create", 0) == 0 || line.rfind("start", 0) == 0 ||
            line.rfind("sub", 0) == 0)
            builtSteps.push_back(line);
    EXPECT_EQ(builtSteps, builtExpected);
}

TEST_F(OwnerTest, TheLastStepsBuildTheLightsAndWindsAndTheirTeardownReleasesThem) {
    ToBuilding();
    for (int i = 0; i < 14; ++i) owner->Update(0.0f);
    ASSERT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateBuilt);
    host.log.clear();
    // Called directly, so the owner's state plays no part. False means that steps remain to be
    // undone, and buildStep is still above 0 after each of the three calls here.
    EXPECT_FALSE(owner->TeardownStep());
    EXPECT_EQ(host.log, (std::vector<std::string>{"notice 13"}));
    host.log.clear();
    EXPECT_FALSE(owner->TeardownStep());
    const std::vector<std::string> expected = {"notice 14", "destroy 9", "notice 15", "notice 16", "notice 17",
                                               "destroy 6", "notice 18", "release 5", "destroy 5", "release 4",
                                               "destroy 4"};
    // Parts 5 and 4 are released before they are destroyed, whereas 9 and 6 are just destroyed.
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(owner->buildStep, 12);
    host.log.clear();
    // Takes buildStep from 12 to 3 in one call, because the steps between them share part 1 and go
    // with it. The three remaining steps are left for DeleteSelf in the fixture's TearDown.
    EXPECT_FALSE(owner->TeardownStep());
    EXPECT_EQ(host.log, (std::vector<std::string>{"notice 19", "destroy 1", "notice 20"}));
    EXPECT_EQ(owner->buildStep, 3);
}

TEST_F(OwnerTest, WithoutSetsOrBuildersTheAreaStillBuildsAndGoes) {
    // The owner from SetUp was made with sets and parts allowed, so it is replaced by one that
    // sees the refusing host from the start.
    owner->DeleteSelf();
    host.makeSets = false;
    host.makeParts = false;
    owner = CreateMapAreaCtrlOwner(ZKKR::GetFallbackHeap(), &host);
    ASSERT_TRUE(owner->Setup(kM10_02, 0));
    owner->SetRequested(true);
    // The bound keeps a stuck owner from hanging the test. With sets the walk takes 18 updates, 4
    // to reach building and 14 steps, so 30 leaves room.
    for (int i = 0; i < 30 && owner->GetOwnerState() != MapAreaCtrlOwner::kStateBuilt; ++i) owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateBuilt);
    EXPECT_EQ(owner->buildStep, 14);
    // Parts that do not exist must not hold anything up: without builders the models count as
    // ready and the hit group test passes.
    EXPECT_TRUE(owner->AreModelsReady());
    EXPECT_TRUE(owner->TestHitGroups(nullptr, 0, 0));
    owner->SetRequested(false);
    for (int i = 0; i < 5; ++i) owner->Update(0.0f);
    EXPECT_EQ(owner->GetOwnerState(), MapAreaCtrlOwner::kStateIdle);
    EXPECT_EQ(owner->buildStep, 0);
}

// The layout's first type-4 event gives the colour: bytes 0-3 are red, green, blue and alpha; the
// area reads its rows from the view it copied.
TEST_F(OwnerTest, TheFirstTypeFourEventGivesTheEnvironmentColour) {
    ZKTest::MsbLayoutSpec layoutDesc;
    // The file order is red, green, blue, alpha but the colour is packed as ARGB, so 10 20 30 80
    // becomes 0x80102030. Taking the second event instead would give 0x04010203.
    layoutDesc.events = {ZKTest::MsbEvent(u"env", 4, 0, {0x10, 0x20, 0x30, 0x80}),
                   ZKTest::MsbEvent(u"env2", 4, 1, {0x01, 0x02, 0x03, 0x04})};
    const ZKTest::MsbImage image = ZKTest::WriteMsb(layoutDesc);
    MsbData msb(ZKKR::GetFallbackHeap());
    ASSERT_EQ(msb.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
    const ZKTest::Bytes instances = ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(1000, 40)});
    // Brings the owner to loading so that the set can be filled before ToBuilding marks it held
    // and the owner copies the view.
    owner->Update(0.0f);
    Files()->view.layout = &msb;
    Files()->view.mapObjectInstanceParam = ParamTable(instances.data(), instances.size());
    ToBuilding();
    for (int i = 0; i < 14; ++i) owner->Update(0.0f);
    EXPECT_EQ(owner->GetEnvColor(), 0x80102030u);
    // The copied view answers the rows of its tables; an absent table answers none.
    EXPECT_NE(owner->FindInstanceRow(1000), nullptr);
    EXPECT_EQ(owner->FindInstanceRow(5), nullptr);
    EXPECT_EQ(owner->FindTreasureBoxRow(1000), nullptr);
    EXPECT_EQ(host.colors, (std::vector<zk_uint32>{0x80102030u}));
    // Makes the owner let go of the layout while msb is still alive: the locals of the test body
    // are destroyed before the fixture's TearDown deletes the owner.
    owner->Teardown();
    EXPECT_EQ(owner->GetLayout(), nullptr);
}

// A pose target over two named bones.
class Pose : public MapPoseTarget {
public:
    void ResetToRestPose() override { ++resets; }
    // Answers -1 for a name the skeleton lacks, which the modifier has to take as "skip this
    // bone".
    zk_int32 FindBone(const zk_wchar* name) const override {
        const std::u16string text(name);
        return text == u"Bone0" ? 0 : text == u"Bone1" ? 1 : -1;
    }
    void SetLocalPose(zk_int32 bone, const Vector4& translation, const Vector4& rotation,
                      const Vector4& scale) override {
        (void)rotation;
        (void)scale;
        // Keeps just the bone and the x of its translation; rotation and scale are not checked by
        // these tests.
        set.push_back({bone, translation.x});
    }
    zk_int32 resets = 0;
    std::vector<std::pair<zk_int32, zk_float32>> set;
};

TEST_F(OwnerTest, TheInitialPoseComesFromThePartsPoseEntryOfThePart) {
    ZKTest::MsbLayoutSpec layoutDesc;
    layoutDesc.parts = {ZKTest::MsbPart(u"o0001", 1, 0, 0), ZKTest::MsbPart(u"o0002", 1, 1, 0),
                  ZKTest::MsbPart(u"o0003", 1, 2, 0)};
    layoutDesc.models = {ZKTest::MsbModel(u"o0000", 1, 0)};
    ZKTest::MsbBoneSpec known;
    known.nameIndex = 1;
    known.translation[0] = 2.5f;
    ZKTest::MsbBoneSpec unnamed;
    unnamed.nameIndex = 7;
    ZKTest::MsbBoneSpec unknown;
    unknown.nameIndex = 0;
    // Entries are found by the part index they carry, not by their place: part 0 uses the second
    // entry, part 1 the empty first one, and part 2 has none. In the second entry, name index 7
    // lies beyond the two names and index 0 is "Other", which the skeleton lacks, so just index 1,
    // "Bone1", is set. It stands in the middle to show that a skipped bone does not end the loop.
    layoutDesc.poses = {{1, {}}, {0, {unnamed, known, unknown}}};
    layoutDesc.boneNames = {u"Other", u"Bone1"};
    const ZKTest::MsbImage image = ZKTest::WriteMsb(layoutDesc);
    MsbData msb(ZKKR::GetFallbackHeap());
    ASSERT_EQ(msb.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
    owner->Update(0.0f);
    Files()->view.layout = &msb;
    Files()->state = MapAreaFileSetLink::kStateHeld;
    // Taking over the held files is enough for the pose lookup; neither prefabs nor build steps
    // are needed.
    owner->Update(0.0f);
    ASSERT_NE(owner->GetLayout(), nullptr);

    MapEntity parts[3];
    for (zk_int32 i = 0; i < 3; ++i) parts[i].SetLayoutPartRecord(msb.GetPart(i));
    Pose pose;
    // Only the named bone the skeleton has is set.
    EXPECT_TRUE(owner->GetInitialPoseModifier()->Modify(&parts[0], &pose));
    EXPECT_EQ(pose.set, (std::vector<std::pair<zk_int32, zk_float32>>{{1, 2.5f}}));
    // An entry with no bones answers true and leaves the rest pose; no entry answers false.
    pose.set.clear();
    EXPECT_TRUE(owner->Modify(&parts[1], &pose));
    EXPECT_TRUE(pose.set.empty());
    EXPECT_FALSE(owner->Modify(&parts[2], &pose));
    // The count is never cleared, so 3 means one reset for each call, including the one that
    // answered false.
    EXPECT_EQ(pose.resets, 3);
}

// A world of three wanted areas: a second starts while one other loads, the third waits.
TEST(OwnerWorldTest, TwoAreasLoadAtATimeAndAThirdWaits) {
    Providers host;
    const ZKTest::Bytes bytes = ZKTest::WriteMapWorldList({"m10_02_00_00", "m10_03_00_00", "m10_04_00_00"});
    MapWorldList list(ZKKR::GetFallbackHeap());
    ASSERT_TRUE(list.Load(bytes.data(), bytes.size()));
    host.list = &list;
    MapWorld world(ZKKR::GetFallbackHeap(), &host);
    // Set before Enter so that the owners can see their world from the first update.
    host.world = &world;
    ASSERT_TRUE(world.Enter(kM10_02));
    for (int i = 0; i < 4; ++i) world.Update(0.0f);
    ASSERT_EQ(world.GetAreaCount(), 3);
    EXPECT_TRUE(world.GetArea(0)->IsRequested());
    EXPECT_FALSE(world.GetArea(1)->IsRequested());
    // The world's own map is requested as the floor area; the others are forced wanted.
    for (zk_int32 j = 1; j < 3; ++j) world.GetArea(j)->SetForceWanted(true);
    world.Update(0.0f);
    EXPECT_EQ(world.GetArea(0)->GetOwnerState(), MapAreaCtrlOwner::kStateLoadingFiles);
    EXPECT_EQ(world.GetArea(1)->GetOwnerState(), MapAreaCtrlOwner::kStateLoadingFiles);
    EXPECT_EQ(world.GetArea(2)->GetOwnerState(), MapAreaCtrlOwner::kStateIdle);
    // Once one is idle again the third starts.
    // With another area forced, the first is requested no longer.
    world.SetForcedArea(1, MapGroupMask(), MapGroupMask());
    // Held files let the unwanted area go on to releasing, and state 0 then lets it reach idle.
    // Area 1 is still loading throughout, so this frees one of the two places.
    host.files[kM10_02]->state = MapAreaFileSetLink::kStateHeld;
    world.Update(0.0f);
    host.files[kM10_02]->state = 0;
    world.Update(0.0f);
    EXPECT_EQ(world.GetArea(0)->GetOwnerState(), MapAreaCtrlOwner::kStateIdle);
    // The third area's start is checked one update after the first was seen idle.
    world.Update(0.0f);
    EXPECT_EQ(world.GetArea(2)->GetOwnerState(), MapAreaCtrlOwner::kStateLoadingFiles);
    world.Leave();
    EXPECT_EQ(host.liveParts, 0);
}

}  // namespace MapAreaCtrlOwnerTest
