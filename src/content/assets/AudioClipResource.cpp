/*
 * Loads one audio clip for a resource, either fully decoded into samples or streamed through a
 * decoder that stays open. Load starts a request and picks a route: a URL is fetched whole, a
 * local file to be streamed is opened in place, and everything else arrives as bytes from the
 * resource provider. Full decoding goes to the task pool when an application runs. A streamed clip
 * and the resource share one StreamState, so Unload can cut the clip off while others still hold
 * it. A token renewed by Load and dropped by Unload decides whether a late answer still counts.
 */
#include "content/assets/AudioClipResource.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <fstream>
#include <iterator>
#include <mutex>

#include "runtime/core/Application.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/TaskPool.h"
#include "runtime/net/HttpClient.h"

namespace Scenara::Player {

// What a streamed clip reads from: the decoder and, for a local file, the open file. Shared
// between the resource (which closes it on Unload) and the clip's stream adapter (which then
// reads nothing); the mutex keeps the audio thread's reads apart from the close.
struct AudioClipResource::StreamState {
  std::mutex mutex;
  std::unique_ptr<std::ifstream> file;
  std::unique_ptr<SndfileAudioDecoder> decoder;
  // The frame the decoder will deliver next, so that reads in sequence need no seek.
  int64_t position = 0;

  // The decoder goes first because it may be reading from the file. Taking the lock waits for a
  // read in progress; later reads find no decoder and return 0 frames.
  void Close() {
    std::lock_guard lock(mutex);
    decoder.reset();
    if (file) file->close();
    file.reset();
  }
};

namespace {

// Feeds a clip from the shared state. Its own reference keeps the state and mutex alive after the
// resource is gone, so the audio thread can still call Read and simply gets nothing.
class DecoderStream : public Runtime::IAudioStream {
 public:
  explicit DecoderStream(std::shared_ptr<AudioClipResource::StreamState> state) : state_(std::move(state)) {}
  size_t Read(int64_t frame, float* out, size_t frameCount) override {
    std::lock_guard lock(state_->mutex);
    if (!state_->decoder) return 0;
    // After 1024 frames read from frame 0 the position is 1024, so a read at 1024 continues
    // directly, while a jump back to 0 seeks first. A failed seek leaves the position as it was
    // and delivers no frames.
    if (frame != state_->position) {
      if (!state_->decoder->Seek(frame)) return 0;
      state_->position = frame;
    }
    const int64_t got = state_->decoder->Read(out, int64_t(frameCount));
    state_->position += got;
    return size_t(got);
  }

