// scenara data: shows a tagged binary container as JSON and writes JSON back into a container.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/serialization/BinarySerializer.h"
#include "player/serialization/JsonValue.h"
#include "scenara/Cli.h"

namespace {

using namespace Scenara::Player;

constexpr const char* kUsage =
    "usage: scenara data dump FILE\n"
    "       scenara data pack FILE.json -o OUT [--compression none|zlib|deflate] [--enums-as-strings]\n"
    "\n"
    "dump  prints the container FILE as JSON: records as objects with \"$type\" first and their\n"
    "      members in stored order, lists as arrays, dictionaries as objects, absent values as null.\n"
    "pack  writes the JSON back into a container (default compression zlib). With\n"
    "      --enums-as-strings, enumeration members of known record classes are stored by name.\n";

// The message must not end in a newline, as one is added here. Status 1 marks a failed operation;
// usage errors return 2.
int Fail(const std::string& message) {
  std::fprintf(stderr, "scenara data: %s\n", message.c_str());
  return 1;
}

// An empty file reads successfully as zero bytes, so both callers have to cope with an empty
// vector.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// args still holds the action word, so size 2 means "dump" and one file. Because the JSON is
// streamed, a container that turns out broken half way leaves partial output on stdout, and the
// exit status is what tells.
int Dump(const std::vector<std::string>& args) {
  if (args.size() != 2) return Scenara::Tools::UsageError("data", "dump needs one FILE");
  std::vector<uint8_t> bytes;
  if (!ReadFile(args[1], bytes)) return Fail("cannot read " + args[1]);
  std::string firstError;
  DeserializeOptions options;
  // Keeps the first message and drops later ones, so the report names the earliest problem.
  options.onError = [&](const std::string& message) {
    if (firstError.empty()) firstError = message;
  };
  // Keep the data pointer non-null for an empty file: it is present, just not a container.
  static const uint8_t kEmpty = 0;
  std::span<const uint8_t> span = bytes.empty() ? std::span<const uint8_t>(&kEmpty, 0) : std::span<const uint8_t>(bytes);
  // Written out as it is read: a container of a few hundred kilobytes can stand for tens of
  // megabytes of JSON, which are never held whole.
  bool writeFailed = false;
  const bool ok = WriteContainerJson(span, options, [&](std::string_view text) {
    // A short write is remembered and reported at the end; the reading is not interrupted.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) writeFailed = true;
  });
  if (!ok) {
    // Trailing newlines are cut because Fail ends the line itself.
    std::string message = firstError.empty() ? "not a readable container" : firstError;
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return Fail(args[1] + ": " + message);
  }
  std::fputc('\n', stdout);
  // Output may still sit in the stdio buffer, so a full disk can first show up in this flush. Both
  // checks are needed: the flush for the rest, the flag for earlier writes.
  if (std::fflush(stdout) != 0 || writeFailed) return Fail("cannot write the JSON to the standard output");
  return 0;
}

// Parses, converts in memory, and writes last. Options and the input name may come in any order.
int Pack(const std::vector<std::string>& args) {
  std::string input;
  std::string output;
  SerializeOptions options;
  bool enumsAsStrings = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An -o without a value fails this test, and since it starts with '-' it cannot be the input
    // either, so it ends as an unexpected argument.
    if (a == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (a == "--compression" && i + 1 < args.size()) {
      const std::string& c = args[++i];
      if (c == "none") {
        options.compression = SerializerCompression::CompressionNone;
      } else if (c == "zlib") {
        options.compression = SerializerCompression::CompressionZlib;
      } else if (c == "deflate") {
        options.compression = SerializerCompression::CompressionDeflate;
      } else {
        return Scenara::Tools::UsageError("data", "unknown compression '" + c + "' (none, zlib or deflate)");
      }
    } else if (a == "--enums-as-strings") {
      enumsAsStrings = true;
    } else if (input.empty() && !a.empty() && a[0] != '-') {
      // The first plain word is the input; a second one is refused. "pack a.json b.json -o c"
      // stops at 'b.json'.
      input = a;
    } else {
      return Scenara::Tools::UsageError("data", "unexpected argument '" + a + "'");
    }
  }
  if (input.empty() || output.empty()) return Scenara::Tools::UsageError("data", "pack needs FILE.json and -o OUT");
  // The same flag goes to the JSON reader and the serializer, so that both agree on how
  // enumeration members are represented.
  options.enumsAsStrings = enumsAsStrings;
  std::vector<uint8_t> bytes;
  if (!ReadFile(input, bytes)) return Fail("cannot read " + input);
  std::optional<std::vector<uint8_t>> container;
  try {
    // Straight from the text: a large JSON object would take quadratic time as a JSON tree.
    auto value = JsonTextToValue(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), enumsAsStrings);
    // Malformed text comes back as an empty result, while other problems arrive as exceptions;
    // both are reported with the input's name.
    if (!value) return Fail(input + ": not valid JSON");
    container = BinarySerializer::Serialize(*value, options);
  } catch (const std::exception& e) {
    return Fail(input + ": " + e.what());
  }
  if (!container) return Fail(input + ": cannot be written (more than 127 record classes?)");
  // Opened with trunc only once the container is complete, so input that cannot be converted
  // leaves an existing OUT as it was.
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(container->data()), static_cast<std::streamsize>(container->size()));
  // Closing flushes the remaining bytes and sets the stream's fail bit if that goes wrong, so the
  // check has to follow it. The same check catches a file that could not be opened.
  out.close();
  if (!out) return Fail("cannot write " + output);
  return 0;
}

// Asked for, the help goes to stdout with status 0; with no arguments at all it is an error, so it
// goes to stderr with status 2.
int RunData(const std::vector<std::string>& args) {
  if (args.empty() || Scenara::Tools::WantsHelp(args)) {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "dump") return Dump(args);
  if (args[0] == "pack") return Pack(args);
  return Scenara::Tools::UsageError("data", "unknown action '" + args[0] + "'");
}

Scenara::Tools::CliCommand reg("data", "read and write story data containers (dump, pack)", RunData);

}  // namespace
