/*
 * Builds the account, shop and menu-hook flows over fakes that a test can script and read back.
 * The account flow comes first because the other two take it by reference. The flows reach the
 * menu, the save store and the error display through callbacks that look at the rig's fields when
 * called, so a test can change those fields midway. The constructor also sets process-wide state
 * such as the data folder, the notification service and the texts, so two rigs should not be alive
 * at once.
 */
#pragma once
// The app flows in a stepped world of their own: the real story engine (pause and enable flags,
// settings listeners), the save store and settings on a temporary user-data folder, a recording
// notification service and the crash-report categories, with fakes of the server, the menu and
// the ads. The error modal is recorded with its close action.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppAccountFlow.h"
#include "app/AppFlowFakes.h"
#include "app/AppMenuHooks.h"
#include "app/AppShopFlow.h"
#include "content/AppDataFolder.h"
#include "content/TempFolder.h"
#include "platform/CrashReportMetadata.h"
#include "platform/NotificationService.h"
#include "player/engine/Engine.h"
#include "player/engine/StoryEngine.h"
#include "player/storage/LocalSaveStore.h"
#include "player/storage/LocalUserSettings.h"
#include "runtime/core/Log.h"
#include "services/LocalNotifications.h"
#include "ui/UiWorld.h"
#include "ui/i18n/I18nText.h"
#include "ui/menus/LoadingUI.h"

namespace Scenara::Player::DramaApp::Testing {

struct FlowRig {
  // Declared first, so it is in place before the other members are built and outlasts them.
  Runtime::ScopedConsoleLog quiet{false};
  UI::Testing::UiWorld w{270, 480};
  Player::Testing::TempFolder temp;
  StoryEngine engine;
  ScriptedFlowServer server;
  RecordingFlowMenu menu;
  ScriptedFlowAds ads;
  std::shared_ptr<Platform::RecordingNotificationService> notices =
      std::make_shared<Platform::RecordingNotificationService>();
  LocalSaveStore save;
  bool saveOpened = false;
  bool menuExists = true;
  // Read once, while the constructor builds the hooks, unlike the two flags above, which are read
  // on each access.
  bool withAds = true;
  std::vector<std::string> errors;
  // Holds the close action of the latest error only; a new error replaces it.
  std::function<void()> errorClosed;
  int restarts = 0, quits = 0;
  std::unique_ptr<AppAccountFlow> account;
  std::unique_ptr<AppShopFlow> shop;
  std::unique_ptr<AppMenuHooks> hooks;

  FlowRig() {
    AppDataFolder::Set(temp.String());
    Platform::CrashReportMetadata::Clear();
    LocalNotifications::SetService(notices);
    UI::I18nText::SetI18N(std::map<std::string, std::string>{
        {"TICKET_REFILL_TITLE", "Ticket"},
        {"TICKET_REFILL_MESSAGE", "A ticket is ready"},
        {"REMIND_USER_IN_A_WEEK_TITLE", "Miss us?"},
        {"REMIND_USER_IN_A_WEEK", "Come back"},
        {"EXCHANGE_COMPLETE", "Done!"},
        {"EXCHANGE_FAILED", "Failed!"},
        {"NO_AD_ERROR", "No ad"},
        {"NO_AD_ERROR_2", "Watch to the end"},
        {"GET_ADBONUS_POINT", "Watch for {0} pt?"},
        {"GET_ADBONUS_MULTIPLE_POINT", "Watch for x{0}?"}});
    auto menuAccess = [this]() -> IAppFlowMenu* { return menuExists ? &menu : nullptr; };
    auto showError = [this](const std::string& e, std::function<void()> onClosed) {
      errors.push_back(e);
      errorClosed = std::move(onClosed);
    };
    account = std::make_unique<AppAccountFlow>(AppAccountFlow::Dependencies{
        server, nullptr, nullptr, menuAccess, [this]() -> LocalSaveStore* { return saveOpened ? &save : nullptr; },
        showError});
    shop = std::make_unique<AppShopFlow>(server, *account, menuAccess);
    hooks = std::make_unique<AppMenuHooks>(AppMenuHooks::Dependencies{
        server, *account, withAds ? &ads : nullptr, nullptr, menuAccess, showError, [this] { ++restarts; },
        [this] { ++quits; }});
    // These flags are static, so an earlier test may have left them changed.
    Engine::SetEnabled(true);
    Engine::SetPaused(false);
  }
  ~FlowRig() {
    // The flows go first, while the fakes they refer to and the global service and texts are still
    // in place.
    hooks.reset();
    shop.reset();
    account.reset();
    LocalNotifications::SetService(nullptr);
    UI::I18nText::Reset();
  }

  // Opens the local save with a position (and a nickname unless told otherwise).
  void OpenSave(std::optional<std::string> nick = std::string("Ann"), const std::string& command = "c1") {
    save.Load("u", "English");
    auto s = std::make_shared<SaveData>();
    s->nickName = std::move(nick);
    s->episodeId = "ep1";
    s->chapterId = "ep1-c1";
    s->commandId = command;
    save.SetSaveData(s);
    // Set last, so the flows see the store only once it holds the position.
    saveOpened = true;
  }
  void CloseError() {
    // Moved out before the call: an action that raises another error stores a new errorClosed,
    // which must not be cleared afterwards. A second call without a new error does nothing.
    auto c = std::move(errorClosed);
    errorClosed = nullptr;
    if (c) c();
  }
  static std::string Suspend() { return Platform::CrashReportMetadata::Get("suspend").value_or("<unset>"); }
  static bool Hud() { return UI::LoadingUI::IsHudWanted(); }
};

}  // namespace Scenara::Player::DramaApp::Testing
