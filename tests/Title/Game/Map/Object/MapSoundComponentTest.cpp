// The map objects' sounds: set-up needs the animation component and tears down what it made; the
// reaction sound plays once per rise of the react flag, as the object's sound or its MapObjectParam
// override; sound positions and emitter matrices come from the model's dummy polygons; the TimeAct
// services play and stop through the component, on nodes of the environment sound pool.
#include "Title/Source/Game/Map/Object/MapSoundComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Environment/MapEnvSoundManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Animation/MapTimeActEventHandler.h"
#include "Title/Source/Game/Map/Animation/MapTimeActServices.h"
#include "Title/Source/Game/Map/Animation/MapTimeActTracks.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace MapSoundComponentTest {

// A model component whose dummy polygons the test places (no model is built).
class PlacedModel : public MapModelComponent {
public:
    // The matrix argument is ignored, so a polygon is answered exactly as the test placed it. That
    // is why polygon 40 is expected at (1, 2, 3) later on, and not moved by the entity's own (5,
    // 6, 7).
    void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out, const Matrix44&) override {
        dummyPolys.Answer(id, out);
    }
    ZKTest::PlacedDummyPolys dummyPolys;
};

// Matrices here carry the translation in the fourth row, with w at 1. The rows above it stay
// identity, so a placed polygon brings no rotation of its own.
Matrix44 Translation(zk_float32 x, zk_float32 y, zk_float32 z) {
    Matrix44 matrix = Matrix44::Identity();
    matrix.row[3] = Vector4{x, y, z, 1.0f};
    return matrix;
}

// A map object whose model component places dummy polygons.
using SoundObject = ZKTest::ComponentTestObject<PlacedModel>;

// The component goes on the default heap and no test deletes it: it is handed to an object through
// SetUp and goes away with that object. An override of 0 means that none is given.
MapSoundComponent* NewSound(zk_int32 soundIdOverride = 0) {
    return new (ZKKR::GetDefaultHeap()) MapSoundComponent(nullptr, soundIdOverride);
}

// The failing case sits in its own scope, so the bare object and its component are gone before the
// complete one is built.
TEST(MapSoundComponentTest, SetUpNeedsTheAnimationComponentAndTeardownTakesBackWhatItMade) {
    {
        SoundObject bare(false);
        MapSoundComponent* sound = NewSound();
        // A failed set-up must leave the component alive and readable, since the checks below
        // still call it. Everything it would have made has to be null.
        EXPECT_FALSE(bare.SetUp(sound));
        EXPECT_EQ(sound->GetSoundCtrl(), nullptr);
        EXPECT_EQ(sound->GetSlots(), nullptr);
        EXPECT_EQ(sound->backreadChain, nullptr) << "a failed set-up leaves no listener";
        EXPECT_EQ(sound->PlayObjectSound(nullptr, 3, 0, -1, 0, -1), 0u) << "no control: the null handle";
    }
    SoundObject object;
    MapSoundComponent* sound = NewSound();
    ASSERT_TRUE(object.SetUp(sound));
    ASSERT_NE(sound->GetSoundCtrl(), nullptr);
    ASSERT_NE(sound->GetSounds(), nullptr);
    ASSERT_NE(sound->GetSlots(), nullptr);
    EXPECT_EQ(sound->GetSlots()->GetOwnerModel(), object.model);
    // The list must hold exactly the component's own handler. The same list is looked at again
    // after Finalize, when that entry has to be gone.
    EXPECT_EQ(object.animation->GetTimeActHandlers().GetHandlers(),
              (std::vector<MapTimeActEventHandler*>{sound->GetTimeActHandler()}));
    EXPECT_NE(sound->backreadChain, nullptr);

    // Streaming moves it into task slot 2 and out; a refresh changes nothing.
    sound->OnBackreadActivate(nullptr, 0, 1);
    EXPECT_EQ(sound->GetUpdateGroup(), MapSoundComponent::kTaskSlot);
    sound->OnBackreadDeactivate(nullptr, 0, 0);
    EXPECT_EQ(sound->GetUpdateGroup(), MapSoundComponent::kTaskSlot);
    // The last argument tells the two deactivations apart: with 0 the component keeps its update
    // group, with 1 the group falls to -1 and the flag is cleared.
    sound->OnBackreadDeactivate(nullptr, 0, 1);
    EXPECT_EQ(sound->GetUpdateGroup(), -1);
    EXPECT_EQ(sound->GetFlags() & MapSoundComponent::kFlagInTaskSlot, 0u);

    // Finalize is called by hand while the object still lives, because only then can the animation
    // component's handler list be seen to lose its entry.
    sound->Finalize();
    EXPECT_TRUE(object.animation->GetTimeActHandlers().GetHandlers().empty());
    EXPECT_EQ(sound->GetSoundCtrl(), nullptr);
    EXPECT_EQ(sound->GetSlots(), nullptr);
    EXPECT_EQ(sound->GetTimeActHandler(), nullptr);
    EXPECT_EQ(sound->backreadChain, nullptr);
}

