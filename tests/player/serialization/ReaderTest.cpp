// The typed and untyped reader: conversions, messages, and what it does with damaged data.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

#include "player/data/Commands.h"
#include "player/data/DramaData.h"
#include "player/data/ServiceRecords.h"
#include "player/serialization/BinarySerializer.h"
#include "player/serialization/RecordType.h"
#include "player/serialization/SerializerTestUtil.h"

namespace Scenara::Player {
namespace {

using namespace TestUtil;
using OT = Commands::Scene2D::ObjectTransition;

// A record with one member of each kind.
class Probe : public Record {
  SCENARA_RECORD(Probe)
 public:
  bool flag = false;
  // Several defaults differ from zero and empty, so a test can tell a member the reader left alone
  // from one it cleared.
  int32_t count = 5;
  float ratio = 0.5f;
  std::optional<std::set<std::string>> names;
  OT::Type kind = OT::Type::Fade;
  std::optional<std::string> text = "default";
  std::shared_ptr<Commands::Jump> jump;
  std::optional<std::vector<int32_t>> numbers;
  std::optional<std::map<std::string, std::string>> vars;
  int16_t small = 0;
};
// The static reference makes registration happen once, on the first call. The name given here is
// the one a container must carry for the reader to find this class, and each member is matched by
// its stored name.
const RecordType& Probe::StaticType() {
  static const RecordType& t = RecordDefinition<Probe>("Tests.Probe")
                                   .Member("flag", &Probe::flag)
                                   .Member("count", &Probe::count)
                                   .Member("ratio", &Probe::ratio)
                                   .Member("names", &Probe::names)
                                   .Member("kind", &Probe::kind)
                                   .Member("text", &Probe::text)
                                   .Member("jump", &Probe::jump)
                                   .Member("numbers", &Probe::numbers)
                                   .Member("vars", &Probe::vars)
                                   .Member("small", &Probe::small)
                                   .Register();
  return t;
}

// Describes a record by names alone, so a test can store members of the wrong kind, members a
// class lacks, or classes that do not exist.
Value Untyped(const std::string& type, std::vector<std::pair<std::string, Value>> members) {
  auto r = std::make_shared<UntypedRecord>();
  r->typeName = type;
  r->members = std::move(members);
  return Value(r);
}

// A failed write is reported as a test failure and yields empty bytes, so the caller goes on
// without dereferencing an empty optional.
Bytes Write(const Value& v, uint8_t compression = 0) {
  SerializeOptions o;
  o.compression = static_cast<SerializerCompression>(compression);
  auto bytes = BinarySerializer::Serialize(v, o);
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : Bytes{};
}

// The class is registered before the read, since the container refers to it by name. The members
// travel through an untyped record, so each value reaches the typed reader with the kind the test
// gave it.
std::shared_ptr<Probe> ReadProbe(const std::vector<std::pair<std::string, Value>>& members, Messages& messages) {
  Probe::StaticType();
  return BinarySerializer::Deserialize<Probe>(Write(Untyped("Tests.Probe", members)), messages.Options());
}

// Floats are cut toward zero, 2.9 to 2 and -2.9 to -2, and one too large for the target stops at
// the largest integer. Enumeration names match without regard to case, and both the text "4" and a
// plain number select by value. A positive number sets a flag, -1 clears it.
TEST(Reader, ConversionsOnAssignment) {
  Messages m;
  auto p = ReadProbe({{"flag", Value(2)}}, m);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->flag);
  p = ReadProbe({{"flag", Value(-1)}}, m);
  EXPECT_FALSE(p->flag);
  p = ReadProbe({{"count", Value(2.9f)}}, m);
  EXPECT_EQ(p->count, 2);
  p = ReadProbe({{"count", Value(-2.9f)}}, m);
  EXPECT_EQ(p->count, -2);
  p = ReadProbe({{"count", Value(1e20f)}}, m);
  EXPECT_EQ(p->count, 2147483647);
  p = ReadProbe({{"kind", Value("fade")}}, m);
  EXPECT_EQ(p->kind, OT::Type::Fade);
  p = ReadProbe({{"kind", Value("WIPELEFT")}}, m);
  EXPECT_EQ(p->kind, OT::Type::WipeLeft);
  p = ReadProbe({{"kind", Value("4")}}, m);
  EXPECT_EQ(p->kind, OT::Type::Flip);
  p = ReadProbe({{"kind", Value(3)}}, m);
  EXPECT_EQ(p->kind, OT::Type::Blur);
  p = ReadProbe({{"names", Value(Value::List{Value("b"), Value("a"), Value("b")})}}, m);
  ASSERT_TRUE(p->names);
  EXPECT_EQ(*p->names, (std::set<std::string>{"a", "b"}));
  p = ReadProbe({{"ratio", Value(3)}}, m);
  EXPECT_EQ(p->ratio, 3.0f);
  p = ReadProbe({{"small", Value(-300)}}, m);
  EXPECT_EQ(p->small, -300);
  p = ReadProbe({{"small", Value(3.7f)}}, m);
  EXPECT_EQ(p->small, 3);
  // A stored absent value is not the same as a missing member: it overwrites the default "default"
  // with nothing.
  p = ReadProbe({{"text", Value()}}, m);
  EXPECT_FALSE(p->text.has_value());
  // The same message list served each read above, so one unexpected message from any conversion
  // shows up here.
  EXPECT_TRUE(m.list.empty()) << m.All();
}

// Absent and empty differ inside lists and maps too: an absent text element or an absent nested
// map reads back absent, an empty one empty.
TEST(Reader, AbsentElementsOfListsAndMapsStayAbsent) {
  Messages m;
  using Chapter = Drama::DramaData::Chapter;
  auto chapter = BinarySerializer::Deserialize<Chapter>(
      Write(Untyped("Scenara.Player.Drama.DramaData+Chapter",
                    {{"assets", Value(Value::List{Value("a"), Value(), Value("")})},
                     {"modules", Value(Value::Dict{{Value("Scene2D"), Value()}, {Value("Audio"), Value("")}})}})),
      m.Options());
  ASSERT_TRUE(chapter);
  ASSERT_TRUE(chapter->assets);
  // The absent element keeps its slot between the other two and stays distinct from the empty text
  // after it.
  EXPECT_EQ(*chapter->assets, (std::vector<std::optional<std::string>>{"a", std::nullopt, ""}));
  ASSERT_TRUE(chapter->modules);
  EXPECT_EQ(*chapter->modules, (std::map<std::string, std::optional<std::string>>{{"Scene2D", std::nullopt}, {"Audio", ""}}));

  // The same distinction one level deeper: an absent inner map, an empty one, and a map whose
  // single value is absent.
  auto cache = BinarySerializer::Deserialize<Data::DramaData>(
      Write(Untyped("Data.DramaData", {{"choiceMetrics", Value(Value::Dict{{Value("absent"), Value()},
                                                                            {Value("empty"), Value(Value::Dict{})},
                                                                            {Value("one"), Value(Value::Dict{{Value("k"), Value()}})}})}})),
      m.Options());
  ASSERT_TRUE(cache);
  ASSERT_TRUE(cache->choiceMetrics);
  const auto& metrics = *cache->choiceMetrics;
  ASSERT_EQ(metrics.size(), 3u);
  EXPECT_FALSE(metrics.at("absent").has_value());
  ASSERT_TRUE(metrics.at("empty").has_value());
  EXPECT_TRUE(metrics.at("empty")->empty());
  ASSERT_TRUE(metrics.at("one").has_value());
  EXPECT_FALSE(metrics.at("one")->at("k").has_value());
  EXPECT_TRUE(m.list.empty()) << m.All();
}

// Unknown members stand before and after "count", so their values must be consumed completely or
// the following member would be read from the wrong place. An unknown list or dictionary still
// leaves a message, with two spaces where the target's type name would stand because there is no
// target.
TEST(Reader, MissingMembersKeepDefaultsAndUnknownOnesAreSkipped) {
  Messages m;
  auto p = ReadProbe({{"other", Value(Value::List{Value(1)})}, {"count", Value(9)}, {"more", Value(Value::Dict{})}}, m);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->count, 9);
  EXPECT_EQ(p->ratio, 0.5f);
  EXPECT_EQ(p->text, "default");
  EXPECT_EQ(m.list, (std::vector<std::string>{"Array deserialisation failed:  is not an array nor list",
                                              "Dictionary deserialisation failed:  is not a dictionary"}));
}

