// scenara wire: encode a batch of game-server calls given as JSON into its MessagePack body, and
// decode a game-server reply into JSON, for tests and for looking at real traffic.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/core/Error.h"
#include "scenara/Cli.h"
#include "server/records/WireJson.h"

namespace Scenara::Tools {
namespace {

using Player::DramaApp::Json;
using Player::DramaApp::WireJson;
using Player::DramaApp::WireLimits;

constexpr const char* kUsage =
    "usage: scenara wire encode-request FILE.json [-o OUT]\n"
    "       scenara wire decode-reply FILE [--as RECORD | --raw] [-o OUT]\n"
    "\n"
    "encode-request  reads a batch of calls as JSON, an array of call objects such as\n"
    "                [{\"id\": \"010001\", \"account_id\": \"u1\"}, null], and writes the MessagePack\n"
    "                request body (each call with its record's keys in order, absent parameters\n"
    "                as nil; numbers given for text parameters travel as decimal text).\n"
    "decode-reply    reads a MessagePack reply and prints JSON: {\"results\": {code: record},\n"
    "                \"skipped\": [codes the app does not read]}. With --as RECORD the whole\n"
    "                document is decoded as that record (for example LoginResponse); with\n"
    "                --raw it is shown as plain MessagePack data without record types.\n"
    "\n"
    "FILE may be - for standard input. Output goes to standard output unless -o OUT is given.\n"
    "Exit status: 0 on success, 1 when the input does not encode or decode, 2 on a usage error.\n";

// Loads the whole input into memory before anything is decoded. The size is checked after every
// chunk, so an endless pipe fails early with at most one 64 KiB chunk held past the limit. Empty
// input gives an empty vector, not an error.
std::vector<uint8_t> ReadInput(const std::string& path) {
  const size_t limit = WireLimits().maxDocumentBytes + 1;
  std::vector<uint8_t> bytes;
  auto readAll = [&](std::istream& in) {
    char buffer[65536];
    while (in) {
      in.read(buffer, sizeof(buffer));
      // The last read usually comes up short, which sets the stream's fail state and ends the
      // loop. gcount keeps that tail: 70000 bytes arrive as 65536 and then 4464.
      bytes.insert(bytes.end(), buffer, buffer + in.gcount());
      if (bytes.size() > limit) throw Runtime::Error("input is larger than " + std::to_string(limit - 1) + " bytes");
    }
  };
  if (path == "-") {
    readAll(std::cin);
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Runtime::Error("cannot open " + path);
    readAll(in);
  }
  return bytes;
}

// An empty path means standard output. Both branches write by length, because a MessagePack body
// can contain zero bytes. RunWire calls this after the conversion has succeeded, so input that
// fails to convert leaves an existing output file untouched.
void WriteOutput(const std::string& outPath, const void* data, size_t size) {
  if (outPath.empty()) {
    std::fwrite(data, 1, size, stdout);
    std::fflush(stdout);
    return;
  }
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  if (!out) throw Runtime::Error("cannot write " + outPath);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) throw Runtime::Error("cannot write " + outPath);
}

int RunWire(const std::vector<std::string>& args) {
  // Running without arguments is a usage error on stderr, while requested help goes to stdout with
  // status 0. WantsHelp scans the whole list, so --help wins even after an unknown action.
  if (args.empty() || WantsHelp(args)) {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string& action = args[0];
  if (action != "encode-request" && action != "decode-reply") return UsageError("wire", "unknown action '" + action + "'");
  std::string input;
  std::string outPath;
  std::string asType;
  bool raw = false;
  for (size_t i = 1; i < args.size(); ++i) {
    // An option matches here when a value follows it. A trailing -o falls through all the branches
    // and is reported as unexpected. If an option is repeated, the last value wins.
    if ((args[i] == "-o" || args[i] == "--as") && i + 1 < args.size()) {
      (args[i] == "-o" ? outPath : asType) = args[i + 1];
      ++i;
    } else if (args[i] == "--raw") {
      raw = true;
    } else if (input.empty() && (args[i] == "-" || args[i].rfind("-", 0) != 0)) {
      // A lone - is accepted as a file name, but other words starting with a dash are not. A
      // second file name is refused because input is already set.
      input = args[i];
    } else {
      return UsageError("wire", "unexpected argument '" + args[i] + "'");
    }
  }
  if (input.empty()) return UsageError("wire", action + " needs a FILE");
  if (action == "encode-request" && (!asType.empty() || raw))
    return UsageError("wire", "--as and --raw belong to decode-reply");
  if (raw && !asType.empty()) return UsageError("wire", "--as and --raw do not go together");
  try {
    std::vector<uint8_t> bytes = ReadInput(input);
    if (action == "encode-request") {
      // The final false makes a syntax error come back as a discarded value instead of the JSON
      // library's own exception, so it can be reported as a Runtime::Error like the other
      // failures.
      Json batch = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
      if (batch.is_discarded()) throw Runtime::Error("input is not valid JSON");
      std::vector<uint8_t> body = WireJson::EncodeRequest(batch);
      WriteOutput(outPath, body.data(), body.size());
    } else {
      Json out = raw ? WireJson::Generic(bytes)
                     : asType.empty() ? WireJson::DecodeReply(bytes) : WireJson::DecodeAs(bytes, asType);
      // Texts from the server may hold invalid UTF-8: shown with replacement characters.
      std::string text = out.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
      WriteOutput(outPath, text.data(), text.size());
    }
  } catch (const Runtime::Error& e) {
    std::fprintf(stderr, "scenara wire %s: %s\n", action.c_str(), e.what());
    return 1;
  }
  return 0;
}

// Nothing refers to this object by name: its constructor adds the command to the registry before
// main runs.
const CliCommand reg("wire", "encode game-server requests from JSON, decode replies to JSON", RunWire);

}  // namespace
}  // namespace Scenara::Tools
