// Linux stand-ins: crash-report metadata written at exit and on a fatal signal, device
// information from the locale, the "--deeplink" launch option.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/CrashReportMetadata.h"
#include "platform/DeepLinkOption.h"
#include "platform/DeviceInfo.h"
#include "runtime/core/Error.h"
#include "support/FixtureFiles.h"

namespace Scenara::Platform {
namespace {

// Checks that need a process to die, exit or change its environment run in a forked child, and the
// parent judges them by the wait status or by the file the child leaves behind. The file path is
// worked out before the fork, so its process id is the parent's and both sides use the same name.
// The metadata and the pending deep link are static state, so tests clear or drain them instead of
// relying on a fresh object.
std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

// Runs body in a child process and returns its wait status.
template <class F>
int InChild(F body) {
  // A body that returns ends in _exit, so the child never goes on to run the parent's remaining
  // tests or its exit handlers.
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(CrashReportMetadata, RenderedAsOneJsonObject) {
  // Entries set earlier in this process would otherwise show up in the rendered object.
  CrashReportMetadata::Clear();
  CrashReportMetadata::Set("ad", "ua");
  // The quotes and the newline must come out escaped, or the parse below throws.
  CrashReportMetadata::Set("ui", "say \"hi\"\n");
  auto json = nlohmann::json::parse(CrashReportMetadata::Render());
  EXPECT_EQ(json["ad"], "ua");
  EXPECT_EQ(json["ui"], "say \"hi\"\n");
  EXPECT_FALSE(CrashReportMetadata::InstallFileWriter(""));
}

TEST(CrashReportMetadata, WrittenAtExit) {
  const auto file = TempFile("crash-exit");
  std::filesystem::remove(file);
  // The body leaves through std::exit because _exit, which InChild uses, skips exit handlers. The
  // entry is set after the writer is installed, so the file has to show the state at exit.
  const int status = InChild([&] {
    CrashReportMetadata::InstallFileWriter(file);
    CrashReportMetadata::Set("suspend", "ps");
    std::exit(0);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(nlohmann::json::parse(Scenara::Testing::ReadText(file))["suspend"], "ps");
  std::filesystem::remove(file);
}

TEST(CrashReportMetadata, WrittenOnAFatalSignal) {
  for (int sig : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(sig);
    const auto file = TempFile("crash-signal");
    std::filesystem::remove(file);
    const int status = InChild([&] {
      // The handler passes the signal on; with the default action the child dies of it.
      std::signal(sig, SIG_DFL);
      CrashReportMetadata::InstallFileWriter(file);
      // A long value before a second key shows that the output is not cut short: both must be
      // readable in the file.
      CrashReportMetadata::Set("ad", std::string(3000, 'x'));
      CrashReportMetadata::Set("gpg", "au");
      ::raise(sig);
      ::_exit(3);
    });
    EXPECT_TRUE(WIFSIGNALED(status));
    // If the signal did not kill the child, it reaches _exit(3) and there is no signal number to
    // compare.
    if (WIFSIGNALED(status)) EXPECT_EQ(WTERMSIG(status), sig);
    const auto json = nlohmann::json::parse(Scenara::Testing::ReadText(file));
    EXPECT_EQ(json["gpg"], "au");
    EXPECT_EQ(json["ad"].get<std::string>().size(), 3000u);
    std::filesystem::remove(file);
  }
}

TEST(DeviceInfo, TerritoryOfLocaleNames) {
  struct Case {
    const char* locale;
    const char* territory;
  };
  // "de_at" gives "AT", so case is raised; "sr_RS@latin" loses its modifier; "419" shows that
  // digits count. Without an underscore, or with an empty or malformed part after it, the result
  // is empty.
  for (const Case c : {Case{"en_US.UTF-8", "US"}, Case{"de_at", "AT"}, Case{"sr_RS@latin", "RS"}, Case{"C", ""},
                       Case{"POSIX", ""}, Case{"C.UTF-8", ""}, Case{"es_419.UTF-8", "419"}, Case{"en_", ""},
                       Case{"en_U$", ""}, Case{"", ""}}) {
    EXPECT_EQ(DeviceInfo::TerritoryOf(c.locale), c.territory) << c.locale;
  }
}

TEST(DeviceInfo, CountryFromTheFirstSetLocaleVariable) {
  // The variables are set in a child so that they do not leak into other tests. An empty LC_ALL
  // counts as not set, so LC_MESSAGES decides and gives "CA" before LANG could give "GB".
  const int status = InChild([] {
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "fr_CA.UTF-8", 1);
    ::setenv("LANG", "en_GB.UTF-8", 1);
    ::_exit(DeviceInfo::CountryCode() == "CA" ? 0 : 1);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(DeviceInfo::DeviceName().empty());
}

TEST(DeepLinkOption, TakenFromTheArguments) {
  // Both spellings are removed, the first together with its value, and the last link wins: five
  // arguments shrink to "play" and "--x".
  std::vector<std::string> args = {"play", "--deeplink", "a://referrer?referrer=1", "--x", "--deeplink=b://c"};
  EXPECT_EQ(DeepLinkOption::Take(args), "b://c");
  EXPECT_EQ(args, (std::vector<std::string>{"play", "--x"}));
  // The pending link is handed out once; a second call finds nothing.
  EXPECT_EQ(DeepLinkOption::TakePending(), "b://c");
  EXPECT_EQ(DeepLinkOption::TakePending(), std::nullopt);

  std::vector<std::string> missing = {"--deeplink"};
  EXPECT_THROW(DeepLinkOption::Take(missing), Runtime::Error);
  // One byte over the limit is enough to be refused with an error.
  std::vector<std::string> huge = {"--deeplink", std::string(DeepLinkOption::kMaxLinkBytes + 1, 'a')};
  EXPECT_THROW(DeepLinkOption::Take(huge), Runtime::Error);
  std::vector<std::string> none = {"run"};
  EXPECT_EQ(DeepLinkOption::Take(none), std::nullopt);
}

}  // namespace
}  // namespace Scenara::Platform
