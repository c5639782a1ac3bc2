// The edit parameters of character making: every continuous value the pages edit is reached
// through one number, 0-100 (the four leading face parameters 0-3, the face controls 4-96, the
// tattoo parameters 97-100), and an accessor that reads, writes and bounds one of them on one
// preview character through the preview set. Indexes 0-96 form the face vector that is saved,
// restored and varied as a whole.
//
// Contract: main thread only; the preview set is borrowed. Every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeCharaMakingPreview;

// The four leading face-generation parameters (index = id).
enum FG_CTRL_PARAM_ID : zk_int32 { FG_CTRL_PARAM_ID_COUNT = 4 };
// The face-generation controls 0-92 (index = id + 4).
enum FG_CTRL_ID : zk_int32 { FG_CTRL_ID_COUNT = 93 };
// The tattoo parameters 0-3 (index = id + 97).
enum TatooParamEnum : zk_int32 { TatooParamEnum_COUNT = 4 };

namespace FeCharaMakingEditIndex {
inline constexpr zk_int32 kFirstControl = 4;
inline constexpr zk_int32 kFirstTattoo = 97;
inline constexpr zk_int32 kFaceVectorSize = 97;
inline constexpr zk_int32 kCount = 101;
inline constexpr zk_int32 Of(FG_CTRL_PARAM_ID id) { return static_cast<zk_int32>(id); }
inline constexpr zk_int32 Of(FG_CTRL_ID id) { return static_cast<zk_int32>(id) + kFirstControl; }
inline constexpr zk_int32 Of(TatooParamEnum id) { return static_cast<zk_int32>(id) + kFirstTattoo; }
inline constexpr bool IsValid(zk_int32 index) { return index >= 0 && index < kCount; }
}  // namespace FeCharaMakingEditIndex

// What a page holds of one edit parameter: the slots are virtual so a page can stand a value of
// its own behind the same gauge.
class FeCharaMakingEditParamBase {
public:
    virtual ~FeCharaMakingEditParamBase() = default;
    virtual void SetValue(zk_float32 value) = 0;
    virtual zk_float32 GetValue() const = 0;
    virtual zk_float32 GetMin() const = 0;
    virtual zk_float32 GetMax() const = 0;
    virtual bool IsRangeFlagSet() const = 0;

    // The copy a page takes when it opens, to put back on cancel.
    zk_float32 GetSavedValue() const { return m_savedValue; }
    void SetSavedValue(zk_float32 value) { m_savedValue = value; }

private:
    zk_float32 m_savedValue = 0.0f;
};

class FeCharaMakingEditParam : public FeCharaMakingEditParamBase {
public:
    // target: 0 the main preview, 2-7 the montage candidates (-1 characters 1-7, -2 all eight).
    explicit FeCharaMakingEditParam(FeCharaMakingPreview* preview, zk_int32 target = 0)
        : m_preview(preview), m_target(target) {}

    void SetValue(zk_float32 value) override;
    // 0 without a preview set.
    zk_float32 GetValue() const override;
    // The smaller / larger end of the parameter's range row (stored either way round); 0 without
    // a row.
    zk_float32 GetMin() const override;
    zk_float32 GetMax() const override;
    // The range row's flag byte is set; false without a row.
    bool IsRangeFlagSet() const override;

    FeCharaMakingPreview* GetPreview() const { return m_preview; }
    zk_int32 GetIndex() const { return m_index; }
    void SetIndex(zk_int32 index) { m_index = index; }
    zk_int32 GetTarget() const { return m_target; }
    void SetTarget(zk_int32 target) { m_target = target; }

private:
    FeCharaMakingPreview* m_preview;
    zk_int32 m_index = 0;
    zk_int32 m_target;
};
