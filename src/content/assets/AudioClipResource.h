#pragma once
// AudioClipResource: an audio resource turned into an engine audio clip, by one of three roads:
// - the provider maps the name to a web address: the web audio request fetches and decodes it
//   (the audio type from the address's extension);
// - streaming is on and the provider maps the name to a local file: the file is opened, kept by
//   the resource and read while the clip plays;
// - otherwise the bytes come from the provider and are decoded in memory (streamed from that
//   memory when streaming is on).
// The format of bytes and files comes from their first four bytes ("OggS" Ogg Vorbis, "RIFF" WAV,
// "FORM" AIFF, anything else MP3). StreamedAudioClipResource is the same with streaming on.
//
// Ownership: Value (the clip, shared with the sources that play it) and the open stream belong to
// the resource until Unload, which drops the clip first and then closes the stream; a source still
// holding the clip afterwards reads silence. Thread: main thread (the audio thread only reads).
// While an Application runs, whole-clip decoding happens on its task pool and the clip comes back
// on the main thread at a later frame; without one it is decoded at once.
// Failures give none, never an exception.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/ResourceProvider.h"
#include "content/TypedResource.h"
#include "content/assets/SndfileAudioDecoder.h"
#include "runtime/audio/AudioClip.h"

namespace Scenara::Player {

class AudioClipResource : public TypedResource<Runtime::AudioClip> {
 public:
  using ClipLoadedCallback = std::function<void(std::shared_ptr<Runtime::AudioClip> clip)>;
  using FetchedCallback = std::function<void(std::optional<Bytes> bytes)>;
  // The transport of the web audio request: fetches a "file://", "http://" or "https://" address
  // and calls back once with the bytes or none. Replaceable for the current world (tests); none
  // means the built-in one (files read directly, web addresses through the shared HTTP client of
  // the current World).
  using WebAudioFetcher = std::function<void(const std::string& address, FetchedCallback onFetched)>;
  static constexpr Runtime::WorldValue<WebAudioFetcher, "AudioClipResource::webAudioFetcher"> webAudioFetcher{};

  AudioClipResource() = default;
  ~AudioClipResource() override;

  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
  void Unload() override;

  // Chooses the road for name and calls onLoaded once with the clip or none.
  void LoadRuntimeAudioLoader(const std::string& name, bool streaming, ClipLoadedCallback onLoaded);
  // The web audio request for a path or address ("file://" is put in front of plain paths).
  static void LoadWithEngineRequest(const std::string& path, ClipLoadedCallback onLoaded);
  static AudioFormat SniffFormat(std::span<const uint8_t> bytes);
  static bool IsUrl(std::string_view text);
  // The audio type of an address by its lower-cased extension (".wav", ".aiff", ".mp3"; anything
  // else Ogg Vorbis). A query or fragment after the path is not part of the extension.
  static AudioFormat WebAudioType(std::string_view address);
  // Decodes bytes into a clip named name: all at once, or read from the bytes as it plays.
  static std::shared_ptr<Runtime::AudioClip> DecodeClip(std::span<const uint8_t> bytes, AudioFormat format,
                                                       const std::string& name, bool streaming);

  // True while the resource keeps an open stream (a streamed clip's file or bytes).
  bool HasOpenStream() const { return stream_ != nullptr; }

  struct StreamState;

 protected:
  virtual bool Streaming() const { return false; }

 private:
  void CloseStream();

  std::shared_ptr<StreamState> stream_;
  std::shared_ptr<int> loadToken_;
};

class StreamedAudioClipResource : public AudioClipResource {
 protected:
  bool Streaming() const override { return true; }
};

}  // namespace Scenara::Player