// A value that does not fit costs a message but not the record: the read goes on and the member
// keeps its default. Messages name the member, or just "list" or "dictionary" for an element
// inside one. A repeated key and a key of the wrong kind both give the dictionary message, which
// names the element type on both sides.
TEST(Reader, MessagesForValuesThatDoNotFit) {
  struct Case {
    const char* member;
    Value value;
    const char* message;
  };
  // A registered command of another class than the "jump" member accepts, so the refusal comes
  // from the type check and not from an unknown name.
  auto jumpRecord = Untyped("Scenara.Player.Commands.Condition", {});
  const Case cases[] = {
      {"count", Value("x"), "Invalid cast: String to Int32 in count"},
      {"ratio", Value("x"), "Invalid cast: String to Single in ratio"},
      {"flag", Value(1.5f), "Invalid cast: Single to Boolean in flag"},
      {"text", Value(4), "Invalid cast: Int32 to String in text"},
      {"jump", jumpRecord, "Invalid cast: Condition to Jump in jump"},
      {"numbers", Value(Value::List{Value(1), Value("two")}), "Invalid cast: String to Int32 in list"},
      {"vars", Value(Value::Dict{{Value("a"), Value("1")}, {Value("a"), Value("2")}}),
       "Invalid cast: String to String in dictionary"},
      {"vars", Value(Value::Dict{{Value(7), Value("1")}}), "Invalid cast: String to String in dictionary"},
      {"numbers", Value(3), "Invalid cast: Int32 to List`1 in numbers"},
      {"count", Value(Value::List{}), "Array deserialisation failed: Int32 is not an array nor list"},
      {"count", Value(Value::Dict{}), "Dictionary deserialisation failed: Int32 is not a dictionary"},
  };
  for (const auto& c : cases) {
    Messages m;
    auto p = ReadProbe({{c.member, c.value}}, m);
    ASSERT_TRUE(p) << c.message;
    EXPECT_TRUE(m.Has(c.message)) << c.message << " got " << m.All();
    // Holds for the cases aimed at "count" as well: the refused value leaves the default 5 in
    // place.
    EXPECT_EQ(p->count, 5);
  }
}

