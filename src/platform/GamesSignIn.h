#pragma once
// IGamesSignIn: the games sign-in service the device identity signs the player in to. Linux has
// none: the program leaves its configuration value empty, so the service is never asked.
// ScriptedGamesSignIn is the tests' fake. Callbacks arrive on the main thread. Main thread only.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace Scenara::Platform {

class IGamesSignIn {
 public:
  virtual ~IGamesSignIn() = default;
  // Makes the service the platform's social sign-in provider.
  virtual void Activate() = 0;
  virtual bool HasLocalPlayer() const = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual std::string PlayerId() const = 0;
  // Signs the local player in; onDone(success) once.
  virtual void Authenticate(std::function<void(bool success)> onDone) = 0;
};

class ScriptedGamesSignIn : public IGamesSignIn {
 public:
  void Activate() override { ++activations; }
  bool HasLocalPlayer() const override { return hasLocalPlayer; }
  bool IsAuthenticated() const override { return authenticated; }
  std::string PlayerId() const override { return playerId; }
  void Authenticate(std::function<void(bool)> onDone) override {
    ++authentications;
    if (throwOnAuthenticate) throw std::runtime_error("sign-in unavailable");
    if (answerAtOnce) {
      authenticated = *answerAtOnce;
      onDone(*answerAtOnce);
    } else {
      pending = std::move(onDone);
    }
  }

  bool hasLocalPlayer = true;
  bool authenticated = false;
  std::string playerId;
  bool throwOnAuthenticate = false;
  std::optional<bool> answerAtOnce;  // none: keep the answer pending
  std::function<void(bool)> pending;
  int activations = 0;
  int authentications = 0;
};

}  // namespace Scenara::Platform
