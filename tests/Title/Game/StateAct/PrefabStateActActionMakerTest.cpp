// Prefab action items turned into state-act action records: each category's fields, the items
// that read the object's rows, location items up to the map's location volume, and data that
// does not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Game/StateAct/StateActActionTestSupport.h"
#include "Title/Source/Game/Map/Location/MapStateActLocation.h"
#include "Title/Source/Game/StateAct/PrefabStateActActionMaker.h"
#include "Title/Source/Game/StateAct/StateActAction.h"
#include "Title/Source/Game/StateAct/StateActActionContext.h"
#include "Title/Source/Game/World/AppLog.h"

namespace PrefabStateActActionMakerTest {

using StateActActionTestSupport::RecordingEntity;
typedef std::vector<zk_uint8> Bytes;

// Little-endian item data built field by field.
class Data {
public:
    Data& U32(zk_uint32 v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<zk_uint8>(v >> (8 * i)));
        return *this;
    }
    Data& I32(zk_int32 v) { return U32(static_cast<zk_uint32>(v)); }
    Data& F32(zk_float32 v) {
        zk_uint32 bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Data& U16(zk_uint16 v) {
        bytes.push_back(static_cast<zk_uint8>(v));
        bytes.push_back(static_cast<zk_uint8>(v >> 8));
        return *this;
    }
    PrefabLib::PfPrefabData View() const {
        PrefabLib::PfPrefabData data;
        data.bytes = bytes.empty() ? nullptr : bytes.data();
        data.size = static_cast<zk_uint32>(bytes.size());
        return data;
    }
    Bytes bytes;
};

struct ActionDeleter {
    void operator()(StateActAction* action) const { ZKKR::DeleteObject(action, ZKKR::GetDefaultHeap()); }
};
typedef std::unique_ptr<StateActAction, ActionDeleter> ActionPtr;

class PrefabStateActActionMakerTest : public ::testing::Test {
protected:
    void SetUp() override { AppLog::SetEnabled(false); }
    void TearDown() override { AppLog::SetEnabled(true); }

    // Appends one item; the action made so far.
    bool Append(zk_uint32 category, const Data& data) { return handler.AppendItem(category, data.View()); }
    ActionPtr Take() { return ActionPtr(maker.Take()); }

