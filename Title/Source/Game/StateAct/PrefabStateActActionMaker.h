// Turns the action items of a state's action event (categories 5000-5016 of a prefab program)
// into state-act action records on a StateActActionMaker. The first item it handles begins the
// action with room for five records.
//
// Item data comes from prefab files: every item is checked against the bytes its fields need (the
// object's parameter rows likewise), and an item that does not fit, or names a value it cannot
// use, adds nothing and logs one line. O(1) per item.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Prefab/PfPrefabProject.h"
#include "Title/Source/Game/Prefab/PrefabActionHandler.h"

class StateActActionMaker;

// The object's parameter rows that items of source 2 read (null, size 0, when it has none).
struct PrefabStateActObjectRows {
    // The MapObjectGDParam row of the object's model (its row 0 when the model has none).
    const zk_uint8* gdRow = nullptr;
    zk_size_t gdRowSize = 0;
    // The object's instance row.
    const zk_uint8* instanceRow = nullptr;
    zk_size_t instanceRowSize = 0;
};

class PrefabStateActActionMaker : public PrefabActionHandler {
public:
    // Action item categories.
    static constexpr zk_uint32 kPush = 5000;
    static constexpr zk_uint32 kJudge = 5001;
    static constexpr zk_uint32 kEffect = 5003;
    static constexpr zk_uint32 kUnused5004 = 5004;
    static constexpr zk_uint32 kMinimumDuration = 5005;
    static constexpr zk_uint32 kTouch = 5006;
    static constexpr zk_uint32 kBullet = 5007;
    static constexpr zk_uint32 kAnimation = 5008;
    static constexpr zk_uint32 kUnused5009 = 5009;
    static constexpr zk_uint32 kFadeOut = 5010;
    static constexpr zk_uint32 kSound = 5011;
    static constexpr zk_uint32 kPose = 5012;
    static constexpr zk_uint32 kProtection = 5013;
    static constexpr zk_uint32 kLocation = 5014;
    static constexpr zk_uint32 kKeyGuide = 5015;
    static constexpr zk_uint32 kFadeIn = 5016;
    // The effect id of an item's own effect and of a row's default effect (0xC00F as s16).
    static constexpr zk_int16 kOwnEffectId = -16369;
    // A row's effect set i has the effect id i + kSetEffectIdBase.
    static constexpr zk_int32 kSetEffectIdBase = -16382;

    // maker: appended to (not owned, outlives the handler); rows: copied.
    PrefabStateActActionMaker(StateActActionMaker* maker, const PrefabStateActObjectRows& rows);

    // Operation 1 handles category 5000, 2 category 5001, n from 3 on category 5000 + n; item is
    // the action's const PrefabLib::PfPrefabAttribute*.
    // Answers 1 when the item added a record, else 0.
    zk_int32 Action(zk_int32 operation, zk_int32 zero, const void* item, zk_uint32 eventId,
                    const void* arguments) override;
    // One item of the category with its data; true when it added a record.
    bool AppendItem(zk_uint32 category, const PrefabLib::PfPrefabData& data);
    // An item of an action category was seen (and the action begun).
    bool IsStarted() const { return m_started; }

private:
    bool Begin();
    bool AppendPush(const PrefabLib::PfPrefabData& data);
    bool AppendEffect(const PrefabLib::PfPrefabData& data);
    bool AppendBullet(const PrefabLib::PfPrefabData& data);
    bool AppendAnimation(const PrefabLib::PfPrefabData& data);
    bool AppendFade(zk_uint32 category, const PrefabLib::PfPrefabData& data);
    bool AppendSound(const PrefabLib::PfPrefabData& data);
    bool AppendLocation(const PrefabLib::PfPrefabData& data);

    bool m_started = false;
    StateActActionMaker* m_maker;
    PrefabStateActObjectRows m_rows;
};
