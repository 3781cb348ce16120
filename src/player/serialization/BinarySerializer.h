#pragma once
// BinarySerializer: the tagged binary object serializer and its container ("TBSD", version,
// compression, payload length, CRC-32). One format for story data (chapters, scene data, the story
// index) and for the app's own files (saves, settings, server caches, analytics queue).
//
// Writing: Serialize walks a value tree twice (string pool, then payload) and wraps the payload in
// a version 2 container. Reading: the typed Deserialize<T> rebuilds records of registered classes,
// assigning stored members by name (missing members keep their defaults, unknown members are
// skipped, problems go to onError and reading goes on); the untyped Deserialize gives a generic
// Value tree. Outside bytes are checked: counts against the bytes left, text lengths, pool indexes,
// nesting depth, the inflated size and the text that the read copies are bounded, and the stored
// length and CRC-32 must match the payload. A damaged container is reported through onError and gives no result; it never throws.
//
// Thread: every call keeps its own state; calls may run on any thread at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/core/Error.h"
#include "player/serialization/Record.h"
#include "player/serialization/RecordType.h"
#include "player/serialization/TypeKind.h"
#include "player/serialization/Value.h"

namespace Scenara::Player {

enum class SerializerCompression : uint8_t {
  CompressionNone = 0,
  CompressionZlib = 1,
  CompressionDeflate = 2,
};

enum class SerializerTag : uint8_t {
  TagInt = 0xF8,
  TagFloat = 0xF9,
  TagString = 0xFA,
  TagPooledString = 0xFB,
  TagList = 0xFC,
  TagDictionary = 0xFD,
  TagReserved = 0xFE,
  TagNull = 0xFF,
};

struct SerializedTypeEntry {
  uint8_t index = 0;
  std::string fullName;
  std::vector<std::string> members;
};

struct SerializeOptions {
  bool enumsAsStrings = false;
  SerializerCompression compression = SerializerCompression::CompressionZlib;
};

struct DeserializeOptions {
  // Consulted for type names the registry does not know; may give none.
  std::function<std::shared_ptr<Record>(const std::string& fullName)> typeFactory;
  // Receives every message; absent drops them.
  std::function<void(const std::string& message)> onError;
  // Upper bound of the uncompressed payload; larger containers are rejected.
  size_t maxPayloadSize = 64u * 1024u * 1024u;
  // Upper bound of list elements, dictionary keys and values, and records in one read (each byte
  // of input can stand for one value, and a value takes far more memory than a byte). A record
  // counts one plus the number of its members, since a single tag byte makes all of them.
  size_t maxValues = 4u * 1024u * 1024u;
  // Upper bound of the bytes of all texts the read makes, type names and member names of untyped
  // records included. A pooled text or a type name is stored once but copied at every use, so a
  // small payload could otherwise expand into gigabytes of text.
  size_t maxTextBytes = 128u * 1024u * 1024u;
  // Upper bound of nested records, lists and maps.
  int maxDepth = 200;
};

// Raised by Serialize for a value that has no encoding ("BinarySerializer: unsupported type ...")
// and for a failure of the raw deflate compressor.
class SerializationError : public Runtime::Error {
 public:
  using Runtime::Error::Error;
};

// The payload of a container, with the memory that backs it.
struct ReadStream {
  std::unique_ptr<uint8_t[]> owned;   // the inflated payload, when the container was compressed
  std::span<const uint8_t> payload;   // the payload bytes (into `owned` or into the input)
};

class BinarySerializer {
 public:
  static constexpr uint8_t kMagic[4] = {0x54, 0x42, 0x53, 0x44};  // "TBSD"
  static constexpr uint8_t kVersion = 2;
  static constexpr int kMaxTypes = 127;

  // Container bytes of the value tree, or none (128 or more record classes, an unknown
  // compression, a zlib failure). Throws SerializationError for a kind without an encoding.
  static std::optional<std::vector<uint8_t>> Serialize(const Value& root, const SerializeOptions& options = {});
  // Container bytes of a record (the record is only read).
  static std::optional<std::vector<uint8_t>> Serialize(const Record& root, const SerializeOptions& options = {});
  // Container bytes of any supported member kind (a map, a list, ...).
  template <class T>
  static std::optional<std::vector<uint8_t>> SerializeValue(const T& root, const SerializeOptions& options = {}) {
    return Serialize(ValueTraits<T>::ToValue(root), options);
  }

  // Typed reading. For a record class T: the root record, or none. For another supported kind
  // (for example std::optional<std::map<std::string, std::string>>): use DeserializeValue.
  template <class T>
  static std::shared_ptr<T> Deserialize(std::span<const uint8_t> bytes, const DeserializeOptions& options = {}) {
    static_assert(std::is_base_of_v<Record, T>, "Deserialize<T> needs a record class; use DeserializeValue");
    std::shared_ptr<T> out;
    auto root = DeserializeTyped(bytes, options, ValueTraits<std::shared_ptr<T>>::Kind());
    if (root) ValueTraits<std::shared_ptr<T>>::FromValue(std::move(*root), out);
    return out;
  }
  template <class T>
  static std::optional<T> DeserializeValue(std::span<const uint8_t> bytes, const DeserializeOptions& options = {}) {
    auto root = DeserializeTyped(bytes, options, ValueTraits<T>::Kind());
    if (!root) return std::nullopt;
    T out{};
    if (!ValueTraits<T>::FromValue(std::move(*root), out)) return std::nullopt;
    return out;
  }
  // Typed reading against a target kind; the root value (absent root: a null Value), or none.
  static std::optional<Value> DeserializeTyped(std::span<const uint8_t> bytes, const DeserializeOptions& options,
                                               const TypeKind& target);

  // Untyped reading: records become UntypedRecord (type name, then members in stored order),
  // lists lists, dictionaries dictionaries (a repeated key keeps the later element), absent null.
  static std::optional<Value> Deserialize(std::span<const uint8_t> bytes, const DeserializeOptions& options = {});

  // Checks the container and undoes its compression; none (after a message) when it is not valid.
  static std::optional<ReadStream> CreateReadStream(std::span<const uint8_t> bytes,
                                                    const DeserializeOptions& options = {});
  // Present, at least 8 bytes, and beginning with the magic.
  static bool HasValidHeader(std::span<const uint8_t> bytes);
};

}  // namespace Scenara::Player