    StateActActionMaker maker{ZKKR::GetDefaultHeap()};
    PrefabStateActObjectRows rows;
    PrefabStateActActionMaker handler{&maker, rows};
};

TEST_F(PrefabStateActActionMakerTest, LocationItemsGiveTriggerModeShapeAndSizes) {
    struct Case {
        zk_uint32 shape;
        zk_float32 sizes[3];
    };
    const Case cases[] = {{0, {1.5f, 0.0f, 0.0f}}, {1, {2.5f, 3.5f, 0.0f}}, {2, {4.0f, 5.0f, 6.0f}}};
    for (const Case& c : cases) {
        StateActActionMaker one(ZKKR::GetDefaultHeap());
        PrefabStateActActionMaker items(&one, rows);
        // State 17 in bits 1-8, trigger mode 3 in bits 9-10, the shape from bit 11.
        const zk_uint32 flags = (17u << 1) | (3u << 9) | (c.shape << 11);
        Data data;
        data.F32(2.0f).F32(-1.0f).F32(0.5f).F32(3.14159265f / 2.0f).U32(flags);
        // Sphere radius at 20, cylinder at 24 and 28, box at 32, 36 and 40; the rest is noise.
        data.F32(c.shape == 0 ? c.sizes[0] : 99.0f).F32(c.shape == 1 ? c.sizes[0] : 99.0f);
        data.F32(c.shape == 1 ? c.sizes[1] : 99.0f).F32(c.shape == 2 ? c.sizes[0] : 99.0f);
        data.F32(c.shape == 2 ? c.sizes[1] : 99.0f).F32(c.shape == 2 ? c.sizes[2] : 99.0f);
        ASSERT_TRUE(items.AppendItem(PrefabStateActActionMaker::kLocation, data.View())) << c.shape;
        ActionPtr action(one.Take());
        ASSERT_NE(action, nullptr);
        const StateActActionRecord* record = action->FindFirst(StateActActionRecord::kLocation);
        ASSERT_NE(record, nullptr);
        const StateActRecords::Location location = StateActRecords::Location::From(*record);
        EXPECT_EQ(location.shape, static_cast<zk_int32>(c.shape));
        EXPECT_EQ(location.triggerMode, 3);
        EXPECT_EQ(location.state, 17);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(location.sizes[i], c.sizes[i]) << c.shape << " " << i;
        EXPECT_EQ(location.offsets[0], 64);
        EXPECT_EQ(location.offsets[1], -32);
        EXPECT_EQ(location.offsets[2], 16);
        EXPECT_NEAR(location.AngleRadians(), 3.14159265f / 2.0f, 1e-4f);
    }
}

// The map object's CreateLocation as it hands the volume to the map.
struct Placed {
    MapStateActLocation* location = nullptr;
};
void PlaceLocation(RecordingEntity& self, const Vector4& position, zk_float32 angle, zk_int32 triggerMode,
                   zk_uint8 state, zk_int32 shape, const zk_float32 (&sizes)[3]) {
    MapStateActLocationRequest request;
    request.position = position;
    request.angle = angle;
    request.triggerMode = triggerMode;
    request.state = state;
    request.shape = shape;
    for (int i = 0; i < 3; ++i) request.sizes[i] = sizes[i];
    static_cast<Placed*>(self.user)->location = CreateMapStateActLocation(ZKKR::GetDefaultHeap(), nullptr, request);
}

TEST_F(PrefabStateActActionMakerTest, LocationItemReachesTheMapsLocationVolume) {
    Data data;
    data.F32(1.0f).F32(0.0f).F32(-2.0f).F32(0.0f).U32((4u << 1) | (2u << 9) | (2u << 11));
    data.F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f).F32(2.0f).F32(3.0f);
    ASSERT_TRUE(Append(PrefabStateActActionMaker::kLocation, data));
    ActionPtr action = Take();
    RecordingEntity entity;
    Placed placed;
    entity.user = &placed;
    entity.onCreateLocation = &PlaceLocation;
    StateActActionContext context(ZKKR::GetDefaultHeap(), &entity);
    ASSERT_TRUE(context.Start(*action, nullptr, nullptr));
    ASSERT_NE(placed.location, nullptr);
    const MapStateActLocationRequest& request = placed.location->GetRequest();
    EXPECT_EQ(request.shape, MapStateActLocationRequest::kBox);
    EXPECT_EQ(request.triggerMode, 2);
    EXPECT_EQ(request.state, 4);
    EXPECT_FLOAT_EQ(request.sizes[2], 3.0f);
    EXPECT_FLOAT_EQ(request.position.x, 1.0f);
    EXPECT_FLOAT_EQ(request.position.z, -2.0f);
    DestroyMapStateActLocation(placed.location, ZKKR::GetDefaultHeap());

    // A shape or trigger mode the map has no volume for is refused.
    MapStateActLocationRequest bad;
    bad.shape = 3;
    EXPECT_EQ(CreateMapStateActLocation(ZKKR::GetDefaultHeap(), nullptr, bad), nullptr);
    bad.shape = 0;
    bad.triggerMode = 4;
    EXPECT_EQ(CreateMapStateActLocation(ZKKR::GetDefaultHeap(), nullptr, bad), nullptr);
}

