// The container and payload layout as the writer produces it.
#include <gtest/gtest.h>

#include "player/data/Commands.h"
#include "player/serialization/BinarySerializer.h"
#include "player/serialization/RecordType.h"
#include "player/serialization/SerializerTestUtil.h"

namespace Scenara::Player {
namespace {

using namespace TestUtil;

// A record with a member kind that the format cannot hold.
class WideRecord : public Record {
  SCENARA_RECORD(WideRecord)
 public:
  // Stays zero because the member's kind alone, not its value, has to trigger the error.
  int64_t big = 0;
};
const RecordType& WideRecord::StaticType() {
  static const RecordType& t = RecordDefinition<WideRecord>("Tests.WideRecord").Member("big", &WideRecord::big).Register();
  return t;
}

// One type entry with its 28-byte name and three member names, then the four-byte pool count of
// zero and the root's tag 0, the index of its type. The member values follow in the order of their
// names: two inline texts (FA) and the float 1.5 (F9), whose bits 3FC00000 are stored low byte
// first.
Bytes JumpPayload() {
  Bytes p;
  Append(p, {0x01, 0x00, 0x00, 0x00, 0x1C});
  std::string name = "Scenara.Player.Commands.Jump";
  p.insert(p.end(), name.begin(), name.end());
  Append(p, {0x03, 0x02, 'i', 'd', 0x06, 'n', 'e', 'x', 't', 'I', 'D', 0x09, 's', 't', 'a', 'r', 't', 'T', 'i', 'm', 'e'});
  Append(p, {0x00, 0x00, 0x00, 0x00, 0x00});
  Append(p, {0xFA, 0x02, 'j', '1', 0xFA, 0x02, 's', '2', 0xF9, 0x00, 0x00, 0xC0, 0x3F});
  return p;
}

TEST(Writer, JumpExampleMatchesByteForByte) {
  Commands::Jump jump;
  jump.id = "j1";
  jump.nextID = "s2";
  jump.startTime = 1.5f;
  auto bytes = BinarySerializer::Serialize(jump, Uncompressed());
  ASSERT_TRUE(bytes);
  // The header is spelled out instead of built with Container, so a mistake in that helper cannot
  // hide one in the writer. After version and compression come the payload length 0x48 and the
  // CRC, both low byte first.
  Bytes expected = {0x54, 0x42, 0x53, 0x44, 0x02, 0x00, 0x48, 0x00, 0x00, 0x00, 0x76, 0xB2, 0x69, 0xBC};
  Bytes payload = JumpPayload();
  // Ties the hand-made payload to the length written in the header above; a change to one needs a
  // change to the other and to the CRC.
  ASSERT_EQ(payload.size(), 0x48u);
  expected.insert(expected.end(), payload.begin(), payload.end());
  EXPECT_EQ(*bytes, expected);
}

TEST(Writer, SmallValueEncodings) {
  struct Case {
    const char* what;
    Value root;
    Bytes payload;
  };
  // Text that occurs twice moves to the pool, and both places then hold FB with an index. A text
  // used once stays inline behind FA.
  Value::List twice{Value("x"), Value("x")};
  Value::Dict keyAndValue{{Value("k"), Value("k")}};
  std::string long128(128, 'a');
  // The eight zeros are an empty type table and an empty pool, four bytes of count each. 80 01 is
  // the length 128.
  Bytes longText = {0, 0, 0, 0, 0, 0, 0, 0, 0xFA, 0x80, 0x01};
  longText.insert(longText.end(), long128.begin(), long128.end());
  const Case cases[] = {
      {"absent root", Value(), {0, 0, 0, 0, 0, 0, 0, 0, 0xFF}},
      {"text once", Value("abc"), {0, 0, 0, 0, 0, 0, 0, 0, 0xFA, 0x03, 'a', 'b', 'c'}},
      {"empty text", Value(""), {0, 0, 0, 0, 0, 0, 0, 0, 0xFA, 0x00}},
      {"text twice is pooled", Value(twice), {0, 0, 0, 0, 1, 0, 0, 0, 0x01, 'x', 0xFC, 2, 0, 0, 0, 0xFB, 0, 0xFB, 0}},
      {"map key and value share a pool entry", Value(keyAndValue),
       {0, 0, 0, 0, 1, 0, 0, 0, 0x01, 'k', 0xFD, 1, 0, 0, 0, 0xFB, 0, 0xFB, 0}},
      {"boolean as int", Value(true), {0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 1, 0, 0, 0}},
      {"length 128 takes two bytes", Value(long128), longText},
  };
  for (const auto& c : cases) {
    auto bytes = BinarySerializer::Serialize(c.root, Uncompressed());
    ASSERT_TRUE(bytes) << c.what;
    EXPECT_EQ(PayloadOf(*bytes), c.payload) << c.what;
  }
}

TEST(Writer, RecordWithoutMembersIsItsTagAlone) {
  auto root = std::make_shared<UntypedRecord>();
  root->typeName = "Tests.Empty";
  auto bytes = BinarySerializer::Serialize(Value(root), Uncompressed());
  ASSERT_TRUE(bytes);
  Bytes expected = {1, 0, 0, 0, 11};
  std::string name = "Tests.Empty";
  expected.insert(expected.end(), name.begin(), name.end());
  // A member count of zero, the four-byte pool count, then the record's tag 0. No value bytes
  // follow the tag.
  Append(expected, {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(PayloadOf(*bytes), expected);
}

TEST(Writer, EnumerationsAsIntegersOrNames) {
  Commands::Scene2D::ObjectTransition t;
  t.id = "i";
  t.objectID = "o";
  t.type = Commands::Scene2D::ObjectTransition::Type::Blur;
  auto asInt = BinarySerializer::Serialize(t, Uncompressed(false));
  auto asName = BinarySerializer::Serialize(t, Uncompressed(true));
  ASSERT_TRUE(asInt && asName);
  // Searches the whole container, because the other members of the transition surround the value
  // under test.
  auto contains = [](const Bytes& hay, const Bytes& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
  };
  EXPECT_TRUE(contains(*asInt, {0xF8, 3, 0, 0, 0}));
  EXPECT_TRUE(contains(*asName, {0xFA, 4, 'B', 'l', 'u', 'r'}));

  // A name that occurs twice is pooled like any text.
  Value::List two{ValueTraits<Commands::Scene2D::ObjectTransition::Type>::ToValue(t.type),
                  ValueTraits<Commands::Scene2D::ObjectTransition::Type>::ToValue(t.type)};
  // The same name stood inline in the record above, where it occurred once; here it becomes the
  // single pool entry.
  auto pooled = BinarySerializer::Serialize(Value(two), Uncompressed(true));
  ASSERT_TRUE(pooled);
  EXPECT_EQ(PayloadOf(*pooled), (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 4, 'B', 'l', 'u', 'r', 0xFC, 2, 0, 0, 0, 0xFB, 0, 0xFB, 0}));
}

TEST(Writer, PoolIndexWidthFollowsPoolSize) {
  struct Case {
    int entries;
    size_t width;
  };
  // The cases sit on both sides of each change of width. With 256 entries the last index, 255,
  // would still fit one byte, but the width goes by the number of entries, so it takes two; 65536
  // entries likewise take four.
  for (const Case c : {Case{255, 1}, Case{256, 2}, Case{65535, 2}, Case{65536, 4}}) {
    Value::List list;
    // Two rounds make each number occur twice, which is what brings it into the pool. The pool
    // keeps the order of first occurrence, so the last value refers to the last entry.
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < c.entries; ++i) list.push_back(Value(std::to_string(i)));
    }
    auto bytes = BinarySerializer::Serialize(Value(list), Uncompressed());
    ASSERT_TRUE(bytes);
    // The last value is a pooled reference to entry entries-1: FB and `width` index bytes.
    const Bytes& b = *bytes;
    // The list is the root, so its last element ends the container: one tag byte and the index
    // bytes, counted back from the end.
    size_t at = b.size() - c.width - 1;
    EXPECT_EQ(b[at], 0xFB) << c.entries;
    uint32_t index = 0;
    for (size_t i = 0; i < c.width; ++i) index |= static_cast<uint32_t>(b[at + 1 + i]) << (8 * i);
    EXPECT_EQ(index, static_cast<uint32_t>(c.entries - 1)) << c.entries;
    // And it reads back.
    auto back = BinarySerializer::Deserialize(b);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Get<Value::List>()->size(), static_cast<size_t>(2 * c.entries));
    EXPECT_EQ(*back->Get<Value::List>()->back().Get<std::string>(), std::to_string(c.entries - 1));
  }
}