TEST(MapSoundComponentTest, SoundPositionsAndEmitterMatricesComeFromTheDummyPolygons) {
    SoundObject object;
    Matrix44 world = Matrix44::Identity();
    // Only rows 0 and 2 change, so up stays (0, 1, 0). With this turn row[0].z is -1 where the
    // identity has 0, which lets the checks below tell the entity's matrix from an identity.
    world.row[0] = Vector4{0.0f, 0.0f, -1.0f, 0.0f};  // a quarter turn about y
    world.row[2] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    world.row[3] = Vector4{5.0f, 6.0f, 7.0f, 1.0f};
    // Only id 40 is placed. Id 41 is used below as the one the model cannot answer.
    object.model->dummyPolys.Place(40, Translation(1.0f, 2.0f, 3.0f));
    MapSoundComponent* sound = NewSound();
    ASSERT_TRUE(object.SetUp(sound));
    object.entity.SetMatrix(world);  // set-up takes the layout's (here none)
    const MapSoundCtrl& ctrl = *sound->GetSoundCtrl();

    const auto expectAt = [](const Vector4& v, zk_float32 x, zk_float32 y, zk_float32 z, const char* what) {
        EXPECT_FLOAT_EQ(v.x, x) << what;
        EXPECT_FLOAT_EQ(v.y, y) << what;
        EXPECT_FLOAT_EQ(v.z, z) << what;
        EXPECT_FLOAT_EQ(v.w, 1.0f) << what;
    };
    expectAt(ctrl.GetSoundPosition(-1), 5.0f, 6.0f, 7.0f, "-1: the entity's position");
    expectAt(ctrl.GetSoundPosition(41), 5.0f, 6.0f, 7.0f, "an id the model lacks: the matrix translation");
    // The polygon's position is taken as it stands, without adding the entity's translation.
    expectAt(ctrl.GetSoundPosition(40), 1.0f, 2.0f, 3.0f, "the dummy polygon");
    EXPECT_FLOAT_EQ(ctrl.GetDummyPolyMatrix(41).row[0].z, -1.0f) << "the entity's whole matrix";

    // Emitters: bit 11 or a missing polygon give the model's matrix; a polygon gives the upright
    // frame facing the model's third row, at the polygon.
    const MapSoundSlotCtrl& slots = *sound->GetSlots();
    // Two ways to the same fallback: 0x0800 | 40 is 2088, where bit 11 wins although polygon 40
    // exists, and 41 has the bit clear but no polygon behind it.
    for (const zk_uint16 placement : {static_cast<zk_uint16>(0x0800 | 40), static_cast<zk_uint16>(41)}) {
        const Matrix44 m = slots.GetEmitterMatrix(placement);
        EXPECT_FLOAT_EQ(m.row[0].z, -1.0f) << placement;
        expectAt(m.row[3], 5.0f, 6.0f, 7.0f, "the model's matrix");
    }
    // Rotation and position come from different places. The model's third row (1, 0, 0) is the
    // facing and (0, 1, 0) the up axis; up cross facing gives the first row (0, 0, -1). The
    // polygon's own rotation is identity, so a -1 in row[0].z can't have come from it.
    const Matrix44 at = slots.GetEmitterMatrix(40);
    EXPECT_FLOAT_EQ(at.row[0].x, 0.0f);
    EXPECT_FLOAT_EQ(at.row[0].z, -1.0f);
    EXPECT_FLOAT_EQ(at.row[1].y, 1.0f);
    EXPECT_FLOAT_EQ(at.row[2].x, 1.0f);
    expectAt(at.row[3], 1.0f, 2.0f, 3.0f, "at the polygon");

    // Without a model component: the identity.
    MapEntity plain(nullptr, MapEntity::kKindObject);
    plain.SetMatrix(world);
    // No model component is a different case from a model that lacks the polygon. There the
    // entity's matrix is the answer; here it is the identity, although the entity has been moved
    // to (5, 6, 7).
    const MapSoundCtrl bare(&plain, nullptr);
    EXPECT_FLOAT_EQ(bare.GetDummyPolyMatrix(40).row[3].x, 0.0f);
    EXPECT_FLOAT_EQ(bare.GetDummyPolyMatrix(40).row[0].x, 1.0f);
}