TEST_F(PrefabStateActActionMakerTest, ItemsOfTheirOwnDataGiveTheirRecords) {
    EXPECT_TRUE(Append(5000, Data().F32(3.0f).I32(3).F32(1.0f).F32(2.0f).F32(4.0f)));
    EXPECT_FALSE(Append(5000, Data().F32(3.0f).I32(1).F32(1.0f).F32(2.0f).F32(4.0f)));  // no such point
    EXPECT_TRUE(Append(5005, Data().F32(2.5f)));
    EXPECT_TRUE(Append(5006, Data()));
    EXPECT_TRUE(Append(5007, Data().U32(0x0101u).I32(7).I32(-8)));  // source 1, keep
    // Animation, source 1: loop, random start mode, frames 5..900 in bits 7-16 and 17-26.
    EXPECT_TRUE(Append(5008, Data().I32(33).U32(1u | (3u << 2) | (1u << 4) | (5u << 7) | (900u << 17)).F32(0.5f)));
    EXPECT_TRUE(Append(5010, Data().F32(1.0f).U32(3)));          // one duration
    EXPECT_TRUE(Append(5016, Data().F32(2.0f).U32(16 | 5)));     // channels 0 and 2
    EXPECT_TRUE(Append(5011, Data().U16(2).U16(300).I32(12).U16(1)));
    EXPECT_FALSE(Append(5011, Data().U16(3).U16(300).I32(12).U16(1)));  // no such position kind
    EXPECT_TRUE(Append(5012, Data().I32(1).I32(44)));
    EXPECT_TRUE(Append(5013, Data()));
    EXPECT_TRUE(Append(5015, Data().I32(70).I32(71)));
    for (const zk_uint32 category : {5001u, 5002u, 5004u, 5009u, 4999u, 5017u}) EXPECT_FALSE(Append(category, Data().U32(1)));
    ActionPtr action = Take();
    ASSERT_NE(action, nullptr);

    const StateActRecords::Push push = StateActRecords::Push::From(*action->FindFirst(StateActActionRecord::kPush));
    EXPECT_EQ(push.pointMode, 3);
    EXPECT_FLOAT_EQ(push.z, 4.0f);
    EXPECT_FLOAT_EQ(action->FindFirst(StateActActionRecord::kMinimumDuration)->Float(0), 2.5f);
    EXPECT_TRUE(action->Has(StateActActionRecord::kTouch));
    const StateActRecords::Bullet bullet =
        StateActRecords::Bullet::From(*action->FindFirst(StateActActionRecord::kBullet));
    EXPECT_EQ(bullet.first, 7);
    EXPECT_EQ(bullet.second, -8);
    EXPECT_TRUE(bullet.keep);
    const StateActRecords::Animation animation =
        StateActRecords::Animation::From(*action->FindFirst(StateActActionRecord::kAnimation));
    EXPECT_EQ(animation.id, 33);
    EXPECT_TRUE(animation.loop);
    EXPECT_EQ(animation.startMode, StateActRecords::Animation::kStartRandom);
    EXPECT_EQ(animation.lowestFrame, 5u);
    EXPECT_EQ(animation.highestFrame, 900u);
    EXPECT_FLOAT_EQ(animation.playValue, 0.5f);
    const StateActRecords::Fade out = StateActRecords::Fade::From(*action->FindFirst(StateActActionRecord::kFadeOut));
    EXPECT_FALSE(out.perChannel);
    EXPECT_FLOAT_EQ(out.durations[3], 1.0f);
    const StateActRecords::Fade in = StateActRecords::Fade::From(*action->FindFirst(StateActActionRecord::kFadeIn));
    EXPECT_TRUE(in.perChannel);
    const zk_float32 expected[4] = {2.0f, -1.0f, 2.0f, -1.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(in.durations[i], expected[i]);
    const StateActRecords::Sound sound = StateActRecords::Sound::From(*action->FindFirst(StateActActionRecord::kSound));
    EXPECT_EQ(sound.positionKind, 2);
    EXPECT_EQ(sound.soundId, 300);
    EXPECT_EQ(sound.dummyPolygon, 12);
    EXPECT_TRUE(sound.keep);
    EXPECT_EQ(action->FindFirst(StateActActionRecord::kPose)->Int(1), 44);
    EXPECT_TRUE(action->Has(StateActActionRecord::kProtection));
    EXPECT_EQ(action->FindFirst(StateActActionRecord::kKeyGuide)->Int(0), 70);
    EXPECT_EQ(action->GetCount(), 11u);
}

// A MapObjectGDParam row: animation 61 looping from a random frame 3..40; effect sets 0 (dummy
// polygon 100, target selector 1, flag 0) and 2 (dummy polygon 120, selector 5 with target value
// 9, flag 1); the default effect on dummy polygon 150, target kind 2, third value 200.
Bytes GdRow() {
    Bytes row(64, 0);
    auto put32 = [&](size_t at, zk_int32 v) {
        for (int i = 0; i < 4; ++i) row[at + i] = static_cast<zk_uint8>(static_cast<zk_uint32>(v) >> (8 * i));
    };
    put32(0, 61);
    row[4] = 3;
    row[6] = 40;
    row[8] = 1;
    for (int set = 0; set < 6; ++set) put32(16 + 4 * set, -1);
    put32(16, 100);
    row[44] = 1;
    put32(24, 120);
    row[46] = 5;
    row[53] = 9;
    row[60] = 1;
    put32(40, 150);
    row[50] = 2;
    row[57] = 200;
    return row;
}

TEST_F(PrefabStateActActionMakerTest, ItemsOfSourceTwoReadTheObjectsRows) {
    const Bytes gd = GdRow();
    Bytes instance(12, 0);
    instance[4] = 6;  // second bullet value
    instance[8] = 5;  // first bullet value
    rows.gdRow = gd.data();
    rows.gdRowSize = gd.size();
    rows.instanceRow = instance.data();
    rows.instanceRowSize = instance.size();
    StateActActionMaker one(ZKKR::GetDefaultHeap());
    PrefabStateActActionMaker items(&one, rows);
    auto effect = [&](zk_uint32 control, zk_int32 secondSet) {
        return items.AppendItem(5003, Data().U32(control).I32(secondSet).I32(0).I32(0).F32(0.5f).F32(0.25f).View());
    };
    const zk_uint32 source2 = 2u << 1;
    EXPECT_TRUE(effect(1u | source2 | (2u << 12) | (1u << 8) | (2u << 10), 0));  // keep, set 2, second from set 0
    EXPECT_TRUE(effect(1u | source2 | (0u << 12), 4));                          // keep, set 0, no set 4
    EXPECT_FALSE(effect(1u | source2 | (1u << 12), 0));                         // set 1 is absent
    EXPECT_FALSE(effect(1u | source2 | (9u << 12), 0));                         // no set 9
    EXPECT_TRUE(effect(source2, 0));                                            // the row's default effect
    EXPECT_FALSE(effect(source2 | (1u << 12), 0));                              // only set 0 has a default
    EXPECT_TRUE(effect((1u << 1) | (1u << 3), 0));                              // source 1, target kind 1
    EXPECT_FALSE(effect(1u | (1u << 1), 0));                                    // source 1 is never kept
    EXPECT_TRUE(items.AppendItem(5007, Data().U32(2).View()));                  // bullet from the instance row
    EXPECT_TRUE(items.AppendItem(5008, Data().I32(0).U32(2u << 4).F32(0.0f).View()));
    ActionPtr action(one.Take());
    ASSERT_NE(action, nullptr);

    std::vector<StateActRecords::Effect> effects;
    for (zk_size_t i = 0; i < action->GetCount(); ++i)
        if (action->GetRecord(i).kind == StateActActionRecord::kEffect)
            effects.push_back(StateActRecords::Effect::From(action->GetRecord(i)));
    ASSERT_EQ(effects.size(), 4u);
    // Set 2: id 2 - 16382, its dummy polygon, target value 9 (kind 2), bit 1 clear for flag 1.
    EXPECT_EQ(effects[0].id, -16380);
    EXPECT_EQ(effects[0].firstDummyPolygon, 120);
    EXPECT_EQ(effects[0].secondDummyPolygon, 100);
    EXPECT_EQ(effects[0].TargetKind(), 2);
    EXPECT_EQ(effects[0].thirdValue, 9);
    EXPECT_FALSE(effects[0].Bit1());
    EXPECT_TRUE(effects[0].IsKeep());
    EXPECT_EQ(effects[0].StartVariant(), 1);
    EXPECT_EQ(effects[0].StopMode(), 2);
    EXPECT_FLOAT_EQ(effects[0].stopValue, 0.25f);
    // Set 0: target selector 1 gives -2 (kind 1), flag 0 sets bit 1.
    EXPECT_EQ(effects[1].id, -16382);
    EXPECT_EQ(effects[1].secondDummyPolygon, 0);
    EXPECT_EQ(effects[1].TargetKind(), 1);
    EXPECT_EQ(effects[1].thirdValue, -2);
    EXPECT_TRUE(effects[1].Bit1());
    // The default effect.
    EXPECT_EQ(effects[2].id, PrefabStateActActionMaker::kOwnEffectId);
    EXPECT_EQ(effects[2].firstDummyPolygon, 150);
    EXPECT_EQ(effects[2].TargetKind(), 2);
    EXPECT_EQ(effects[2].thirdValue, 200);
    EXPECT_FALSE(effects[2].Bit1());
    EXPECT_FALSE(effects[2].IsKeep());
    // The item's own effect.
    EXPECT_EQ(effects[3].id, PrefabStateActActionMaker::kOwnEffectId);
    EXPECT_EQ(effects[3].TargetKind(), 1);
    EXPECT_TRUE(effects[3].Bit1());

    const StateActRecords::Bullet bullet =
        StateActRecords::Bullet::From(*action->FindFirst(StateActActionRecord::kBullet));
    EXPECT_EQ(bullet.first, 5);
    EXPECT_EQ(bullet.second, 6);
    const StateActRecords::Animation animation =
        StateActRecords::Animation::From(*action->FindFirst(StateActActionRecord::kAnimation));
    EXPECT_EQ(animation.id, 61);
    EXPECT_TRUE(animation.loop);
    EXPECT_EQ(animation.startMode, StateActRecords::Animation::kStartRandom);
    EXPECT_EQ(animation.lowestFrame, 3u);
    EXPECT_EQ(animation.highestFrame, 40u);
}

TEST_F(PrefabStateActActionMakerTest, DataThatDoesNotFitAddsNothing) {
    struct Case {
        zk_uint32 category;
        zk_size_t size;  // bytes given, one short of what the item needs
    };
    const Case cases[] = {{5000, 19}, {5003, 23}, {5005, 3}, {5007, 1}, {5008, 11}, {5010, 7},
                          {5011, 9},  {5012, 7},  {5014, 19}, {5015, 7}, {5016, 7}};
    for (const Case& c : cases) {
        Data data;
        data.bytes.assign(c.size, 0);
        EXPECT_FALSE(Append(c.category, data)) << c.category;
    }
    // A bullet of source 1 without its values, and shapes whose sizes lie past the data.
    EXPECT_FALSE(Append(5007, Data().U32(0x0001u).I32(7)));
    Data sphere;
    sphere.F32(0).F32(0).F32(0).F32(0).U32(0u << 11);
    EXPECT_FALSE(Append(5014, sphere));
    Data box = sphere;
    box.bytes[17] = 0x10;  // shape 2 (flags bit 12)
    box.bytes.resize(43, 0);
    EXPECT_FALSE(Append(5014, box));
    Data other = sphere;
    other.bytes[17] = 0x18;  // shape 3
    other.bytes.resize(44, 0);
    EXPECT_FALSE(Append(5014, other));
    // Items of source 2 without rows.
    EXPECT_FALSE(Append(5003, Data().U32(1u | (2u << 1)).I32(0).I32(0).I32(0).F32(0).F32(0)));
    EXPECT_FALSE(Append(5007, Data().U32(2)));
    EXPECT_FALSE(Append(5008, Data().I32(0).U32(2u << 4).F32(0.0f)));
    // The items were seen: the action is begun, and holds nothing.
    EXPECT_TRUE(handler.IsStarted());
    ActionPtr action = Take();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetCount(), 0u);
}

