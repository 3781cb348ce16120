// The URL opener: which links count as web links, the desktop's opener run with the URL as its one
// argument and no shell, its failures logged, headless recording and app links not handled.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/UrlOpener.h"
#include "runtime/core/Log.h"

namespace Scenara::Platform {
namespace {

using Runtime::CapturingLogSink;
using Runtime::LogLevel;

// The link rule is checked as a plain function, then through openers that apply it before acting.
// Launch mode is tested with a real child process: a small shell script writes down what it was
// given, and the test reads that file after waiting for the process to end. Refused links and
// Record mode are proven by that file's absence, and by the opener's own list of links and the
// captured log.
struct LinkCase {
  const char* url;
  bool web;
};

TEST(UrlOpener, OnlyHttpAndHttpsUrlsWithAHostAreWebLinks) {
  const std::string longPath(UrlOpener::kMaxUrlBytes - std::string("https://a.example/").size(), 'p');
  const std::vector<LinkCase> cases = {
      {"https://example.com", true},
      {"http://example.com/path?q=1#frag", true},
      {"HTTPS://Example.com/", true},
      {"https://user@example.com:8443/x", true},
      {"https://пример.рф/страница", true},
      {"https://example.com/a;b|c$(d)`e`", true},  // odd but harmless: it is one argument
      {"", false},
      {"example.com", false},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"fb://profile/123", false},
      {"https://", false},
      {"https:///path", false},
      {"https://?q", false},
      {"https://user@/x", false},
      {"https://:80/x", false},
      {"http:/example.com", false},
      {" https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"https://example.com/\x7F", false},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlOpener::IsWebLink(c.url), c.web) << c.url;
  EXPECT_TRUE(UrlOpener::IsWebLink("https://a.example/" + longPath));
  EXPECT_FALSE(UrlOpener::IsWebLink("https://a.example/" + longPath + "p"));
}

// A folder with a stand-in for the desktop's opener that writes its argument count and each
// argument on a line of its own, then exits with the given status.
struct FakeOpener {
  // Process id and clock reading keep folders of different tests and runs apart. This member must
  // stay first, because members are initialised in declaration order and the two paths below are
  // built from it.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("scenara-opener-" + std::to_string(::getpid()) + "-" +
                               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::path program = dir / "fake-open";
  std::filesystem::path output = dir / "args.txt";

  explicit FakeOpener(int exitStatus = 0) {
    std::filesystem::create_directories(dir);
    // printf repeats its format for each argument, so one URL gives two lines, "1" and the URL.
    // The temporary stream is closed at the end of this statement; running a script that is still
    // open for writing can fail.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << output.string() << "'\nexit "
                           << exitStatus << "\n";
    ::chmod(program.c_str(), 0700);
  }
  ~FakeOpener() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir, ec);
  }
  std::vector<std::string> Arguments() const {
    // If the script never ran, there is no file to read and the list comes back empty.
    std::ifstream in(output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST(DesktopUrlOpener, RunsTheOpenerWithTheUrlAsItsOneArgument) {
  FakeOpener fake;
  DesktopUrlOpener opener(DesktopUrlOpener::Mode::Launch, fake.program.string());
  // Shell syntax that would create a file or run a command if any shell read the URL.
  const std::string url = "https://example.com/?q=$(touch${IFS}" + (fake.dir / "pwned").string() + ")&x=`id`;y|z";
  // Without this, a refusal by the link rule would keep the command from running and the test
  // would say nothing about shells.
  ASSERT_TRUE(UrlOpener::IsWebLink(url));
  EXPECT_TRUE(opener.OpenUrl(url));
  // OpenUrl returns once the program is started, so the output file can be read only after the
  // wait.
  ASSERT_TRUE(opener.WaitForOpeners(std::chrono::seconds(10)));
  // The leading "1" is the script's argument count: the URL was not split at its special
  // characters.
  EXPECT_EQ(fake.Arguments(), (std::vector<std::string>{"1", url}));
  EXPECT_FALSE(std::filesystem::exists(fake.dir / "pwned"));
  ASSERT_EQ(opener.Links().size(), 1u);
  EXPECT_TRUE(opener.Links()[0].handled);
}

TEST(DesktopUrlOpener, RefusedLinksNeverRunTheOpener) {
  FakeOpener fake;
  CapturingLogSink log;
  DesktopUrlOpener opener(DesktopUrlOpener::Mode::Launch, fake.program.string());
  // "-h" stands for text that a program could take as an option instead of a link.
  for (const char* url : {"file:///etc/passwd", "-h", "fb://page/1", ""}) EXPECT_FALSE(opener.OpenUrl(url)) << url;
  EXPECT_EQ(opener.RunningCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(fake.output));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused a link that is not an http or https URL: file:///etc/passwd"));
}

TEST(DesktopUrlOpener, AFailingOrMissingOpenerIsLogged) {
  // The script exits with 4, which must turn up in the log message together with the URL.
  FakeOpener failing(4);
  CapturingLogSink log;
  DesktopUrlOpener opener(DesktopUrlOpener::Mode::Launch, failing.program.string());
  EXPECT_TRUE(opener.OpenUrl("https://example.com/a"));  // started; its answer comes later
  ASSERT_TRUE(opener.WaitForOpeners(std::chrono::seconds(10)));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "exited with 4 for https://example.com/a"));

  DesktopUrlOpener missing(DesktopUrlOpener::Mode::Launch, (failing.dir / "no-such-opener").string());
  // A program that cannot be started is known at once, so the call returns false; a bad exit
  // status arrives later and can only be logged.
  EXPECT_FALSE(missing.OpenUrl("https://example.com/b"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not run"));
  // The failed link is still recorded, marked as not handled.
  EXPECT_FALSE(missing.Links().back().handled);
}

TEST(DesktopUrlOpener, HeadlessRecordsAndAppLinksAreNotHandled) {
  FakeOpener fake;
  CapturingLogSink log;
  // Record mode gets a working program on purpose, so that the missing output file shows that the
  // mode itself starts nothing.
  DesktopUrlOpener opener(DesktopUrlOpener::Mode::Record, fake.program.string());
  EXPECT_TRUE(opener.OpenUrl("https://example.com/page"));
  EXPECT_FALSE(opener.OpenUrl("mailto:someone@example.com"));
  EXPECT_FALSE(opener.OpenAppLink("fb://page/1"));
  DesktopUrlOpener desktop(DesktopUrlOpener::Mode::Launch, fake.program.string());
  EXPECT_FALSE(desktop.OpenAppLink("twitter://user?screen_name=x"));
  EXPECT_EQ(desktop.RunningCount(), 0u);

  std::ostringstream got;
  // Web and app links share one list in call order, refused ones included; the flag prints as 1 or
  // 0.
  for (const auto& l : opener.Links()) got << (l.appLink ? "app " : "web ") << l.url << " " << l.handled << "\n";
  EXPECT_EQ(got.str(), "web https://example.com/page 1\nweb mailto:someone@example.com 0\napp fb://page/1 0\n");
  EXPECT_EQ(opener.RunningCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(fake.output));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "recorded https://example.com/page"));
}

TEST(RecordingUrlOpener, KeepsTheWebLinkRule) {
  RecordingUrlOpener opener;
  EXPECT_TRUE(opener.OpenUrl("https://example.com"));
  EXPECT_FALSE(opener.OpenUrl("javascript:x"));
  EXPECT_FALSE(opener.OpenAppLink("fb://x"));
  // The switch changes only the answer for app links. Both calls are recorded with the "app:"
  // prefix, whatever they returned.
  opener.appLinksHandled = true;
  EXPECT_TRUE(opener.OpenAppLink("fb://y"));
  EXPECT_EQ(opener.Urls(), (std::vector<std::string>{"https://example.com", "javascript:x", "app:fb://x", "app:fb://y"}));
}

}  // namespace
}  // namespace Scenara::Platform
