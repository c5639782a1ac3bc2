// Stand-in for: the PCM stream-player set
// The players fed by voice data come with the stream players themselves; until then the set opens
// nothing and answers every completion with false.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

typedef void (*LYStreamCompletion)(bool succeeded);

class LYStreamPlayerSet {
public:
    virtual ~LYStreamPlayerSet() {}
    virtual void Open(zk_uint32 /*count*/, LYStreamCompletion completion) {
        if (completion != nullptr) completion(false);
    }
    // False when a player could not be released yet (the completion is then not called).
    virtual bool Close(LYStreamCompletion completion) {
        if (completion != nullptr) completion(true);
        return true;
    }
    virtual void SetVolume(float /*volume*/) {}
    virtual bool Write(zk_uint32 /*index*/, const void* /*data*/, zk_uint32 /*size*/) { return false; }
};

}  // namespace ZKLY
