// Every menu screen, the dialogs, the loading cover and the HUD drawn at 1080 x 1920 and at
// 1920 x 1080, reduced four times and compared within a small tolerance with the reference
// pictures in tests/ui/fixtures/menus. After an intended change of the look, refresh them with
//   SCENARA_UPDATE_GOLDEN=1 build/asan/tests/test_ui --gtest_filter='MenuPictures*'
// and look at every new picture before committing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/gfx/GfxTestDevice.h"
#include "support/CaseName.h"
#include "ui/GoldenPicture.h"
#include "ui/MenuTestSupport.h"
#include "ui/menus/MenuDemo.h"

namespace Scenara::Player::UI {
namespace {

namespace fs = std::filesystem;
using namespace Testing;

const fs::path kExpected = fs::path(SCENARA_SOURCE_DIR) / "tests/ui/fixtures/menus";

struct Shape {
  const char* name;
  int width, height;
  friend void PrintTo(const Shape& c, std::ostream* os) { *os << c.name; }
};

class MenuPictures : public ::testing::TestWithParam<Shape> {};

TEST_P(MenuPictures, EveryStateMatchesItsReferencePicture) {
  SCENARA_REQUIRE_GL();
  const Shape& shape = GetParam();
  TestScreen screen(shape.width, shape.height);
  MenuDemo demo = BuildMenuDemo(screen.world, shape.width, shape.height, nullptr, false);
  screen.Step();
  const fs::path out = fs::temp_directory_path() / "scenara-menu-pictures";
  fs::create_directories(out);
  for (const std::string& step : MenuDemo::TourSteps()) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(demo.ShowTourStep(step));
    screen.Steps(3);
    screen.Render(*device);
    const std::string name = std::string(shape.name) + "-" + step + ".png";
    ASSERT_TRUE(SaveReduced(*device, shape.width, shape.height, 4, (out / name).string()));
    ExpectLikeReference(out / name, kExpected / name);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuPictures,
                         ::testing::Values(Shape{"portrait", 1080, 1920}, Shape{"landscape", 1920, 1080}),
                         Scenara::Testing::CaseName());

}  // namespace
}  // namespace Scenara::Player::UI
