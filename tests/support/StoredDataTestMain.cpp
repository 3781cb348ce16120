// The main of the test programs that read stored data (chapters, story indexes, scene data,
// queues, service records): it registers the story data record classes once before the first
// test, as the scenara program does at start-up, so that a reader finds every class by name.
#include <gtest/gtest.h>

#include "player/data/StoryDataTypes.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Scenara::Player::RegisterStoryDataTypes();
  return RUN_ALL_TESTS();
}