// An element of the wrong class becomes null but keeps its place, so the list still has one entry.
// For this member the message says "array" where the integer list above says "list".
TEST(Reader, ArrayMembersNameTheirElementInMessages) {
  Messages m;
  auto drama = BinarySerializer::Deserialize<Drama::DramaData>(
      Write(Untyped("Scenara.Player.Drama.DramaData",
                    {{"episodes", Value(Value::List{Untyped("Scenara.Player.Commands.Jump", {})})}})),
      m.Options());
  ASSERT_TRUE(drama);
  EXPECT_TRUE(m.Has("Invalid cast: Jump to Episode in array")) << m.All();
  ASSERT_TRUE(drama->episodes);
  ASSERT_EQ(drama->episodes->size(), 1u);
  EXPECT_EQ((*drama->episodes)[0], nullptr);
}

// The unknown record must be read to its end so that the Jump after it and the state's "id" are
// still found. It leaves a null at index 0, and code that walks the commands has to expect that.
TEST(Reader, UnknownClassesBecomeAbsentAndReadingGoesOn) {
  Messages m;
  Value state = Untyped("Scenara.Player.Chapter+CommandState",
                        {{"commands", Value(Value::List{Untyped("Tests.Nobody", {{"x", Value(Value::List{Value(1)})}}),
                                                        Untyped("Scenara.Player.Commands.Jump", {{"nextID", Value("n")}})})},
                         {"id", Value("s")}});
  auto read = BinarySerializer::Deserialize<CommandState>(Write(state), m.Options());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->id, "s");
  ASSERT_EQ(read->commands->size(), 2u);
  EXPECT_EQ((*read->commands)[0], nullptr);
  auto jump = std::dynamic_pointer_cast<Commands::Jump>((*read->commands)[1]);
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->nextID, "n");
  // The unknown record's members are read and dropped; its list reports that it has no target.
  EXPECT_EQ(m.list, (std::vector<std::string>{"type not found: Tests.Nobody",
                                              "Array deserialisation failed:  is not an array nor list"}));

  // Abstract classes cannot be made either.
  Messages m2;
  auto abstract = BinarySerializer::Deserialize<CommandState>(
      Write(Untyped("Scenara.Player.Chapter+CommandState",
                    {{"commands", Value(Value::List{Untyped("Scenara.Player.Commands.Scene2D.MoveObject", {})})}})),
      m2.Options());
  ASSERT_TRUE(abstract);
  // The abstract class was stored without members, so nothing is skipped and one message is the
  // whole list.
  EXPECT_EQ(m2.list, (std::vector<std::string>{"type not found: Scenara.Player.Commands.Scene2D.MoveObject"}));
}

// The factory is asked in stored order and just for names without a registered class: CommandState
// never reaches it. The record it returns is filled like any other, so "nextID" arrives in the
// Jump; a null return leaves the element absent.
TEST(Reader, TypeFactoryServesUnknownNamesOnly) {
  DeserializeOptions o;
  std::vector<std::string> asked;
  o.typeFactory = [&](const std::string& name) -> std::shared_ptr<Record> {
    asked.push_back(name);
    return name == "Old.Jump" ? std::make_shared<Commands::Jump>() : nullptr;
  };
  Value state = Untyped("Scenara.Player.Chapter+CommandState",
                        {{"commands", Value(Value::List{Untyped("Old.Jump", {{"nextID", Value("x")}}),
                                                        Untyped("Old.Gone", {})})}});
  auto read = BinarySerializer::Deserialize<CommandState>(Write(state), o);
  ASSERT_TRUE(read);
  EXPECT_EQ(asked, (std::vector<std::string>{"Old.Jump", "Old.Gone"}));
  auto jump = std::dynamic_pointer_cast<Commands::Jump>((*read->commands)[0]);
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->nextID, "x");
  EXPECT_EQ((*read->commands)[1], nullptr);
}

// At the root there is no member to name, so the message ends after the two class names, and the
// mismatch costs the whole result instead of one value.
TEST(Reader, RootOfAnotherClass) {
  Messages m;
  Commands::Jump jump;
  auto bytes = BinarySerializer::Serialize(jump);
  ASSERT_TRUE(bytes);
  EXPECT_FALSE(BinarySerializer::Deserialize<Chapter>(*bytes, m.Options()));
  EXPECT_EQ(m.list, (std::vector<std::string>{"Invalid cast: Jump to Chapter"}));
  // An absent root is no result and no message.
  Messages m2;
  EXPECT_FALSE(BinarySerializer::Deserialize<Chapter>(Write(Value()), m2.Options()));
  EXPECT_TRUE(m2.list.empty());
}

