// The root of a built layout scene: holds the scene record and the scene's matrix (its origin),
// and updates and draws its tree only while active (from the layout scene's Start to its Stop).
//
// Contract: main thread only; the tree rules of FeComponentComposite.
#pragma once

#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FloRecords.h"

class FeComponentScene : public FeComponentComposite {
public:
    FeComponentScene();

    // Keeps the scene record; the matrix becomes the translation to its origin.
    void SetScene(const FloScene& scene);
    // The scene id, or -1 without a scene record.
    virtual zk_int32 GetSceneId() const;

    const FeMatrix34& GetWorldMatrix() const override { return m_matrix; }
    void GetPosition(float& x, float& y) const override;
    bool IsPlayingLabel(zk_uint32 labelId) const override;
    void SetLocalMatrix(const FeMatrix34& matrix, bool translationOnly) override;
    void SetInheritedFlags(zk_uint32 flags) override;
    void SetFrame(float frame, bool stopped) override;
    FeComponentLinked* FindByPath(const zk_uint32* path, zk_uint32 length) override;
    void Update(float frames, zk_uint8 changeFlags, const FeMatrix34& parentMatrix) override;
    void DrawShapes() override;
    void DrawTexts() override;

    // The layout scene's Start and Stop.
    void Start();
    void Stop();
    bool IsActive() const { return m_active != 0; }

private:
    FeMatrix34 m_matrix;
    FloScene m_scene{};
    bool m_hasScene = false;
    zk_uint8 m_active = 0;
};
