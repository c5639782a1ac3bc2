// The base of other subsystems' model binder resources. Registered by name; no object of this
// class itself is made.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

class BndFileObj : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(BndFileObj)
    using FileResourceObject::FileResourceObject;
};