// A game in play with the sound library held, the map's environment sound manager lending the
// nodes, and a map object with a gimmick whose react flag the test sets.
class MapSoundComponentInPlayTest : public GameTestSupport::GameTest {
protected:
    // The manager's own sound pool is remembered before the test's pool replaces it, so that
    // TearDown can put it back. The final Clear drops whatever was heard while the game started,
    // so each test begins with an empty list.
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        maps = game->GetMapManager();
        ASSERT_NE(maps, nullptr);
        previous = maps->GetEnvSoundManager();
        ASSERT_TRUE(pool.Setup());
        maps->SetEnvSoundManager(&pool);
        heard = std::make_unique<SoundPlaybackTestSupport::HeardSounds>();
        ASSERT_TRUE(heard->IsHeld());
        heard->Clear();
    }
    // The order matters. The object goes first, while its pool is still the map manager's, so its
    // blocks can be handed back. The previous pool is restored before the fixture's own is
    // destroyed with the other members. The null check covers a SetUp that stopped early, since
    // TearDown runs even then.
    void TearDown() override {
        object.reset();
        heard.reset();
        if (maps != nullptr) maps->SetEnvSoundManager(previous);
        GameTest::TearDown();
    }
    // The object, its gimmick over a state-act component, and the sound component set up.
    MapSoundComponent* Build(zk_int32 soundIdOverride) {
        object = std::make_unique<SoundObject>();
        stateAct = object->Add(new (ZKKR::GetDefaultHeap()) MapObjStateActComponent());
        // The control is a member of the fixture and only lent here, so it has to outlive the
        // object.
        stateAct->SetCtrl(&ctrl);
        // State-act and gimmick components are added before the sound component is set up, so the
        // object is complete by then.
        gimmick = object->Add(new (ZKKR::GetDefaultHeap()) MapObjGimmickComponent(-1, 0));
        MapSoundComponent* sound = NewSound(soundIdOverride);
        if (!object->SetUp(sound)) return nullptr;
        return sound;
    }
    // Reading also empties the list, so each call returns just the sounds played since the
    // previous one, in playing order.
    std::vector<std::string> Heard() {
        std::vector<std::string> names;
        for (const auto& played : heard->Sounds()) names.push_back(played.name);
        heard->Clear();
        return names;
    }

    GameManagerImp* game = nullptr;
    MapManager* maps = nullptr;
    MapEnvSoundManager* previous = nullptr;
    MapEnvSoundManager pool;
    std::unique_ptr<SoundPlaybackTestSupport::HeardSounds> heard;
    ZKTest::FakeStateActCtrl ctrl;
    std::unique_ptr<SoundObject> object;
    MapObjStateActComponent* stateAct = nullptr;
    MapObjGimmickComponent* gimmick = nullptr;
};

TEST_F(MapSoundComponentInPlayTest, TheReactionSoundPlaysOncePerRiseOfTheReactFlag) {
    // The expected names are "o", the number in six digits, then the sound in three: override 123
    // gives o, 000123, 008. A negative override silences the object. The field can be called
    // override because that word is special only in certain places of a declaration.
    struct Case {
        zk_int32 override;
        const char* sound;  // null: none
    };
    // The layout model of these objects has no number (0); the override replaces it.
    const Case cases[] = {{123, "o000123008"}, {0, "o000000008"}, {-5, nullptr}};
    for (const Case& c : cases) {
        MapSoundComponent* sound = Build(c.override);
        ASSERT_NE(sound, nullptr);
        GameFrameRecord frame;
        frame.frameTime = 1.0f / 30.0f;
        sound->Update(&frame);
        EXPECT_TRUE(Heard().empty()) << c.override << ": the flag is down";
        gimmick->SetReactFlag(true);
        // Three updates with the flag up must give one sound, so the component has to remember the
        // flag's state from one update to the next.
        for (zk_int32 i = 0; i < 3; ++i) sound->Update(&frame);
        const std::vector<std::string> once =
            c.sound != nullptr ? std::vector<std::string>{c.sound} : std::vector<std::string>{};
        EXPECT_EQ(Heard(), once) << c.override << ": once while the flag stays up";
        gimmick->SetReactFlag(false);
        // This update has to run while the flag is down. Without it the component would never see
        // the fall, and raising the flag again would not count as a new rise.
        sound->Update(&frame);
        gimmick->SetReactFlag(true);
        sound->Update(&frame);
        EXPECT_EQ(Heard(), once) << c.override << ": again on the next rise";
        // Only the address is kept, as the key under which the pool counts blocks. The slots
        // themselves are gone by the second count, after the object is destroyed.
        const void* slots = sound->GetSlots();
        if (c.sound != nullptr) {
            EXPECT_GT(pool.CountBlocks(slots), 0) << c.override;
        }
        stateAct->Finalize();
        object.reset();
        EXPECT_EQ(pool.CountBlocks(slots), 0) << c.override << ": the object's blocks went back";
    }
}

