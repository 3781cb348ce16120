#pragma once
// Compares a drawn picture with a reference PNG within a per-channel tolerance, or rewrites the
// reference when SCENARA_UPDATE_GOLDEN=1 (look at the new picture before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "content/decoders/PngJpegDecoder.h"
#include "support/FixtureFiles.h"

namespace Scenara::Player::UI::Testing {

inline bool UpdatingGolden() { return std::getenv("SCENARA_UPDATE_GOLDEN") != nullptr; }

// got: a PNG just written. At most one channel value in 200 may differ by more than 8 (edges
// may round the other way on another GL implementation).
inline void ExpectLikeReference(const std::filesystem::path& got, const std::filesystem::path& reference) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(fs::exists(got)) << got << " was not written";
  if (UpdatingGolden()) {
    fs::create_directories(reference.parent_path());
    fs::copy_file(got, reference, fs::copy_options::overwrite_existing);
    return;
  }
  ASSERT_TRUE(fs::exists(reference)) << reference << " is missing (SCENARA_UPDATE_GOLDEN=1 writes it)";
  auto a = Scenara::Testing::ReadBytes(got), b = Scenara::Testing::ReadBytes(reference);
  auto imageA = PngJpegDecoder::DecodePng(std::span<const uint8_t>(a));
  auto imageB = PngJpegDecoder::DecodePng(std::span<const uint8_t>(b));
  ASSERT_GT(imageA.width, 0) << got;
  ASSERT_EQ(imageB.width, imageA.width) << reference << ": no reference picture of this size (SCENARA_UPDATE_GOLDEN=1 writes it)";
  ASSERT_EQ(imageB.height, imageA.height) << reference;
  ASSERT_EQ(imageA.bytes.size(), imageB.bytes.size()) << reference;
  size_t off = 0;
  int worst = 0;
  for (size_t i = 0; i < imageA.bytes.size(); ++i) {
    const int d = std::abs(int(imageA.bytes[i]) - int(imageB.bytes[i]));
    if (d > 8) ++off;
    worst = std::max(worst, d);
  }
  EXPECT_LE(off, imageA.bytes.size() / 200)
      << reference.filename() << ": " << off << " channel values differ by more than 8 (worst " << worst << "); got " << got;
}

}  // namespace Scenara::Player::UI::Testing
