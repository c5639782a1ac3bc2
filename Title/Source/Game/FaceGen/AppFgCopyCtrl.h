// A face-generation controller that generates nothing: it shows the finished parts of another
// controller (an appearance copy's face). Each part is a copy part bound to the source's part of
// the same slot, drawn with a model control of its own; the face parameters are the source's,
// held by reference. When the source starts generating again the copy lets go of everything and
// stays empty until it is given a source again.
//
// Contract: main thread only. The source must outlive the link (its owner drops the copy first).
#pragma once

#include "Title/Source/Game/FaceGen/AppFgCtrl.h"

class AppFgCopyCtrl : public AppFgCtrl {
public:
    explicit AppFgCopyCtrl(ZKKR::ZKAllocator* allocator) : AppFgCtrl(allocator) {}
    ~AppFgCopyCtrl() override;

    // Stores the source, holds its face parameters (letting go of the previous ones) and builds
    // when the source is complete. True.
    bool SetSource(AppFgCtrl* source);
    AppFgCtrl* GetSource() const { return m_source; }
    bool IsBuilt() const { return m_built; }

    // Builds once the source is complete; releases when the source is no longer complete;
    // otherwise follows the source's colours and variant.
    void Update(zk_float32 frameTime) override;
    void Release() override;
    const AppFgVertexMoveInfo* GetVertexMoveInfo() const override;

private:
    bool Build();

    AppFgCtrl* m_source = nullptr;
    bool m_built = false;
};
