#pragma once
// Registration of the story data record classes (chapter scripts, story index, scene data base
// records, service records) in the TypeRegistry, and the enumeration descriptions they use.
// The registry is process-wide because these classes are fixed when the program is built: every
// program that reads stored data (the scenara tool, test fixtures, benches, fuzz targets) calls
// RegisterStoryDataTypes once at start-up, before its first read; without it a reader knows only
// the classes that code has touched (a chapter's commands would read as MissingCommand). A
// further call does nothing. Any thread.
#include "player/data/EaseType.h"
#include "player/serialization/TypeKind.h"

namespace Scenara::Player {

void RegisterStoryDataTypes();

template <> struct EnumTraits<EaseType> { static const EnumInfo& Info(); };

}  // namespace Scenara::Player
