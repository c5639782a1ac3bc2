// The record bodies of the effect, action and callback parameters (codes 37, 38 and 39): the id of
// what is started or called, then its arguments as a parameter-list record. One body serves the
// three codes in each direction; they differ in the class the record dispatch created, in that an
// effect parameter drops an empty argument list, and in that effect and action arguments are
// handed to the installed action-handler preprocessor once they are read.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace FFX {

class FXParam;

namespace FXSerializableArgs {

// Reads the id and a new argument list into param (an FXEffectParamReal, FXActionParamReal or
// FXCallbackParamReal the dispatch just made), replacing what it held, then prepares the
// arguments of an effect or action with an id other than 0 when a preprocessor is installed.
// Another class, a list that cannot be made, or records nested deeper than the parameter records'
// depth limit abort the read (status 7). The list's records are attached to the owner of the
// record being read. The record's version plays no part.
void Load(ZKSZ::ZKIArchive& archive, FXParam* param, zk_uint32 version);
// Writes the id and the argument list; a parameter without arguments writes an empty list.
void Save(ZKSZ::ZKOArchive& archive, FXParam* param, zk_uint32 version);

}  // namespace FXSerializableArgs

}  // namespace FFX
