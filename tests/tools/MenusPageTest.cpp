// `scenara run --ui --menus`: headless with --screenshot it writes one picture per state of the
// menus' tour; --menus alone is refused with the way to ask for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/ToolRunFixture.h"

namespace {

namespace fs = std::filesystem;

class MenusPage : public Scenara::Testing::ToolRunTest {};

TEST_F(MenusPage, HeadlessTourWritesEveryState) {
  std::string out, err;
  const fs::path shots = dir_ / "shots";
  ASSERT_EQ(Run("run --ui --menus --headless --frames 2 --size 270x480 --screenshot '" + shots.string() + "'", &out, &err), 0)
      << err;
  for (const char* name : {"menus-01-main-menu.png", "menus-02-seasons.png", "menus-03-shop-rubies.png",
                           "menus-06-general-settings.png", "menus-14-loading.png", "menus-16-hud.png", "menus-17-in-story.png"})
    EXPECT_TRUE(fs::exists(shots / name)) << name << "; " << out;
  EXPECT_NE(out.find("wrote 17 PNG(s)"), std::string::npos) << out;
}

TEST_F(MenusPage, MenusIsAPageOfTheUi) {
  std::string out, err;
  EXPECT_EQ(Run("run --menus --headless", &out, &err), 2);  // a usage error
  EXPECT_NE(err.find("--menus is a page of --ui"), std::string::npos) << err;
  EXPECT_EQ(Run("run --help", &out, &err), 0);
  EXPECT_NE(out.find("--menus"), std::string::npos) << out;
}

}  // namespace
