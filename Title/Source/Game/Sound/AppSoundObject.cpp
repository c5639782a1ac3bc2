/*
 * Gives the virtual destructor its definition, with no cleanup added.
 */
#include "Title/Source/Game/Sound/AppSoundObject.h"

AppSoundObject::~AppSoundObject() = default;
