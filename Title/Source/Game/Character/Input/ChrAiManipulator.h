// The manipulator of a character its AI drives: it makes the AI on the AI heap and registers it
// once with the AI manager (which thinks it), asks it every frame to write its decisions and turns the AI's 24-bit request set into the request-bit record, holding back dodges
// and steps while a dodge state runs, turns while a turn node is active and vertical moves while
// status byte E120 is set. Its vectors, target and values are the AI output's. Update is O(24).
// Main thread only.
#pragma once

#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

class ChrAi;
struct ChrAiInitRecord;

class ChrAiManipulator : public ChrManipulator {
public:
    explicit ChrAiManipulator(ZKKR::ZKAllocator* allocator) : ChrManipulator(allocator) {}
    // As Detach.
    ~ChrAiManipulator() override;

    // AI requests that reach the record.
    static constexpr zk_int32 kRequestDodge = 13;
    static constexpr zk_int32 kRequestStep = 14;

    // Nothing: the AI manager thinks every registered AI.
    void Activate() override;
    // Unregisters, finalises, destroys and frees the AI, then the base detach.
    void Detach() override;
    void Update(const GameFrameRecord& frame) override;
    // Kind 1 and kind 5 their vectors of the AI output, the default vector otherwise; zero without
    // an AI.
    Vector4 GetVector(zk_int32 kind) const override;
    ChrCameraStick GetCameraStick(zk_int32 kind) const override;
    // {the output's target value, its target entity's handle, 0, 0}; the base's without an AI.
    void GetTargetInfo(ChrTargetInfo* out) const override;
    zk_int32 GetAiValueA() const override;
    zk_int32 GetAiValueB() const override;
    void GetAiPair(ChrAiPair* out) const override;
    // The AI's input record; null without an AI.
    ChrManipulatorInputRecord* GetInputRecord() const override;

    // With a character: makes the AI (align 16) on the AI heap from the record and binds it with
    // the three values; on success the AI manager registers it and the manipulator attaches, whose
    // result is answered. When it cannot bind the AI is destroyed and freed again: false. An AI
    // made before is released first.
    virtual bool CreateAi(CharacterCtrl* character, const ChrAiInitRecord* init, zk_int32 firstValue,
                          zk_int32 secondValue, zk_int32 thirdValue);
    // Bit 1 of the AI's flags word: the AI drives the character (nothing without an AI).
    void SetAiDriven(bool driven);
    ChrAi* GetAi() const { return m_ai; }

private:
    void ReleaseAi();

    ChrAi* m_ai = nullptr;
    // The heap the AI was made on.
    ZKKR::ZKAllocator* m_aiHeap = nullptr;
};