TEST(Writer, TypeTableOrderFollowsFirstOccurrence) {
  CommandState state;
  auto cond = std::make_shared<Commands::Condition>();
  state.commands = std::vector<std::shared_ptr<Command>>{std::make_shared<Commands::Jump>(), cond,
                                                         std::make_shared<Commands::Jump>()};
  auto bytes = BinarySerializer::Serialize(state, Uncompressed());
  ASSERT_TRUE(bytes);
  auto root = BinarySerializer::Deserialize(*bytes);
  ASSERT_TRUE(root);
  // Re-reading the raw type table: entry 0 the state, then Jump, then Condition.
  Bytes p = PayloadOf(*bytes);
  // Built from iterators, so the zero bytes in the payload do not end the string before the
  // search.
  std::string text(p.begin(), p.end());
  auto state_at = text.find("Scenara.Player.Chapter+CommandState");
  auto jump_at = text.find("Scenara.Player.Commands.Jump");
  auto cond_at = text.find("Scenara.Player.Commands.Condition");
  EXPECT_LT(state_at, jump_at);
  EXPECT_LT(jump_at, cond_at);
  // Low byte of the type count: the second Jump reuses the entry of the first, leaving three types
  // for four records.
  EXPECT_EQ(p[0], 3);
}

TEST(Writer, AtMost127RecordClasses) {
  // Each record gets a type name of its own, so the number of records equals the number of type
  // table entries.
  auto tree = [](int classes) {
    Value::List list;
    for (int i = 0; i < classes; ++i) {
      auto r = std::make_shared<UntypedRecord>();
      r->typeName = "Tests.Class" + std::to_string(i);
      list.push_back(Value(r));
    }
    return Value(list);
  };
  EXPECT_TRUE(BinarySerializer::Serialize(tree(127)));
  // One class over the limit gives an empty result, not an exception, unlike an unsupported member
  // kind.
  EXPECT_FALSE(BinarySerializer::Serialize(tree(128)));
}

TEST(Writer, UnsupportedKindRaisesAnError) {
  WideRecord wide;
  try {
    BinarySerializer::Serialize(wide);
    // Reached only when nothing was thrown. An exception of another type passes the handler below
    // and fails the test as well.
    FAIL() << "no error";
  } catch (const SerializationError& e) {
    EXPECT_STREQ(e.what(), "BinarySerializer: unsupported type System.Int64");
  }
}

TEST(Writer, UnknownCompressionGivesNoResult) {
  SerializeOptions o;
  o.compression = static_cast<SerializerCompression>(7);
  EXPECT_FALSE(BinarySerializer::Serialize(Value(1), o));
}

}  // namespace
}  // namespace Scenara::Player
