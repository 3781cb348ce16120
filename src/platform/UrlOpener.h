#pragma once
// Opening links with the system: the menus' community and more-stories buttons, the review
// prompt's store page, the banners and the app's notices hand their links here.
//
// IUrlOpener has two operations. OpenUrl takes a web link: only an absolute http or https URL is
// ever handed on (IsWebLink); anything else is refused with one log line, because links come from
// the game server and a "file:" or custom-scheme link must not reach the desktop's handlers.
// OpenAppLink takes a link meant for another installed app (a custom scheme such as "fb://"); it
// answers whether an app took it.
//
// DesktopUrlOpener is the Linux desktop's: in Launch mode it starts the desktop's opener
// ("xdg-open", looked up in PATH) with the URL as its one argument, directly and never through a
// shell, with standard input from /dev/null, and does not wait for it (an opener may stay until
// the browser closes); the exit status of a finished opener is collected at the next call and a
// failure is logged. In Record mode (headless runs) it only records the URL and logs it. The
// desktop has no apps that take app links: OpenAppLink answers false in both modes, so the caller
// falls back to the web link.
//
// RecordingUrlOpener keeps every link it was given, with the same web-link rule (tests).
// Owned by the app (shared by the menu presenter and the app controller); main thread only.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace Scenara::Platform {

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // True when the link was handed on (the desktop's opener started, or the link recorded).
  virtual bool OpenUrl(const std::string& url) = 0;
  // True when an installed app took the link.
  virtual bool OpenAppLink(const std::string& url) = 0;
};

// One link given to an opener.
struct OpenedLink {
  std::string url;
  bool appLink = false;
  bool handled = false;
};

namespace UrlOpener {
inline constexpr size_t kMaxUrlBytes = 8192;
// An absolute http or https URL (scheme in any case) with a host, at most kMaxUrlBytes bytes, and
// without spaces or control characters (a real URL escapes them).
bool IsWebLink(std::string_view url);
}  // namespace UrlOpener

class DesktopUrlOpener : public IUrlOpener {
 public:
  enum class Mode { Launch, Record };

  // opener: the program Launch mode runs (a name is looked up in PATH).
  explicit DesktopUrlOpener(Mode mode, std::string opener = "xdg-open");
  // Collects openers that have finished; ones still running are left to finish on their own.
  ~DesktopUrlOpener() override;
  DesktopUrlOpener(const DesktopUrlOpener&) = delete;
  DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

  // Launch when the session has a display (DISPLAY or WAYLAND_DISPLAY set), else Record.
  static Mode DefaultMode();

  bool OpenUrl(const std::string& url) override;
  bool OpenAppLink(const std::string& url) override;

  Mode GetMode() const { return mode_; }
  // Every link given, in order (both modes).
  const std::vector<OpenedLink>& Links() const { return links_; }
  // Openers started and not yet collected.
  size_t RunningCount() const { return children_.size(); }
  // Waits until every started opener has finished (collecting their statuses) or the timeout
  // passed; true when none is left (tests).
  bool WaitForOpeners(std::chrono::milliseconds timeout);

 private:
  struct Child {
    pid_t pid;
    std::string url;
  };
  bool Launch(const std::string& url);
  // Collects finished openers without waiting and logs each failure.
  void Collect();

  Mode mode_;
  std::string opener_;
  std::vector<OpenedLink> links_;
  std::vector<Child> children_;
};

class RecordingUrlOpener : public IUrlOpener {
 public:
  bool OpenUrl(const std::string& url) override {
    const bool handled = UrlOpener::IsWebLink(url);
    links.push_back({url, false, handled});
    return handled;
  }
  bool OpenAppLink(const std::string& url) override {
    links.push_back({url, true, appLinksHandled});
    return appLinksHandled;
  }
  // The URLs given, in order, app links marked with a leading "app:".
  std::vector<std::string> Urls() const {
    std::vector<std::string> out;
    for (const auto& l : links) out.push_back((l.appLink ? "app:" : "") + l.url);
    return out;
  }

  bool appLinksHandled = false;  // as on the Linux desktop
  std::vector<OpenedLink> links;
};

}  // namespace Scenara::Platform
