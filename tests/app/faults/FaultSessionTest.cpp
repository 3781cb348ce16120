// Story sessions against a local game server that fails a fifth of its requests: no crash, no
// hang, no double charge, no lost save, every failure on its path with the HUD gone afterwards.
// The normal run plays two short seeded sessions; scripts/fault-session.sh runs the long one
// (SCENARA_FAULT_SESSIONS sessions of SCENARA_FAULT_REQUESTS requests from SCENARA_FAULT_SEED, at
// SCENARA_FAULT_PERCENT percent of requests failing; a high rate reaches the paths that only a
// run of failures in a row leads to, past the client's own retries).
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
  const int64_t percent = Setting("SCENARA_FAULT_PERCENT", 20);
  if (percent > 90) return ADD_FAILURE() << "SCENARA_FAULT_PERCENT must be 1..90";
  Testing::FaultSessionReport all;
  for (int64_t i = 0; i < sessions && !HasFatalFailure(); ++i) {
    SCOPED_TRACE("session seed " + std::to_string(firstSeed + i));
    Testing::FaultSession session(static_cast<uint64_t>(firstSeed + i), static_cast<double>(percent) / 100);
    all.Add(session.Run(requests));
  }
  std::cout << "fault sessions: " << sessions << " seeded from " << firstSeed << " at " << percent << "% faults, "
            << all.Text() << "\n";
  EXPECT_GE(all.requests, sessions * requests);
  // The faults happened, and the paths they lead to were taken.
  for (const auto& [kind, n] : all.faults) EXPECT_GT(n, 0) << kind;
  EXPECT_FALSE(all.paths.empty());
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