// These offsets follow the version 2 layout used here: four magic bytes, version at 4, compression
// at 5, payload length at 6 to 9, checksum at 10 to 13, body from 14.
TEST(Reader, ContainerMessages) {
  Bytes good = Write(Value(1));
  Bytes badCrc = good;
  badCrc[10] ^= 0xFF;
  Bytes badLength = good;
  // The payload is 13 bytes: two four-byte counts, a tag and a four-byte integer. Raising the
  // lowest length byte gives the 14 quoted in the expected message.
  badLength[6] += 1;
  Bytes badZlib = Container(Bytes{1, 2, 3}, 1);
  // Sixteen bytes leave the header and two bytes of body, which are then overwritten with a pair
  // that cannot begin a zlib stream.
  badZlib.resize(16);
  badZlib[14] = 0x12;
  badZlib[15] = 0x34;
  Bytes tooManyTypes;
  // Declares types T0 to T127 without members, one more than the reader accepts. The container
  // around them is sound, so the type count is what gets refused.
  AppendInt32(tooManyTypes, 128);
  for (int i = 0; i < 128; ++i) {
    AppendText(tooManyTypes, "T" + std::to_string(i));
    tooManyTypes.push_back(0);
  }
  AppendInt32(tooManyTypes, 0);
  tooManyTypes.push_back(0xFF);
  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;
  };
  const Case cases[] = {
      {"seven bytes", {0x54, 0x42, 0x53, 0x44, 2, 0, 0}, "unsupported format"},
      {"wrong magic", {0x54, 0x42, 0x53, 0x45, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}, "unsupported format"},
      {"version 3", {0x54, 0x42, 0x53, 0x44, 3, 0, 0, 0}, "unsupported version 3"},
      {"version 0", {0x54, 0x42, 0x53, 0x44, 0, 0, 0, 0}, "unsupported version 0"},
      {"compression 3", {0x54, 0x42, 0x53, 0x44, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0}, "unsupported compression 3"},
      {"damaged zlib", badZlib, "unable to decompress data"},
      {"wrong crc", badCrc, "payload checksum does not match the container"},
      {"wrong length", badLength, "payload length does not match the container (stored 14)"},
      {"128 types", Container(tooManyTypes), "unimplemented extended types 128 > 127\n"},
  };
  for (const auto& c : cases) {
    Messages m;
    EXPECT_FALSE(BinarySerializer::DeserializeValue<int32_t>(c.bytes, m.Options())) << c.what;
    // The list must match exactly: the reader stops at the first problem and reports it once.
    EXPECT_EQ(m.list, (std::vector<std::string>{c.message})) << c.what << " got " << m.All();
  }
}

TEST(Reader, ThreeCompressionsAndVersionOneReadBack) {
  Commands::Jump jump;
  jump.nextID = "next";
  for (uint8_t c : {0, 1, 2}) {
    SerializeOptions o;
    o.compression = static_cast<SerializerCompression>(c);
    auto bytes = BinarySerializer::Serialize(jump, o);
    ASSERT_TRUE(bytes);
    EXPECT_EQ((*bytes)[5], c);
    auto back = BinarySerializer::Deserialize<Commands::Jump>(*bytes);
    ASSERT_TRUE(back) << int(c);
    EXPECT_EQ(back->id, jump.id);
    EXPECT_EQ(back->nextID, "next");
  }
  auto v2 = BinarySerializer::Serialize(jump, Uncompressed());
  // Version 1 has no compression, length or checksum fields; its payload starts right after the
  // version byte. The payload is taken from a version 2 container, so both versions are shown to
  // share one payload format.
  Bytes v1 = {0x54, 0x42, 0x53, 0x44, 1};
  Bytes payload = PayloadOf(*v2);
  v1.insert(v1.end(), payload.begin(), payload.end());
  auto back = BinarySerializer::Deserialize<Commands::Jump>(v1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->nextID, "next");
}

