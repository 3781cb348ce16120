/*
 * Reads the slot machine's pictures, sounds and particle bundles from one folder into a
 * JackpotContent. Load binds a Reader to the result being filled; the Reader fetches a file's
 * bytes, decodes them, and on failure adds the file's name to the result's missing list while the
 * load goes on. The particle texture is read before the two bundles because both are built on it.
 */
#include "app/minigame/JackpotContent.h"

#include <optional>

#include "content/DirectoryResourceProvider.h"
#include "content/assets/AudioClipResource.h"
#include "content/assets/TextureResource.h"
#include "runtime/core/Log.h"
#include "runtime/gfx/AssetLocator.h"

namespace Scenara::Player::DramaApp {

namespace {

// Content files are ours and small; anything larger is not the file we made.
constexpr size_t kMaxFileBytes = size_t{4} << 20;

class Reader {
 public:
  Reader(const std::filesystem::path& folder, JackpotContent& content)
      : provider_(std::make_shared<DirectoryResourceProvider>(folder.string())), content_(content) {}

  std::optional<Bytes> Read(const std::string& name) {
    // This relies on LoadData running the callback before it returns: the callback fills this
    // local, which is looked at right after the call.
    std::optional<Bytes> bytes;
    ResourceProvider::LoadData(provider_, name, [&](std::optional<Bytes> b) { bytes = std::move(b); });
    // The limit is 4 x 1,048,576 = 4,194,304 bytes. A file of exactly that size passes; one byte
    // more is dropped and then listed as missing like an absent file.
    if (bytes && bytes->size() > kMaxFileBytes) {
      Runtime::Log::Error("Jackpot content: " + name + " is larger than " + std::to_string(kMaxFileBytes) + " bytes");
      bytes.reset();
    }
    if (!bytes) Missing(name);
    return bytes;
  }

  std::shared_ptr<Runtime::Texture> Texture(const std::string& name, const std::string& textureName) {
    auto bytes = Read(name);
    if (!bytes) return nullptr;
    auto texture = TextureResource::Decode(*bytes, textureName);
    // Read has already listed a file that gave no bytes, so this entry is for bytes that do not
    // decode, and one call lists a name at most once.
    if (!texture) Missing(name);
    return texture;
  }

  std::shared_ptr<Runtime::AudioClip> Clip(const std::string& name, const std::string& clipName) {
    auto bytes = Read(name);
    if (!bytes) return nullptr;
    // The format is found from the bytes, not from the name's extension.
    auto clip = AudioClipResource::DecodeClip(*bytes, AudioClipResource::SniffFormat(*bytes), clipName, false);
    if (!clip) Missing(name);
    return clip;
  }

  std::shared_ptr<Particles::ParticleBundle> Bundle(const std::string& name, const std::string& atlasName,
                                                    const std::shared_ptr<Runtime::Texture>& texture) {
    auto bundle = Read(name);
    auto atlas = Read(atlasName);
    // Both documents are read before this check, so one call reports both when both are absent. A
    // null texture adds no entry here, since its own read has listed it.
    if (!bundle || !atlas || !texture) return nullptr;
    std::string error;
    auto made = Particles::ParticleBundle::FromDocuments(
        std::string_view(reinterpret_cast<const char*>(bundle->data()), bundle->size()),
        std::string_view(reinterpret_cast<const char*>(atlas->data()), atlas->size()), texture, &error);
    if (!made) {
      Runtime::Log::Error("Jackpot content: " + name + ": " + error);
      content_.missing.push_back(name);
    }
    return made;
  }

 private:
  void Missing(const std::string& name) {
    Runtime::Log::Error("Jackpot content: cannot read " + name + " in " + provider_->RootPath());
    content_.missing.push_back(name);
  }

  std::shared_ptr<DirectoryResourceProvider> provider_;
  // The result under construction in Load, which must outlive the Reader.
  JackpotContent& content_;
};

}  // namespace

const std::vector<std::string>& JackpotContent::SymbolNames() {
  // Each name serves as file name, texture name and entry in symbolNames: "cherry" is read from
  // symbols/cherry.png. The order here sets the symbol's index on the reels.
  static const std::vector<std::string> names = {"cherry", "heart", "lemon", "rabbit", "Corvel", "kun", "chan", "seven"};
  return names;
}

const std::vector<std::string>& JackpotContent::ClipNames() {
  static const std::vector<std::string> names = {"click001", "click002", "click003", "charge001",
                                                 "win001",   "coins001", "chest001", "win003"};
  return names;
}

std::filesystem::path JackpotContent::DefaultFolder() { return Runtime::AssetLocator::Root() / "minigame"; }

JackpotContent JackpotContent::Load(const std::filesystem::path& folder) {
  JackpotContent c;
  Reader read(folder, c);
  for (const std::string& name : SymbolNames()) {
    // Picture and name are added together or not at all, so the lists stay parallel: if lemon
    // fails, rabbit takes index 2 in both.
    if (auto texture = read.Texture("symbols/" + name + ".png", name)) {
      c.symbols.push_back(std::move(texture));
      c.symbolNames.push_back(name);
    }
  }
  c.background = read.Texture("background.png", "background");
  c.glowRays = read.Texture("glow_rays.png", "glow rays");
  c.glowSoft = read.Texture("glow_soft.png", "glow soft");
  c.chestClosed = read.Texture("chest_closed.png", "chest closed");
  c.chestOpened = read.Texture("chest_opened.png", "chest opened");
  c.reel = read.Texture("reel.png", "reel");
  c.frame = read.Texture("frame.png", "frame");
  c.exitButton = read.Texture("button_exit.png", "exit");
  c.soundOnButton = read.Texture("button_sound_on.png", "sound on");
  c.soundOffButton = read.Texture("button_sound_off.png", "sound off");
  auto particles = read.Texture("particles/particles.png", "particles");
  c.coins = read.Bundle("particles/coins.json", "particles/particles_atlas.json", particles);
  c.stars = read.Bundle("particles/stars.json", "particles/particles_atlas.json", particles);
  c.music = read.Clip("sounds/music.ogg", "music");
  for (const std::string& name : ClipNames()) {
    if (auto clip = read.Clip("sounds/" + name + ".ogg", name)) c.clips.push_back(std::move(clip));
  }
  return c;
}

}  // namespace Scenara::Player::DramaApp