TEST_F(PrefabStateActActionMakerTest, ActionOperationsReadTheItemsDataChunk) {
    // An attribute of category 5005 (12 bytes) with one data chunk block (8 bytes) whose content
    // names the data at byte 28: 2.0 seconds.
    Data file;
    file.U32(5005).U32(1).U32(12);  // attribute: id, one chunk block, at 12
    file.U32(0).U32(20);            // chunk block: data, content at 20
    file.U32(0).U32(28);            // content: the data at 28
    file.F32(2.0f);
    const PrefabLib::PfPrefabAttribute item(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size()), 0);
    EXPECT_EQ(handler.Action(5, 0, &item, 3005, nullptr), 1);
    EXPECT_EQ(handler.Action(5, 0, nullptr, 3005, nullptr), 0);  // no item: no data
    EXPECT_EQ(handler.Action(17, 0, &item, 3005, nullptr), 0);
    ActionPtr action = Take();
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->GetCount(), 1u);
    EXPECT_FLOAT_EQ(action->GetRecord(0).Float(0), 2.0f);
}

TEST_F(PrefabStateActActionMakerTest, OperationsOneAndTwoCarryThePushAndTheJudgesAnswer) {
    // The registry hands category 5000 to operation 1 and 5001 to operation 2 (5002 has none).
    Data file;
    file.U32(5000).U32(1).U32(12);  // attribute: id, one chunk block, at 12
    file.U32(0).U32(20);            // chunk block: data, content at 20
    file.U32(0).U32(28);            // content: the data at 28
    file.F32(1.5f).I32(3).F32(0.0f).F32(1.0f).F32(0.0f);
    const PrefabLib::PfPrefabAttribute item(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size()), 0);
    EXPECT_EQ(handler.Action(2, 0, &item, 3005, nullptr), 0) << "the judge's answer is no part of an action";
    EXPECT_EQ(handler.Action(1, 0, &item, 3005, nullptr), 1);
    ActionPtr action = Take();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetCount(), 1u);
}

}  // namespace PrefabStateActActionMakerTest