// A large compressed container reads like an uncompressed one: the same records and the same
// messages in the same order; a damaged one gives only the container's own message.
TEST(Reader, LargeCompressedContainersReadLikeSmallOnes) {
  // A chapter of texts that do not compress, so the compressed body is far above 64 KB, with a
  // member the class lacks in every state (one message each).
  std::mt19937 random(7);
  Value::List states;
  // 1,200 texts of 120 characters drawn from 90 symbols carry about 6.5 bits a character, roughly
  // 117,000 bytes that compression cannot remove. That keeps the size check below above its bound
  // of 102,400. "extra" stands between two known members, so skipping it wrongly would also lose
  // "id".
  for (int s = 0; s < 300; ++s) {
    Value::List commands;
    for (int c = 0; c < 4; ++c) {
      std::string text(120, ' ');
      for (auto& ch : text) ch = static_cast<char>('!' + random() % 90);
      commands.push_back(Untyped("Scenara.Player.Commands.UI.Text", {{"id", Value("c" + std::to_string(s * 4 + c))},
                                                                      {"text", Value(text)}}));
    }
    states.push_back(Untyped("Scenara.Player.Chapter+CommandState",
                             {{"commands", Value(std::move(commands))}, {"extra", Value(Value::List{})}, {"id", Value("s" + std::to_string(s))}}));
  }
  const Value chapterValue = Untyped("Scenara.Player.Chapter", {{"id", Value("big")}, {"states", Value(std::move(states))}});
  Messages plainMessages;
  auto plain = BinarySerializer::Deserialize<Chapter>(Write(chapterValue, 0), plainMessages.Options());
  ASSERT_TRUE(plain && plain->states);
  // One message per state for the unknown "extra" list. This uncompressed read is the reference
  // for the compressed ones.
  ASSERT_EQ(plainMessages.list.size(), 300u);

  for (uint8_t compression : {1, 2}) {
    SCOPED_TRACE(int(compression));
    const Bytes bytes = Write(chapterValue, compression);
    ASSERT_GT(bytes.size(), 100u * 1024u);
    Messages m;
    auto chapter = BinarySerializer::Deserialize<Chapter>(bytes, m.Options());
    ASSERT_TRUE(chapter && chapter->states);
    ASSERT_EQ(chapter->states->size(), 300u);
    EXPECT_EQ(chapter->states->back()->id, "s299");
    auto* last = dynamic_cast<Commands::UI::Text*>(chapter->states->back()->commands->back().get());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text, dynamic_cast<Commands::UI::Text*>(plain->states->back()->commands->back().get())->text);
    // Compares order as well as content, so a reader that splits the work must still report
    // messages as a plain read does.
    EXPECT_EQ(m.list, plainMessages.list);

    struct Damage {
      const char* what;
      Bytes bytes;
      const char* message;
    };
    // Replaces the checksum at bytes 10 to 13, lowest byte first, and leaves length and body
    // untouched.
    auto withCrc = [&](uint32_t crc) {
      Bytes b = bytes;
      for (int i = 0; i < 4; ++i) b[10 + i] = static_cast<uint8_t>(crc >> (8 * i));
      return b;
    };
    // Reads the little-endian length at bytes 6 to 9, shifts it by the delta and writes it back,
    // so the body still inflates properly and just the stored length disagrees.
    auto withLength = [&](int delta) {
      Bytes b = bytes;
      uint32_t length = static_cast<uint32_t>(b[6]) | b[7] << 8 | b[8] << 16 | static_cast<uint32_t>(b[9]) << 24;
      length = static_cast<uint32_t>(static_cast<int>(length) + delta);
      for (int i = 0; i < 4; ++i) b[6 + i] = static_cast<uint8_t>(length >> (8 * i));
      return b;
    };
    const Damage damages[] = {
        {"wrong checksum", withCrc(0x12345678u), "payload checksum does not match the container"},
        {"body cut short", Bytes(bytes.begin(), bytes.end() - 5000), "unable to decompress data"},
        {"stored length too long", withLength(100), "payload length does not match the container"},
        {"stored length too short", withLength(-100), "payload length does not match the container"},
    };
    for (const auto& d : damages) {
      Messages dm;
      EXPECT_FALSE(BinarySerializer::Deserialize<Chapter>(d.bytes, dm.Options())) << d.what;
      // The chapter would give 300 messages about "extra". With a damaged container none of them
      // may come out, even if some records were read before the damage was noticed.
      ASSERT_EQ(dm.list.size(), 1u) << d.what << ": " << dm.All();
      // Searching backwards from position 0 tests for a prefix. The length message goes on with
      // the stored number, which depends on the payload.
      EXPECT_EQ(dm.list[0].rfind(d.message, 0), 0u) << d.what << ": " << dm.All();
    }
  }
}

// Without a class to fill, the reader returns the members as a list in the order the writer stored
// them, with their kinds unchanged.
TEST(Reader, UntypedReadingKeepsStoredOrder) {
  Commands::Jump jump;
  jump.id = "j1";
  jump.nextID = "s2";
  jump.startTime = 1.5f;
  auto root = BinarySerializer::Deserialize(*BinarySerializer::Serialize(jump));
  ASSERT_TRUE(root);
  auto* rec = root->Get<std::shared_ptr<UntypedRecord>>();
  ASSERT_TRUE(rec);
  EXPECT_EQ((*rec)->typeName, "Scenara.Player.Commands.Jump");
  ASSERT_EQ((*rec)->members.size(), 3u);
  EXPECT_EQ((*rec)->members[0].first, "id");
  EXPECT_EQ((*rec)->members[1].first, "nextID");
  EXPECT_EQ((*rec)->members[2].first, "startTime");
  EXPECT_EQ((*rec)->members[2].second, Value(1.5f));

  // A repeated dictionary key keeps the later element, in the first key's place.
  auto dict = BinarySerializer::Deserialize(Write(Value(Value::Dict{{Value("a"), Value(1)}, {Value("b"), Value(2)},
                                                                     {Value("a"), Value(3)}})));
  ASSERT_TRUE(dict);
  EXPECT_EQ(*dict, Value(Value::Dict{{Value("a"), Value(3)}, {Value("b"), Value(2)}}));
}

// The same stored dictionary into a member kept in stored order and into a sorted one; writing
// the record back gives the bytes of that dictionary in stored order.
class OrderProbe : public Record {
  SCENARA_RECORD(OrderProbe)
 public:
  // The two members receive identical data and differ just in their container, which makes the
  // container the sole cause of any difference in order.
  std::optional<OrderedMap<std::string, int32_t>> ordered;
  std::optional<std::map<std::string, int32_t>> sorted;
};
const RecordType& OrderProbe::StaticType() {
  static const RecordType& t = RecordDefinition<OrderProbe>("Tests.OrderProbe")
                                   .Member("ordered", &OrderProbe::ordered)
                                   .Member("sorted", &OrderProbe::sorted)
                                   .Register();
  return t;
}

