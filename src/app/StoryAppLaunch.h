#pragma once
// The app controller as the composition root launches it (AppRootOptions::launch): a StoryApp
// over the root's parts (AppContext), started at once, with a lifecycle relay that runs its
// per-frame work and its pause handling. Going to the background, and the quit path, also write
// a deferred local save at once. The story's orientation gives the screen its shape through
// setLandscape. Owned by the root (the launch function's result). Main thread.
#include <functional>
#include <memory>

#include "app/AppContext.h"

namespace Scenara::Platform {
class IUrlOpener;
}

namespace Scenara::Player::DramaApp {

struct StoryAppLaunchOptions {
  // Links of the menus and notices; none: logged and not opened.
  std::shared_ptr<Platform::IUrlOpener> urlOpener;
  // The store page's host (a build setting); empty: no store link.
  std::string storeHost;
  // A portrait or a landscape screen for the story; none leaves the screen as it is.
  std::function<void(bool landscape)> setLandscape;
};

std::function<std::shared_ptr<void>(AppContext&)> StoryAppLaunch(StoryAppLaunchOptions options);

}  // namespace Scenara::Player::DramaApp
