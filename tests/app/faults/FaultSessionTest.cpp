// Story sessions against a local game server that fails a fifth of its requests: no crash, no
// hang, no double charge, no lost save, every failure on its path with the HUD gone afterwards.
// The normal run plays two short seeded sessions; scripts/fault-session.sh runs the long one
// (SCENARA_FAULT_SESSIONS sessions of SCENARA_FAULT_REQUESTS requests from SCENARA_FAULT_SEED).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "app/faults/FaultSession.h"

namespace Scenara::Player::DramaApp {
namespace {

int64_t Setting(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long long n = std::strtoll(v, &end, 10);
  if (*end || n < 1) {
    ADD_FAILURE() << name << " must be a whole number above 0, not \"" << v << "\"";
    return fallback;
  }
  return n;
}

TEST(FaultSession, SeededSessionsKeepLedgerAndSaves) {
  const int64_t sessions = Setting("SCENARA_FAULT_SESSIONS", 2);
  const int64_t requests = Setting("SCENARA_FAULT_REQUESTS", 80);
  const int64_t firstSeed = Setting("SCENARA_FAULT_SEED", 20261230);
  Testing::FaultSessionReport all;
  for (int64_t i = 0; i < sessions && !HasFatalFailure(); ++i) {
    SCOPED_TRACE("session seed " + std::to_string(firstSeed + i));
    Testing::FaultSession session(static_cast<uint64_t>(firstSeed + i));
    all.Add(session.Run(requests));
  }
  std::cout << "fault sessions: " << sessions << " seeded from " << firstSeed << ", " << all.Text() << "\n";
  EXPECT_GE(all.requests, sessions * requests);
  // The faults happened, and the paths they lead to were taken.
  for (const auto& [kind, n] : all.faults) EXPECT_GT(n, 0) << kind;
  EXPECT_FALSE(all.paths.empty());
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