TEST(Reader, OrderedMapMembersKeepStoredOrder) {
  OrderProbe::StaticType();
  const Value::Dict stored{{Value("b"), Value(3)}, {Value("a"), Value(2)}, {Value("c"), Value(4)}};
  Messages m;
  auto probe = BinarySerializer::Deserialize<OrderProbe>(
      Write(Untyped("Tests.OrderProbe", {{"ordered", Value(stored)}, {"sorted", Value(stored)}})), m.Options());
  ASSERT_TRUE(probe) << m.All();
  ASSERT_TRUE(probe->ordered && probe->sorted);
  std::vector<std::pair<std::string, int32_t>> ordered(probe->ordered->begin(), probe->ordered->end());
  EXPECT_EQ(ordered, (std::vector<std::pair<std::string, int32_t>>{{"b", 3}, {"a", 2}, {"c", 4}}));
  EXPECT_EQ(probe->sorted->begin()->first, "a");

  const Value::Dict inStoredOrder{{Value("b"), Value(3)}, {Value("a"), Value(2)}, {Value("c"), Value(4)}};
  const Value::Dict inKeyOrder{{Value("a"), Value(2)}, {Value("b"), Value(3)}, {Value("c"), Value(4)}};
  // Comparing bytes rather than values makes the order of entries count: b, a, c for the first
  // member and a, b, c for the second.
  EXPECT_EQ(*BinarySerializer::Serialize(*probe, Uncompressed()),
            Write(Untyped("Tests.OrderProbe", {{"ordered", Value(inStoredOrder)}, {"sorted", Value(inKeyOrder)}})));
  // A member without a value is still written, as an explicit absent value, so the expected record
  // names it too.
  probe->ordered.reset();
  EXPECT_EQ(*BinarySerializer::Serialize(*probe, Uncompressed()),
            Write(Untyped("Tests.OrderProbe", {{"ordered", Value()}, {"sorted", Value(inKeyOrder)}})));
}

