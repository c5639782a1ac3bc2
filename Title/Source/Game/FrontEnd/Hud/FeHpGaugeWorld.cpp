/*
 * Holds the arithmetic and layout steps the gauges share. Settings are decoded from raw rows,
 * health becomes a ratio, and a world point becomes a screen position. The two bar steppers are
 * called repeatedly with the same DelayedBar, which carries the delay timer, slide step and damage
 * sum between calls. Bar frames grow as health falls, so a bar trails its target d from below and
 * is never left beyond it. The remaining functions drive a layout copy's labels and hiding.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeWorld.h"

#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeHpGaugeWorldDetail {

zk_float32 FloatAt(const void* row, zk_size_t offset) {
    // Assembling the bits from bytes and copying them into the float avoids any alignment or
    // aliasing demand on the row.
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + offset);
    zk_float32 value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The bar frame moved by the slide, never past the bar it follows.
zk_float32 Slide(zk_float32 from, zk_float32 by, zk_float32 to) {
    const zk_float32 moved = from + by;
    return moved > to ? to : moved;
}

}  // namespace FeHpGaugeWorldDetail

FeHpGaugeSettings FeHpGaugeSettings::FromRows(const void* timeRow, const void* hpStRow, zk_size_t rowBytes) {
    using FeHpGaugeWorldDetail::FloatAt;
    FeHpGaugeSettings settings;
    if (timeRow != nullptr) settings.damageNumberSeconds = FloatAt(timeRow, 0);
    // The last read starts at 32 and ends at byte 36, so a shorter row is ignored as a whole
    // instead of being read in part.
    if (hpStRow != nullptr && rowBytes >= kHpStRowSize) {
        settings.bossSpeed = FloatAt(hpStRow, 0);
        settings.bossThreshold = FloatAt(hpStRow, 8);
        settings.bossDelayFrames = FloatAt(hpStRow, 16);
        settings.slideFactor = FloatAt(hpStRow, 24);
        settings.snapThreshold = FloatAt(hpStRow, 28);
        settings.delayFrames = FloatAt(hpStRow, 32);
    }
    return settings;
}

FeHpGaugeVec3 FeHpGaugeCharacter::GetGaugePoint() const {
    FeHpGaugeVec3 point = hasLockPosition ? lockPosition : position;
    point.y += 0.8f;
    return point;
}

void FeHpGaugeWorld::FilterText(const zk_wchar* text, zk_wchar* out, zk_uint32 capacity) const {
    if (out == nullptr || capacity == 0) return;
    zk_uint32 n = 0;
    if (text != nullptr) {
        // Testing n + 1 keeps one place for the terminator: with capacity 4, "abcdef" becomes
        // "abc" and a zero.
        for (; n + 1 < capacity && text[n] != 0; ++n) out[n] = text[n];
    }
    out[n] = 0;
}

namespace FeHpGauge {

zk_float32 Ratio(zk_int32 current, zk_int32 maximum) {
    if (maximum <= 0) return 0.0f;
    const zk_float32 ratio = static_cast<zk_float32>(current) / static_cast<zk_float32>(maximum);
    if (!(ratio > 0.0f)) return 0.0f;
    return ratio > 1.0f ? 1.0f : ratio;
}

bool ProjectToScreen(const Matrix44& viewProjection, const FeHpGaugeVec3& point, zk_float32 width,
                     zk_float32 height, FeHpGaugeScreenPoint& screen) {
    const Vector4 in{point.x, point.y, point.z, 1.0f};
    Vector4 clip{};
    Vector4::Transform(&clip, &in, &viewProjection);
    // Rejecting w at or below 0 also keeps the divisions below from dividing by zero; written this
    // way, the test refuses a NaN too.
    if (!(clip.w > 0.0f)) return false;
    const zk_float32 nx = clip.x / clip.w;
    const zk_float32 ny = clip.y / clip.w;
    screen.x = (nx * 0.5f + 0.5f) * width;
    // Clip y points up and screen y down, hence the subtraction. On a 1280 x 720 screen, clip x 1,
    // y 1 and w 2 give 0.5 and 0.5, which land at (960, 180).
    screen.y = (0.5f - ny * 0.5f) * height;
    return true;
}

bool StepEnemyBar(DelayedBar& bar, zk_float32 d, zk_float32 frames, bool hpFell, zk_int32 previousHp,
                  zk_int32 currentHp, const FeHpGaugeSettings& settings) {
    const zk_float32 a = settings.snapThreshold;
    const zk_float32 b = settings.slideFactor;
    const zk_float32 c = settings.delayFrames;
    // Healing moves d back below the bar, which then jumps to d at once; only a loss of health is
    // shown with a delay.
    if (bar.frame >= d) {
        bar.frame = d;
        bar.delayTimer = 0.0f;
        return false;
    }
    // Each hit restarts the wait, so a bar already sliding pauses again.
    if (hpFell) bar.delayTimer = 0.0f;
    // The number's time clears the sum while the bar may still slide: only a new hit starts a
    // sequence and adds to the sum, or the slide would start over every frame (never landing on
    // the bar) and the cleared number would come back.
    if (bar.accumulatedDamage < 1 && hpFell) {
        bar.hpAtStart = previousHp;
        bar.startFrame = bar.frame;
        bar.step = (d - bar.frame) * b;
        if (d - bar.frame < a) bar.frame = d;
    }
    // Measured from where the sequence began, not from the current frame, so this asks whether the
    // whole loss is too small to animate.
    if (d - bar.startFrame < a) {
        bar.frame = d;
    } else {
        // The step is recomputed only until the delay has run out, then stays fixed, giving an
        // even slide. With the default settings, frames of 1, the bar at 1 and d at 21, the fifth
        // call brings the timer to 5 and moves the bar by 1 to 2. The sixth recomputes 19 * 0.05 =
        // 0.95, and later calls keep that step until Slide stops the bar at d.
        if (bar.delayTimer <= c) {
            bar.step = (d - bar.frame) * b;
            bar.delayTimer += frames;
        }
        if (bar.delayTimer >= c) bar.frame = FeHpGaugeWorldDetail::Slide(bar.frame, bar.step * frames, d);
    }
    if (!hpFell) return false;
    // Counted from the health at the start of the sequence, so hits add up: 100 to 80 gives 20,
    // then 80 to 70 gives 30. If healing came between hits, the sum can shrink, and the answer is
    // then false.
    const zk_int32 damage = bar.hpAtStart - currentHp;
    const bool grew = damage > bar.accumulatedDamage;
    bar.accumulatedDamage = damage;
    return grew;
}

void StepCoopBar(DelayedBar& bar, zk_float32 d, zk_float32 frames, bool hpFell, zk_int32 previousHp,
                 zk_int32 currentHp, const FeHpGaugeSettings& settings) {
    const zk_float32 a = settings.snapThreshold;
    const zk_float32 b = settings.slideFactor;
    const zk_float32 c = settings.delayFrames;
    if (bar.frame >= d) {
        bar.frame = d;
        bar.delayTimer = 0.0f;
        return;
    }
    if (hpFell) bar.delayTimer = 0.0f;
    // Unlike the enemy bar, a sequence starts here without asking for a hit, and this call neither
    // advances the timer nor slides.
    if (bar.accumulatedDamage < 1) {
        bar.hpAtStart = previousHp;
        bar.startFrame = bar.frame;
        bar.step = (d - bar.frame) * b;
        if ((d - bar.frame) / 10.0f < a) bar.frame = d;
    } else if ((d - bar.startFrame) / 10.0f < a) {
        bar.frame = d;
    } else {
        if (bar.delayTimer <= c) {
            // A gap of 2 frames gives 2 * 0.05 * 10 = 1 frame of movement per elapsed frame under
            // the default factor.
            bar.step = (d - bar.frame) * b * 10.0f;
            bar.delayTimer += frames;
        }
        if (bar.delayTimer >= c) bar.frame = FeHpGaugeWorldDetail::Slide(bar.frame, bar.step * frames, d);
    }
    // Nothing resets the co-op sum, so it only grows: a slot runs one damage sequence in its life.
    const zk_int32 damage = bar.hpAtStart - currentHp;
    if (damage > bar.accumulatedDamage) bar.accumulatedDamage = damage;
}

void RestCopy(FeLayoutSceneLinked* copy) {
    if (copy == nullptr) return;
    copy->Start();
    copy->PlayLabel(FeSceneBase::kLabelRest, true, 0.0f);
}

void OpenCopy(FeLayoutSceneLinked* copy) {
    // Skipping a copy that is already appearing or shown lets this be called repeatedly without
    // restarting the animation.
    if (copy == nullptr || copy->IsCurrentLabel(FeSceneBase::kLabelAppear) ||
        copy->IsCurrentLabel(FeSceneBase::kLabelShown))
        return;
    copy->PlayLabel(FeSceneBase::kLabelAppear, false, 0.0f);
}

void CloseCopy(FeLayoutSceneLinked* copy) {
    if (copy == nullptr || copy->IsCurrentLabel(FeSceneBase::kLabelRest) ||
        copy->IsCurrentLabel(FeSceneBase::kLabelDisappear))
        return;
    copy->PlayLabel(FeSceneBase::kLabelDisappear, false, 0.0f);
}

void StepHideToward(FeLayoutSceneLinked* copy, zk_int32 target) {
    if (copy == nullptr) return;
    // The count is read once, so at most one of the two tests holds; going from 0 to 2 takes two
    // calls.
    const zk_int32 count = copy->GetDrawSuppression();
    if (count < target) copy->SetDrawSuppression(count + 1);
    if (count > target) copy->SetDrawSuppression(count - 1);
}

void SetRootHidden(FeLayoutSceneLinked* scene, bool hidden) {
    FeComponentScene* root = scene != nullptr ? scene->GetRoot() : nullptr;
    if (root != nullptr) root->SetHidden(hidden);
}

}  // namespace FeHpGauge