TEST_F(MapSoundComponentInPlayTest, TimeActSoundsPlayAndStopOnNodesOfThePool) {
    MapSoundComponent* sound = Build(77);
    ASSERT_NE(sound, nullptr);
    MapTimeActServices* services = GetMapTimeActServices();
    // Kind 3 forms the sound number itself and gives 003. Kind 100 below takes the number passed
    // after it, so 55 gives 055.
    const zk_uint32 kind3 = services->PlaySound(sound, 3, 0, -1, 1, -1);
    // A direct sound does not use the object's number 77: its name is "a" followed by the id in
    // nine digits, so 4321 becomes a000004321.
    const zk_uint32 direct = services->PlaySoundDirect(sound, 4321, -1);
    const zk_uint32 byNumber = services->PlaySound(sound, 100, 55, -1, 0, -1);
    EXPECT_EQ(services->PlaySound(sound, 9, 0, -1, 0, -1), 0u) << "kind 9 names no object sound";
    // Three names for four calls: the refused kind 9 must leave no trace among the sounds heard,
    // besides returning 0.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"o000077003", "a000004321", "o000077055"}));
    EXPECT_NE(kind3, 0u);
    EXPECT_NE(direct, 0u);
    EXPECT_NE(byNumber, 0u);
    MapSoundSlotCtrl* slots = sound->GetSlots();
    EXPECT_EQ(pool.CountBlocks(slots), 3) << "one pool block per node";
    EXPECT_FALSE(slots->FindByHandle(kind3)->IsFixed()) << "follow 1: the sound follows";
    EXPECT_TRUE(slots->FindByHandle(byNumber)->IsFixed());

    // The slot and its block go at once, with no update in between, and the other two sounds are
    // untouched: three blocks become two.
    services->StopSound(sound, kind3);
    EXPECT_EQ(slots->FindByHandle(kind3), nullptr);
    EXPECT_NE(slots->FindByHandle(direct), nullptr);
    EXPECT_EQ(pool.CountBlocks(slots), 2);
    services->StopSound(sound, 0);  // the null handle stops nothing
    EXPECT_EQ(pool.CountBlocks(slots), 2);

    // Two sounds are still playing here, so the teardown has blocks to give back. The slots
    // pointer fetched earlier serves below only as the pool's key.
    sound->Finalize();
    EXPECT_EQ(pool.CountBlocks(slots), 0) << "teardown hands every block back";
}

TEST_F(MapSoundComponentInPlayTest, TheObjectsTimeActSoundTrackPlaysItsSoundUntilTheEventEnds) {
    MapSoundComponent* sound = Build(77);
    ASSERT_NE(sound, nullptr);
    TimeActTrackRecord record{MapTimeActTrackSound::kTrackType, nullptr, 0, 0, nullptr};
    TimeActTrack* track = sound->GetTimeActHandler()->CreateTrack(nullptr, &record);
    ASSERT_NE(track, nullptr);
    // Sound id 5000, kind 3, not kept playing, dummy polygon -1, following.
    zk_uint8 parameters[9] = {};
    const zk_int32 soundId = 5000;
    // The id fills bytes 0 to 3 and is copied bytewise, since a byte array has no alignment to
    // rely on. For kind 3 it does not reach the name: the sound heard is built from override 77
    // and the kind.
    std::memcpy(parameters, &soundId, sizeof soundId);
    parameters[4] = 3;
    // Bytes 6 and 7 form a signed 16-bit value, so 0xFFFF is dummy polygon -1. Byte 5 stays zero,
    // which is the "not kept playing" setting.
    parameters[6] = 0xFF;
    parameters[7] = 0xFF;
    parameters[8] = 1;
    TimeActEventInfo info{};
    info.type = MapTimeActTrackSound::kTrackType;
    info.parameters = parameters;
    info.parameterBytes = sizeof parameters;
    info.start = 0.0f;
    info.end = 1.0f;
    info.to = 0.1f;
    // The first step enters the event and runs to 0.1 of its 1.0 length, which starts the sound.
    // The second clears this mark and sets left at the end, which stops it.
    info.entered = 1;
    track->OnEvent(info);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"o000077003"}));
    EXPECT_EQ(pool.CountBlocks(sound->GetSlots()), 1);
    info.entered = 0;
    info.to = 1.0f;
    info.left = 1;
    track->OnEvent(info);
    EXPECT_EQ(pool.CountBlocks(sound->GetSlots()), 0) << "the event's end stops the sound";
    // Two steps in this order: the handler finishes with the track first, and its memory is then
    // freed from the default heap.
    sound->GetTimeActHandler()->DestroyTrack(track);
    ZKKR::DeleteObject(track, ZKKR::GetDefaultHeap());
}

}  // namespace MapSoundComponentTest