 private:
  std::shared_ptr<AudioClipResource::StreamState> state_;
};

std::shared_ptr<Runtime::AudioClip> ClipFromState(const std::shared_ptr<AudioClipResource::StreamState>& state,
                                                 const std::string& name) {
  // The state must already hold an open decoder: it is dereferenced here without a check.
  const SndfileAudioDecoder& d = *state->decoder;
  return Runtime::AudioClip::FromStream(name, d.Channels(), d.Frequency(), d.Frames(),
                                       std::make_unique<DecoderStream>(state));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// Local files are read at once and answered before this returns; web addresses are answered by the
// HTTP client's callback. Callers must cope with both.
void BuiltInFetch(const std::string& address, AudioClipResource::FetchedCallback onFetched) {
  if (StartsWith(address, "file://")) {
    std::ifstream in(address.substr(7), std::ios::binary);
    if (!in) {
      onFetched(std::nullopt);
      return;
    }
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    onFetched(std::move(bytes));
    return;
  }
  // Web addresses go through the application's shared client, polled once per frame.
  std::shared_ptr<Runtime::HttpClient> client = Runtime::HttpClient::Shared();
  if (!client) {
    Runtime::Log::Warning("AudioClipResource: no frame loop to fetch " + Runtime::HttpClient::LoggableUrl(address));
    onFetched(std::nullopt);
    return;
  }
  client->Get(address, {}, [onFetched = std::move(onFetched)](const Runtime::HttpResponse& response) {
    if (response.Ok()) {
      onFetched(Bytes(response.body.begin(), response.body.end()));
    } else {
      onFetched(std::nullopt);
    }
  });
}

// Decodes a whole clip on the application's task pool and hands it back on the main thread; with
// no application running (tools, logic tests) there is no frame loop to hand it back to, so the
// clip is decoded at once.
void DecodeThen(std::shared_ptr<const Bytes> bytes, AudioFormat format, std::string name,
                AudioClipResource::ClipLoadedCallback onLoaded) {
  // The first function decodes on the pool and the second delivers the clip. The decoder gets only
  // a view of the data, so the captured shared pointer is what keeps the bytes alive until it is
  // done.
  if (Runtime::Application* app = Runtime::Application::Current()) {
    app->Tasks().Run<std::shared_ptr<Runtime::AudioClip>>(
        [bytes, format, name] { return AudioClipResource::DecodeClip(*bytes, format, name, false); },
        [onLoaded = std::move(onLoaded)](std::shared_ptr<Runtime::AudioClip> clip) {
          if (onLoaded) onLoaded(std::move(clip));
        });
    return;
  }
  auto clip = AudioClipResource::DecodeClip(*bytes, format, name, false);
  if (onLoaded) onLoaded(std::move(clip));
}

}  // namespace

// A clip held elsewhere can outlive the resource; closing the stream here makes it read nothing
// from then on.
AudioClipResource::~AudioClipResource() { CloseStream(); }

bool AudioClipResource::IsUrl(std::string_view text) {
  return StartsWith(text, "http://") || StartsWith(text, "https://");
}

// Tells the format from the first four bytes. MP3 is the fallback, not a match: unknown data and
// input shorter than four bytes end up there too.
AudioFormat AudioClipResource::SniffFormat(std::span<const uint8_t> b) {
  auto is = [&](const char* magic) { return b.size() >= 4 && std::equal(magic, magic + 4, b.begin()); };
  if (is("OggS")) return AudioFormat::OggVorbis;
  if (is("RIFF")) return AudioFormat::Wav;
  if (is("FORM")) return AudioFormat::Aiff;
  return AudioFormat::Mp3;
}

// Chooses the format from the address alone, with Ogg Vorbis for a missing or unlisted extension,
// unlike SniffFormat, which falls back to MP3.
AudioFormat AudioClipResource::WebAudioType(std::string_view address) {
  std::string_view path = address;
  if (IsUrl(address)) path = path.substr(0, path.find_first_of("?#"));
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  std::string extension;
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    for (char c : path.substr(dot)) extension.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  }
  if (extension == ".wav") return AudioFormat::Wav;
  if (extension == ".aiff") return AudioFormat::Aiff;
  if (extension == ".mp3") return AudioFormat::Mp3;
  return AudioFormat::OggVorbis;
}

// Turns decoder exceptions into a warning and a null clip, so callers test the pointer. It may run
// on a pool thread and uses no state of a resource object. With streaming, the clip alone owns the
// stream state, so no Unload closes it.
std::shared_ptr<Runtime::AudioClip> AudioClipResource::DecodeClip(std::span<const uint8_t> bytes, AudioFormat format,
                                                                 const std::string& name, bool streaming) {
  try {
    if (streaming) {
      auto state = std::make_shared<StreamState>();
      state->decoder = SndfileAudioDecoder::OpenMemory(bytes, format);
      return ClipFromState(state, name);
    }
    DecodedAudio audio = SndfileAudioDecoder::DecodeAll(bytes, format);
    return Runtime::AudioClip::FromSamples(name, audio.channels, audio.frequency, std::move(audio.samples));
  } catch (const std::exception& e) {
    Runtime::Log::Warning("AudioClipResource: " + name + ": " + e.what());
    return nullptr;
  }
}

void AudioClipResource::LoadWithEngineRequest(const std::string& path, ClipLoadedCallback onLoaded) {
  const std::string address = (IsUrl(path) || StartsWith(path, "file://")) ? path : "file://" + path;
  const AudioFormat type = WebAudioType(address);
  // Captures no resource pointer, so the answer may arrive after the resource is gone; the
  // callback passed in has to guard itself.
  FetchedCallback fetched = [address, type, onLoaded = std::move(onLoaded)](std::optional<Bytes> bytes) mutable {
    if (!bytes || bytes->empty()) {
      Runtime::Log::Warning("AudioClipResource: " + Runtime::Log::Printable(Runtime::HttpClient::LoggableUrl(address)) +
                            (bytes ? ": the file is empty" : ": cannot be fetched"));
      if (onLoaded) onLoaded(nullptr);
      return;
    }
    // The clip is named (and its problems logged) without the query: it can carry a token.
    DecodeThen(std::make_shared<const Bytes>(std::move(*bytes)), type, Runtime::HttpClient::LoggableUrl(address),
               std::move(onLoaded));
  };
  // A fetcher that is set replaces the built-in one for file and web addresses alike.
  if (WebAudioFetcher fetcher = webAudioFetcher) {
    fetcher(address, std::move(fetched));
  } else {
    BuiltInFetch(address, std::move(fetched));
  }
}

// The local path matters only for URLs and for streaming; a local file to be decoded whole goes
// through LoadData below. A URL is always fetched and decoded whole, even when streaming is asked
// for.
void AudioClipResource::LoadRuntimeAudioLoader(const std::string& name, bool streaming, ClipLoadedCallback onLoaded) {
  std::optional<std::string> path;
  ResourceProvider::TryGetLocalPath(name, path);
  if (path && !path->empty()) {
    if (IsUrl(*path)) {
      LoadWithEngineRequest(*path, std::move(onLoaded));
      return;
    }
    if (streaming) {
      // A clip streamed earlier by this resource goes silent here, before the new file is even
      // known to open.
      CloseStream();
      auto state = std::make_shared<StreamState>();
      state->file = std::make_unique<std::ifstream>(*path, std::ios::binary);
      // Stored before anything can throw, so that CloseStream in the handler below closes this
      // very file.
      stream_ = state;
      std::shared_ptr<Runtime::AudioClip> clip;
      try {
        uint8_t head[4] = {};
        if (!*state->file) throw Runtime::Error("cannot open " + *path);
        state->file->read(reinterpret_cast<char*>(head), 4);
        if (state->file->gcount() < 4) throw Runtime::Error("fewer than four bytes");
        state->file->clear();
        // The four bytes used to tell the format are part of the audio data, so the decoder has to
        // start from the beginning again.
        state->file->seekg(0);
        state->decoder = SndfileAudioDecoder::OpenStream(*state->file, SniffFormat(head));
        clip = ClipFromState(state, name);
      } catch (const std::exception& e) {
        Runtime::Log::Warning("AudioClipResource: " + name + ": " + e.what());
        // Nothing plays from a file that failed: it is closed at once.
        CloseStream();
        clip = nullptr;
      }
      if (onLoaded) onLoaded(std::move(clip));
      return;
    }
  }
  // The answer can come after Unload or destruction, so the weak token is captured beside the
  // resource pointer and must be tested before any member is used.
  ResourceProvider::LoadData(name, DataLoadedCallback([this, name, streaming, onLoaded = std::move(onLoaded),
                                                       token = std::weak_ptr<int>(loadToken_)](std::optional<Bytes> bytes) mutable {
    std::shared_ptr<Runtime::AudioClip> clip;
    if (!bytes || bytes->empty()) {
      Runtime::Log::Warning("AudioClipResource: " + Runtime::Log::Printable(name) +
                            (bytes ? ": the file is empty" : ": cannot be read (missing from the content)"));
    } else {
      const AudioFormat format = SniffFormat(*bytes);
      if (streaming) {
        // The clip reads from its own copy of the bytes, kept with the resource's stream.
        try {
          auto state = std::make_shared<StreamState>();
          state->decoder = SndfileAudioDecoder::OpenMemory(*bytes, format);
          clip = ClipFromState(state, name);
          // With an expired token the resource may no longer exist, so its stream is left alone.
          // Otherwise the earlier stream is closed only now, once the new one has opened; a failed
          // decode leaves it as it was.
          if (!token.expired()) {
            CloseStream();
            stream_ = state;
          }
        } catch (const std::exception& e) {
          Runtime::Log::Warning("AudioClipResource: " + name + ": " + e.what());
        }
      } else {
        DecodeThen(std::make_shared<const Bytes>(std::move(*bytes)), format, name, std::move(onLoaded));
        // The callback has been moved into DecodeThen, which calls it; going on to the call below
        // would use an emptied one.
        return;
      }
    }
    if (onLoaded) onLoaded(std::move(clip));
  }));
}

// Only the first path is loaded. With no paths the completion is called at once and Value keeps
// what it held.
void AudioClipResource::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
  if (paths.empty()) {
    if (onComplete) onComplete();
    return;
  }
  // Replacing the token expires the one of a load still pending, so the older answer is dropped
  // and its completion is not called.
  loadToken_ = std::make_shared<int>(0);
  std::weak_ptr<int> token = loadToken_;
  LoadRuntimeAudioLoader(paths.front(), Streaming(),
                         [this, token, onComplete = std::move(onComplete)](std::shared_ptr<Runtime::AudioClip> clip) {
                           // A late answer after Unload (or destruction) is dropped.
                           if (token.expired()) return;
                           // A failed load arrives as a null clip: Value becomes null and the
                           // completion still runs, so it has to check Value.
                           Value = std::move(clip);
                           if (onComplete) onComplete();
                         });
}

void AudioClipResource::Unload() {
  // Expires the token first, so an answer still on its way can no longer set Value or the stream.
  loadToken_.reset();
  Value.reset();
  CloseStream();
}

// May be called repeatedly or with no stream. Closing comes before the release because the clip
// may still share the state, and dropping this reference alone would leave the file open.
void AudioClipResource::CloseStream() {
  if (stream_) stream_->Close();
  stream_.reset();
}

}  // namespace Scenara::Player
