// The per-character input state of enemies. The enemy operator resets it every frame, sets its
// control flag from the character's active event and writes its held and triggered bits, vectors
// and values; the enemy's action controllers read it through the tests below. ChrInput is the
// base every kind shares; EnemyInput adds the enemy operator's vectors. O(1) operations, main
// thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class AppPadState;

class alignas(16) ChrInput {
public:
    ChrInput() = default;
    ChrInput(const ChrInput&) = delete;
    ChrInput& operator=(const ChrInput&) = delete;
    virtual ~ChrInput();

    // The four state words and the direction to 0 (the control flag stays).
    virtual void Reset();
    virtual void FeedPad(const AppPadState* pad, zk_int32 index);
    // The base answers the address of a zero vector.
    virtual const zk_float32* GetVectorAt(zk_int32 index) const;
    virtual const Vector4* GetVector2(zk_int32 argument) const;
    virtual const Vector4* GetMoveVector(zk_int32 argument) const;
    virtual zk_float32 GetValue0() const { return 0.0f; }
    virtual zk_float32 GetValue1() const { return 0.0f; }
    virtual zk_float32 GetValue2() const { return 0.0f; }
    virtual void SetControlFlag(zk_uint8 flag) { controlFlag = flag; }
    // Triggered bit 0 or held bit 1; B to D the same one bit further each.
    virtual bool TestA() const { return Triggered(0) || Held(1); }
    virtual bool TestB() const { return Triggered(1) || Held(2); }
    virtual bool TestC() const { return Triggered(2) || Held(3); }
    virtual bool TestD() const { return Triggered(3) || Held(4); }
    // Triggered bits 6 to 9.
    virtual bool TestE() const { return Triggered(6); }
    virtual bool TestF() const { return Triggered(7); }
    virtual bool TestG() const { return Triggered(8); }
    virtual bool TestH() const { return Triggered(9); }
    virtual bool TestI() const { return Triggered(18) || Held(37); }
    virtual bool TestJ() const { return Triggered(19) || Held(38); }

    // Bit n (0-63) of the held set (words 0-1) and of the triggered set (words 2-3).
    bool Held(zk_int32 bit) const { return Bit(0, bit); }
    bool Triggered(zk_int32 bit) const { return Bit(2, bit); }
    void SetHeld(zk_int32 bit, bool on) { SetBitOf(0, bit, on); }
    void SetTriggered(zk_int32 bit, bool on) { SetBitOf(2, bit, on); }

    // Words 0 and 1 held bits 0-31 and 32-63; words 2 and 3 the triggered ones.
    alignas(16) zk_uint32 stateWords[4] = {0, 0, 0, 0};
    Vector4 direction = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint8 controlFlag = 0;

protected:
    static const Vector4& ZeroVector();

private:
    bool Bit(zk_int32 firstWord, zk_int32 bit) const {
        return bit >= 0 && bit < 64 && ((stateWords[firstWord + bit / 32] >> (bit % 32)) & 1u) != 0;
    }
    void SetBitOf(zk_int32 firstWord, zk_int32 bit, bool on);
};

// The enemy operator's input: two vectors, a float, a value, two two-float entries and a third
// vector, all zero after construction.
class EnemyInput : public ChrInput {
public:
    static constexpr zk_int32 kEntryCount = 2;

    ~EnemyInput() override;
    // The base reset, then the direction, the first vector and the float to 0.
    void Reset() override;
    // The entry of the index (8 bytes apart); the zero vector for an index without an entry.
    const zk_float32* GetVectorAt(zk_int32 index) const override;
    // The direction.
    const Vector4* GetMoveVector(zk_int32 argument) const override;

    Vector4 vectors[2] = {};
    zk_float32 value = 0.0f;
    zk_int32 word = 0;
    zk_float32 entries[kEntryCount][2] = {};
    Vector4 thirdVector = {0.0f, 0.0f, 0.0f, 0.0f};
};
