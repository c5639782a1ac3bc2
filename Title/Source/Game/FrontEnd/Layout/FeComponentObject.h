// One part of a timeline: a key track that gives its children a transform, an alpha, an optional
// multiply/add colour pair and a blend mode, interpolated between keys when the timeline above
// animates, and an override matrix that game code may set.
//
// Contract: main thread only. A key search steps from the cached key; the matrix work is skipped
// when neither the key nor a change flag changed, and identity and translation-only keys skip the
// full matrix product.
#pragma once

#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FloRecords.h"

class FeLayoutFile;

class FeComponentObject : public FeComponentComposite {
public:
    FeComponentObject() : m_world(FeMatrix34::Identity()), m_override(FeMatrix34::Identity()) {}

    // Keeps the part; its keys are read through file.
    void SetPart(const FeLayoutFile* file, const zk_uint8* part);
    // The index of the key shown at the integer frame, or -1 when there is none.
    zk_int32 FindKey(zk_int32 frame);
    zk_uint8 GetAlpha() const { return m_alpha; }
    // The key shown now (its index), or -1.
    zk_int32 GetCurrentKey() const { return m_currentKey; }

    const FeMatrix34& GetWorldMatrix() const override { return m_world; }
    void GetPosition(float& x, float& y) const override;
    void GetBasePosition(float& x, float& y) const override;
    void GetSize(float& width, float& height) const override { GetChildrenSize(width, height); }
    float GetFrame() const override { return m_frame; }
    bool IsPlayingLabel(zk_uint32 labelId) const override;
    float MeasureTextWidth(const zk_wchar* text) const override;
    bool MeasureTextRect(const zk_wchar* text, float rect[4]) const override;
    float GetScrollTime() const override;
    bool IsScrollDone(float extraSeconds) const override;
    void GetTextBox(const zk_uint8*& record, zk_uint32& kind) const override;
    void SetFrame(float frame, bool stopped) override;
    void SetInheritedFlags(zk_uint32 flags) override;
    void SetSpeed(float speed) override;
    void SetTextReference(const zk_wchar* text) override;
    void SetTextCopy(const zk_wchar* text, zk_uint32 maximumLength) override;
    void SetLocalMatrix(const FeMatrix34& matrix, bool translationOnly) override;
    FeComponentLinked* FindByPath(const zk_uint32* path, zk_uint32 length) override;
    void SetTextByPath(const zk_wchar* text, const zk_uint32* path, zk_uint32 length) override;
    void SetTextCopyByPath(const zk_wchar* text, zk_uint32 ignored, const zk_uint32* path, zk_uint32 length) override;
    void Update(float frames, zk_uint8 changeFlags, const FeMatrix34& parentMatrix) override;
    void DrawShapes() override;
    void DrawTexts() override;

private:
    FloKey Key(zk_int32 index) const;
    void Draw(bool texts);

    const zk_uint8* m_keys = nullptr;
    FloPart m_part{};
    zk_int32 m_currentKey = -1;
    FeMatrix34 m_world;
    // Held in the object: the override costs no allocation that could fail mid-frame.
    FeMatrix34 m_override;
    zk_int32 m_cachedKeyIndex = 0;
    zk_int32 m_cachedFrame = -1;
    zk_int32 m_cachedKey = -1;
    zk_uint8 m_alpha = 255;
    zk_uint8 m_overrideActive = 0;
    zk_uint8 m_overrideTranslationOnly = 0;
};
