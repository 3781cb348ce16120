#pragma once
// A test fixture that runs the scenara program in a fresh temporary folder and captures what it
// prints.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/FixtureFiles.h"

namespace Scenara::Testing {

class ToolRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("scenara_tool_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs scenara with the arguments; returns the exit status, fills out and err.
  int Run(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
    return RunWithEnv("", args, out, err);
  }
  // The same with `env` arguments first ("-u DISPLAY SDL_VIDEODRIVER=offscreen").
  int RunWithEnv(const std::string& env, const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
    const std::filesystem::path o = dir_ / "stdout";
    const std::filesystem::path e = dir_ / "stderr";
    std::string command = (env.empty() ? std::string() : "env " + env + " ") + "'" + SCENARA_BIN + "' " + args + " >'" +
                          o.string() + "' 2>'" + e.string() + "'";
    int status = std::system(command.c_str());
    if (out) *out = ReadText(o);
    if (err) *err = ReadText(e);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir_;
};

}  // namespace Scenara::Testing
