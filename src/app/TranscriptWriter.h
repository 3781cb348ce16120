#pragma once
// Writes the app's transcript (runtime/core/AppTranscript.h) as JSON lines: one event per line,
// "ms" first, then the event's kind with its value (or its fields as one object when it has no
// value of its own), then its further fields; each line is flushed as it is written, so a reader
// sees it at once and a run that is killed keeps every line it wrote. Text that is not UTF-8 is
// written with U+FFFD in place of the bad bytes. The stream is the caller's (stdout by default)
// and must outlive the writer. Main thread.
#include <cstdio>
#include <string>

#include "runtime/core/AppTranscript.h"

namespace Scenara::Player::DramaApp {

class TranscriptWriter {
 public:
  explicit TranscriptWriter(std::FILE* out = stdout) : out_(out) {}

  // The line of one event, without the line break.
  static std::string Format(const Runtime::AppEvent& event);
  void Write(const Runtime::AppEvent& event);
  // A sink for AppTranscript::SetSink that writes through this writer.
  Runtime::AppTranscript::Sink Sink() {
    return [this](const Runtime::AppEvent& e) { Write(e); };
  }
  // Lines written; whether a write failed (the stream is closed or full).
  int Lines() const { return lines_; }
  bool Failed() const { return failed_; }

 private:
  std::FILE* out_;
  int lines_ = 0;
  bool failed_ = false;
};

}  // namespace Scenara::Player::DramaApp
