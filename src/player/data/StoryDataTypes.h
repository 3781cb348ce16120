#pragma once
// Registration of the story data record classes (chapter scripts, story index, scene data base
// records, service records) in the TypeRegistry, and the enumeration descriptions they use.
// Registration happens when the program starts; calling RegisterStoryDataTypes again is harmless
// (tools and tests call it to be explicit).
#include "player/data/EaseType.h"
#include "player/serialization/TypeKind.h"

namespace Scenara::Player {

void RegisterStoryDataTypes();

template <> struct EnumTraits<EaseType> { static const EnumInfo& Info(); };

}  // namespace Scenara::Player