// Payloads that are damaged but carry a correct length and CRC: the reader must stop with a
// message, no result, and no crash.
TEST(Reader, DamagedPayloadsGiveAMessageAndNoResult) {
  // Eight zero bytes declare no types and no pooled texts, so the tail starts at offset 8. A list
  // tag there puts its count at offset 9, the position quoted in the messages; in the six-byte
  // length case the sixth length byte lies at offset 14.
  auto payload = [](std::initializer_list<uint8_t> tail) {
    Bytes p = {0, 0, 0, 0, 0, 0, 0, 0};
    p.insert(p.end(), tail);
    return p;
  };
  Bytes deep = {0, 0, 0, 0, 0, 0, 0, 0};
  // One hundred thousand lists, each holding the next. A reader that recursed without a depth
  // limit could exhaust the stack here.
  for (int i = 0; i < 100000; ++i) Append(deep, {0xFC, 1, 0, 0, 0});
  Bytes hugeTypeCount = {0xFF, 0xFF, 0xFF, 0x7F};
  Bytes negativePool = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  struct Case {
    const char* what;
    Bytes payload;
    const char* message;
  };
  // Counts are checked against the bytes that remain before anything is allocated for them: a
  // dictionary of 3 with two bytes left is refused, and so is a list claiming 1,073,741,824
  // elements.
  const Case cases[] = {
      {"empty payload", {}, "unexpected end of data"},
      {"huge type count", hugeTypeCount, "invalid count 2147483647 at offset 0"},
      {"negative pool count", negativePool, "invalid count -1 at offset 4"},
      {"list count beyond the data", payload({0xFC, 0x00, 0x00, 0x00, 0x40}), "invalid count 1073741824 at offset 9"},
      {"dictionary count beyond the data", payload({0xFD, 3, 0, 0, 0, 0xFF, 0xFF}), "invalid count 3 at offset 9"},
      {"text longer than the data", payload({0xFA, 0x10, 'a'}), "unexpected end of data"},
      {"six-byte length", payload({0xFA, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), "invalid text length at offset 14"},
      {"pool index out of range", payload({0xFB, 0x00}), "string pool index 0 out of range"},
      {"truncated int", payload({0xF8, 1, 2}), "unexpected end of data"},
      {"deep nesting", deep, "data nested too deeply"},
  };
  for (const auto& c : cases) {
    Messages typed, untyped;
    EXPECT_FALSE(BinarySerializer::Deserialize<Chapter>(Container(c.payload), typed.Options())) << c.what;
    // The typed reader may report skipped values first; the damage is always the last message.
    ASSERT_FALSE(typed.list.empty()) << c.what;
    EXPECT_EQ(typed.list.back(), c.message) << c.what;
    EXPECT_FALSE(BinarySerializer::Deserialize(Container(c.payload), untyped.Options())) << c.what;
    // The untyped reader has no targets to complain about, so its list holds the damage message
    // alone.
    EXPECT_EQ(untyped.list, (std::vector<std::string>{c.message})) << c.what << " got " << untyped.All();
  }
}

// Each cut is wrapped in a container with matching length and checksum, so the reader itself must
// notice the missing bytes, wherever they fall: in the type table, the texts or the records. One
// message is allowed per cut.
TEST(Reader, EveryTruncationOfAChapterFailsCleanly) {
  Chapter chapter;
  auto state = std::make_shared<CommandState>();
  auto text = std::make_shared<Commands::UI::Text>();
  text->text = "hello";
  auto choice = std::make_shared<Commands::UI::Choice>();
  choice->text = "hello";
  state->commands = std::vector<std::shared_ptr<Command>>{text, choice, std::make_shared<Commands::QTE::Rythm>()};
  chapter.states = std::vector<std::shared_ptr<CommandState>>{state};
  Bytes payload = PayloadOf(*BinarySerializer::Serialize(chapter, Uncompressed()));
  for (size_t n = 0; n < payload.size(); ++n) {
    Messages m;
    Bytes cut(payload.begin(), payload.begin() + static_cast<long>(n));
    EXPECT_FALSE(BinarySerializer::Deserialize<Chapter>(Container(cut), m.Options())) << n;
    EXPECT_EQ(m.list.size(), 1u) << n;
  }
  // The complete payload must still read, which shows that the failures above came from the cuts.
  EXPECT_TRUE(BinarySerializer::Deserialize<Chapter>(Container(payload)));
}

// The records of one read share its memory: a record kept after the others (and after the
// reader) stays whole, and records may be dropped on another thread.
TEST(Reader, RecordsOutliveTheReadAndEachOther) {
  Chapter chapter;
  chapter.states.emplace();
  for (int s = 0; s < 40; ++s) {
    auto state = std::make_shared<CommandState>();
    state->commands.emplace();
    for (int c = 0; c < 50; ++c) {
      auto text = std::make_shared<Commands::UI::Text>();
      // Long enough that the string cannot sit inside its own object, so its characters need
      // separate storage that must also survive.
      text->text = "state " + std::to_string(s) + " line " + std::to_string(c) + ", long enough for the heap";
      state->commands->push_back(text);
    }
    chapter.states->push_back(state);
  }
  const auto bytes = *BinarySerializer::Serialize(chapter);
  auto read = BinarySerializer::Deserialize<Chapter>(bytes);
  ASSERT_TRUE(read);
  // One command from the last state and one whole state from the middle are held while the chapter
  // around them is dropped.
  std::shared_ptr<Command> kept = (*(*read->states)[39]->commands)[49];
  std::shared_ptr<CommandState> elsewhere = (*read->states)[7];
  read.reset();
  // The state is moved into the thread, so the last reference to it is released there. The join
  // ends that work before the kept command is examined.
  std::thread([state = std::move(elsewhere)]() mutable { state.reset(); }).join();
  auto* text = dynamic_cast<Commands::UI::Text*>(kept.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "state 39 line 49, long enough for the heap");
  EXPECT_EQ(text->id, (*(*chapter.states)[39]->commands)[49]->id);
}

// Harsher than other misfits: where a wrong kind costs a message and keeps the default, an unknown
// enumeration name gives no record at all.
TEST(Reader, UnknownEnumerationNameEndsTheRead) {
  Messages m;
  EXPECT_FALSE(ReadProbe({{"kind", Value("Sparkle")}}, m));
  EXPECT_EQ(m.list, (std::vector<std::string>{"'Sparkle' is not a member of Type"}));
}

TEST(Reader, InflatedSizeIsCapped) {
  Bytes big(1 << 20, 0);
  big[0] = 0;  // a valid payload would not matter: the size check comes first
  Bytes container = Container(big, 1);
  Messages m;
  DeserializeOptions o = m.Options();
  // The stored length of 1,048,576 exceeds the limit of 1,000 and is refused from the header,
  // although the compressed zeros take up little room.
  o.maxPayloadSize = 1000;
  EXPECT_FALSE(BinarySerializer::Deserialize(container, o));
  EXPECT_EQ(m.list, (std::vector<std::string>{"payload length 1048576 is out of range"}));

  // A stream that inflates to more than its stored length stops one byte past it.
  Bytes lying = container;
  // A length of 16 passes the size limit, so inflation starts and finds more data than announced.
  // The message quotes the stored 16.
  lying[6] = 0x10;  // stored length 16
  lying[7] = lying[8] = lying[9] = 0;
  Messages m2;
  EXPECT_FALSE(BinarySerializer::Deserialize(lying, m2.Options()));
  EXPECT_EQ(m2.list, (std::vector<std::string>{"payload length does not match the container (stored 16)"}));
}

// The limit is inclusive, and the list itself does not use up a place: 100 elements fit a limit of
// 100 and fail at 50.
TEST(Reader, ValueCountIsCapped) {
  Value::List list(100, Value(1));
  Messages m;
  DeserializeOptions o = m.Options();
  o.maxValues = 50;
  EXPECT_FALSE(BinarySerializer::Deserialize(Write(Value(list)), o));
  EXPECT_EQ(m.list, (std::vector<std::string>{"too many values"}));
  o.maxValues = 100;
  EXPECT_TRUE(BinarySerializer::Deserialize(Write(Value(list)), o));
}

// A record tag is one byte but makes a whole record; records count toward the value limit by
// their size, so a short run of tags cannot make millions of commands.
TEST(Reader, RecordsCountTowardTheValueLimit) {
  // Declares three types, numbered from 0: the chapter, the state and the Rythm. The body is a
  // chapter with one state whose command list has the requested count, followed by one byte 0x02
  // per Rythm. A million equal bytes compress to very little, so a small container can ask for a
  // great many records.
  auto chapterOfRythms = [](int count) {
    Bytes p;
    AppendInt32(p, 3);
    AppendText(p, "Scenara.Player.Chapter");
    p.push_back(1);
    AppendText(p, "states");
    AppendText(p, "Scenara.Player.Chapter+CommandState");
    p.push_back(1);
    AppendText(p, "commands");
    AppendText(p, "Scenara.Player.Commands.QTE.Rythm");
    p.push_back(0);  // no stored members: each Rythm is its tag byte alone
    AppendInt32(p, 0);
    Append(p, {0x00, 0xFC, 1, 0, 0, 0, 0x01, 0xFC});
    AppendInt32(p, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) p.push_back(0x02);
    return Container(p, 1);
  };
  struct Case {
    int rythms;
    bool fits;
  };
  // A Rythm has 14 members and weighs 15: 50 of them fit in 1,000 values, 100 do not.
  for (const Case c : {Case{50, true}, Case{100, false}, Case{1000000, false}}) {
    Messages m;
    DeserializeOptions o = m.Options();
    o.maxValues = 1000;
    auto chapter = BinarySerializer::Deserialize<Chapter>(chapterOfRythms(c.rythms), o);
    // Typed, 50 records weigh 750 and fit, while 100 weigh 1,500 and do not, although their tags
    // take just 100 bytes.
    EXPECT_EQ(chapter != nullptr, c.fits) << c.rythms;
    EXPECT_EQ(m.list, c.fits ? std::vector<std::string>{} : std::vector<std::string>{"too many values"}) << c.rythms;
    Messages untyped;
    // Fresh options carry the default limits again, so the value limit has to be set a second time
    // for the untyped read.
    o = untyped.Options();
    o.maxValues = 1000;
    // Untyped, a record with no members weighs 1: the million still does not fit.
    EXPECT_EQ(BinarySerializer::Deserialize(chapterOfRythms(c.rythms), o).has_value(), c.rythms < 1000) << c.rythms;
  }
}

// A pooled text is stored once but copied at every reference, and an untyped record copies its
// type and member names: both count toward the text limit at each use, before the copy is made.
TEST(Reader, TextCopiesAreChargedAtEveryUse) {
  const std::string long1000(1000, 'a');
  // Stores the 1,000-byte text once in the pool and then a list of two-byte references to index 0,
  // so the input hardly grows while the copied text grows by 1,000 bytes per reference.
  auto pooledList = [&](int references) {
    Bytes p;
    AppendInt32(p, 0);
    AppendInt32(p, 1);
    AppendText(p, long1000);
    p.push_back(0xFC);
    AppendInt32(p, static_cast<uint32_t>(references));
    for (int i = 0; i < references; ++i) Append(p, {0xFB, 0x00});
    return Container(p, 1);
  };
  // One type with a 1,000-byte name and a member "m". Each record takes two bytes but costs 1,001
  // when read untyped: 49 of them come to 49,049 and fit, 50 come to 50,050 and do not.
  auto namedRecords = [&](int records) {
    Bytes p;
    AppendInt32(p, 1);
    AppendText(p, long1000);
    p.push_back(1);
    AppendText(p, "m");
    AppendInt32(p, 0);
    p.push_back(0xFC);
    AppendInt32(p, static_cast<uint32_t>(records));
    for (int i = 0; i < records; ++i) Append(p, {0x00, 0xFF});
    return Container(p, 1);
  };
  struct Case {
    const char* what;
    Bytes bytes;
    // The record cases are left out of the typed read, which asks for a list of strings and could
    // not take records.
    bool typedToo;
    bool fits;
  };
  // The limit is 50,000 bytes; each use costs 1,000 (the record also its one-letter member name).
  const Case cases[] = {
      {"50 pooled references", pooledList(50), true, true},
      {"51 pooled references", pooledList(51), true, false},
      {"10,000 pooled references", pooledList(10000), true, false},
      {"49 untyped records", namedRecords(49), false, true},
      {"50 untyped records", namedRecords(50), false, false},
  };
  for (const auto& c : cases) {
    Messages m;
    DeserializeOptions o = m.Options();
    o.maxTextBytes = 50000;
    EXPECT_EQ(BinarySerializer::Deserialize(c.bytes, o).has_value(), c.fits) << c.what;
    if (c.typedToo) {
      // The typed read uses the same options and so adds to the same message list.
      EXPECT_EQ(BinarySerializer::DeserializeValue<std::optional<std::vector<std::string>>>(c.bytes, o).has_value(),
                c.fits)
          << c.what;
    }
    // One or two messages may have gathered by now, depending on whether the typed read ran, so
    // each is checked by itself instead of comparing the whole list.
    for (const auto& message : m.list) EXPECT_EQ(message, "too much text") << c.what;
    EXPECT_EQ(m.list.empty(), c.fits) << c.what << " got " << m.All();
  }
  // Out of the box the limit stays far below what a few kilobytes of references could make.
  EXPECT_LE(DeserializeOptions().maxTextBytes, 256u * 1024u * 1024u);
}

// Eight bytes with the right magic and version are enough here, even though a version 2 container
// needs more before its body starts. A true result does not promise that the data can be read.
TEST(Reader, HasValidHeader) {
  EXPECT_FALSE(BinarySerializer::HasValidHeader({}));
  EXPECT_FALSE(BinarySerializer::HasValidHeader(Bytes{0x54, 0x42, 0x53, 0x44, 2, 0, 0}));
  EXPECT_TRUE(BinarySerializer::HasValidHeader(Bytes{0x54, 0x42, 0x53, 0x44, 2, 0, 0, 0}));
}

}  // namespace
}  // namespace Scenara::Player
