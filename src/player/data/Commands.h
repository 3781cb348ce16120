#pragma once
// Every chapter script record: include this to see all command classes.
#include "player/data/Chapter.h"
#include "player/data/Command.h"
#include "player/data/commands/AudioCommands.h"
#include "player/data/commands/ExperimentalCommands.h"
#include "player/data/commands/FlowCommands.h"
#include "player/data/commands/QTECommands.h"
#include "player/data/commands/Scene2DCommands.h"
#include "player/data/commands/SceneTransitionCommands.h"
#include "player/data/commands/UICommands.h"
#include "player/data/StoryDataTypes.h"
