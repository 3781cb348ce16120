#pragma once
// JackpotContent: the slot machine's pictures, particle bundles and sounds, read from its content
// folder (assets/minigame, made by scripts/make-minigame-assets.py): the symbols by the names the
// game client gives the server's prizes, the background, glows, chests, reel window, frame and
// buttons, the coin and star bundles, the music and the effect clips. A file that cannot be read
// is logged by name and left out; the scene then lacks that part (and a missing symbol makes the
// game refuse to set up). Plain data; made and used on the main thread.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "media/particles/ParticleEffectPlayer.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Player::DramaApp {

struct JackpotContent {
  // The symbols, in reel order: the names the client gives the server's prizes.
  static const std::vector<std::string>& SymbolNames();
  // The effect clips the game plays.
  static const std::vector<std::string>& ClipNames();

  std::vector<std::shared_ptr<Runtime::Texture>> symbols;  // named after their symbol
  std::vector<std::string> symbolNames;                    // of the symbols that loaded
  std::shared_ptr<Runtime::Texture> background, glowRays, glowSoft, chestClosed, chestOpened, reel, frame;
  std::shared_ptr<Runtime::Texture> exitButton, soundOnButton, soundOffButton;
  std::shared_ptr<Particles::ParticleBundle> coins, stars;
  std::shared_ptr<Runtime::AudioClip> music;
  std::vector<std::shared_ptr<Runtime::AudioClip>> clips;  // named after their file
  // Files that could not be read, for the caller's report.
  std::vector<std::string> missing;

  // assets/minigame below the program's assets folder.
  static std::filesystem::path DefaultFolder();
  static JackpotContent Load(const std::filesystem::path& folder = DefaultFolder());
};

}  // namespace Scenara::Player::DramaApp
