// Record classes: full type names, defaults, base chains and stored member order.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "player/data/Commands.h"
#include "player/data/DramaData.h"
#include "player/data/Scene2DData.h"
#include "player/data/ServiceRecords.h"
#include "player/serialization/RecordType.h"
#include "player/serialization/TypeRegistry.h"

namespace Scenara::Player {
namespace {

using namespace Commands;

// Pins down what the stored format depends on: the name each class is registered under, the order
// in which its members are stored, its base classes and the values of a newly made object. Most
// tests ask a class's static type description, while the default and id tests build objects and
// look at their fields. Later tests cover the JSON forms of service records and what happens to
// ids when stored commands lack them. A failure here usually means that existing data would be
// read or written differently.
std::vector<std::string> StoredNames(const RecordType& type) {
  std::vector<std::string> out;
  for (const auto* m : type.StoredMembers()) out.push_back(m->name);
  return out;
}

TEST(RecordTypes, FullTypeNamesResolveThroughTheRegistry) {
  struct Case {
    const char* name;
    const RecordType& type;
  };
  // A "+" separates a nested class from its outer one in the stored name. The C++ nesting may
  // differ: CommandState stands beside Chapter in C++ but is stored as "Chapter+CommandState".
  const Case cases[] = {
      {"Scenara.Player.Chapter", Chapter::StaticType()},
      {"Scenara.Player.Chapter+CommandState", CommandState::StaticType()},
      {"Scenara.Player.Commands.Jump", Jump::StaticType()},
      {"Scenara.Player.Commands.UI.Choice", UI::Choice::StaticType()},
      {"Scenara.Player.Commands.QTE.Rythm+Color", QTE::Rythm::Color::StaticType()},
      {"Scenara.Player.Commands.SceneTransition.TransitionCommand", SceneTransition::TransitionCommand::StaticType()},
      {"Scenara.Player.Commands.Scene2D.MoveCameraIDS", Commands::Scene2D::MoveCameraIDS::StaticType()},
      {"Scenara.Player.Commands.Audio.StopAllVoices", Audio::StopAllVoices::StaticType()},
      {"Scenara.Player.Drama.DramaData+Episode", Drama::DramaData::Episode::StaticType()},
      {"Scenara.Player.Drama.Scene2DData", Drama::Scene2DData::StaticType()},
      {"Data.LocalSaveData", Data::LocalSaveData::StaticType()},
  };
  for (const auto& c : cases) {
    // Addresses are compared, so the registry must return the very object that StaticType returns,
    // not an equal copy.
    EXPECT_EQ(TypeRegistry::Instance().Find(c.name), &c.type) << c.name;
    EXPECT_EQ(c.type.FullName(), c.name);
  }
  // The short name drops the outer class as well as the namespace.
  EXPECT_EQ(QTE::Rythm::Color::StaticType().Name(), "Color");
  EXPECT_TRUE(Command::StaticType().IsAbstract());
  EXPECT_TRUE(Commands::Scene2D::MoveObject::StaticType().IsAbstract());
  EXPECT_FALSE(SceneTransition::TransitionCommand::StaticType().IsAbstract());
}

TEST(RecordTypes, StoredMemberOrderIsByNameWithAccessorsLast) {
  // There are two sorted runs: "condition" to "startTime" are plain members, then "purchaseID" and
  // "text" are the accessors. One overall sort would put "purchaseID" before "startTime".
  EXPECT_EQ(StoredNames(UI::Choice::StaticType()),
            (std::vector<std::string>{"condition", "id", "nextID", "startTime", "purchaseID", "text"}));
  EXPECT_EQ(StoredNames(Jump::StaticType()), (std::vector<std::string>{"id", "nextID", "startTime"}));
  EXPECT_EQ(StoredNames(Commands::Scene2D::MoveCameraIDS::StaticType()),
            (std::vector<std::string>{"anchor", "easing", "id", "scale", "startTime", "targetID", "time"}));
  // The type text that this class reports through type() is not among its stored members.
  EXPECT_EQ(StoredNames(Data::ReviewAnalyticsData::StaticType()), (std::vector<std::string>{"id", "star"}));
  EXPECT_EQ(StoredNames(MissingCommand::StaticType()), (std::vector<std::string>{"id", "startTime"}));
}

TEST(RecordTypes, BaseChains) {
  EXPECT_TRUE(QTE::Count::StaticType().IsA(UICommand::StaticType()));
  EXPECT_TRUE(QTE::Rythm::StaticType().IsA(UICommand::StaticType()));
  EXPECT_TRUE(UI::PremiumChoice::StaticType().IsA(UI::Choice::StaticType()));
  EXPECT_TRUE(Audio::StopAllSFX::StaticType().IsA(Audio::PlayCommand::StaticType()));
  EXPECT_TRUE(Content::StaticType().IsA(MetaCommand::StaticType()));
  // Standing in the UI namespace does not make a class a UICommand.
  EXPECT_FALSE(UI::Text::StaticType().IsA(UICommand::StaticType()));
  Commands::Scene2D::ObjectTransition t;
  // Checks the C++ inheritance itself, where the lines above ask the type descriptions.
  EXPECT_NE(dynamic_cast<LegacyCommand*>(&t), nullptr);
}

TEST(RecordTypes, DefaultsDifferingFromTheGeneralRule) {
  EXPECT_EQ(Commands::Scene2D::MoveObjectXY().scale, 1);
  EXPECT_EQ(Commands::Scene2D::MoveCameraXY().scale, 1);
  EXPECT_EQ(Commands::Scene2D::MoveCameraIDS().scale, 1);
  EXPECT_EQ(Commands::Scene2D::Particles().scale, 1);
  Commands::Scene2D::SetObjectColor color;
  // Three colour parts and the saturation, each starting at 1, add up to 4.
  EXPECT_EQ(color.r + color.g + color.b + color.saturation, 4);
  Commands::Scene2D::CameraColor camera;
  EXPECT_EQ(camera.r + camera.g + camera.b + camera.saturation, 4);
  EXPECT_EQ(Commands::Scene2D::ObjectTransition().type, Commands::Scene2D::ObjectTransition::Type::Fade);
  // The map exists but is empty, unlike Chapter's states further down, which start out absent.
  ASSERT_TRUE(Commands::Scene2D::SetObjectVars().variables.has_value());
  EXPECT_TRUE(Commands::Scene2D::SetObjectVars().variables->empty());
  QTE::Rythm rythm;
  // Collecting the addresses in a set shows that the three colours are separate objects; a shared
  // one would leave fewer than three entries, and changing one colour would change another.
  std::set<QTE::Rythm::Color*> distinct{rythm.frameColor.get(), rythm.framePassColor.get(), rythm.frameFailColor.get()};
  EXPECT_EQ(distinct.size(), 3u);
  EXPECT_EQ(rythm.frameColor->r + rythm.frameColor->g + rythm.frameColor->b + rythm.frameColor->a, 4);
  EXPECT_FALSE(UI::Choice().purchaseID.has_value());
  EXPECT_FALSE(Chapter().states.has_value());
  EXPECT_EQ(LayerDescription().influence, 1);
}

TEST(RecordTypes, IdsAreFreshGuids) {
  // Lower-case hex digits in groups of 8-4-4-4-12, without braces.
  const std::regex guid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
  Jump a, b;
  ASSERT_TRUE(a.id && b.id);
  EXPECT_TRUE(std::regex_match(*a.id, guid)) << *a.id;
  EXPECT_NE(*a.id, *b.id);
  EXPECT_TRUE(std::regex_match(*Chapter().id, guid));
  EXPECT_TRUE(std::regex_match(*Drama::DramaData::Chapter().id, guid));
}

TEST(RecordTypes, LegacyFixRewritesOldObjectTransitions) {
  using OT = Commands::Scene2D::ObjectTransition;
  // The first two fields are the state before the fix, the last two the state expected after it.
  struct Case {
    OT::Type in;
    bool outIn;
    OT::Type type;
    bool out;
  };
  // FadeIn becomes Fade and keeps its direction flag, FadeOut becomes Fade with the flag switched
  // on, and a type that is not an old fade stays as it was.
  const Case cases[] = {
      {OT::Type::FadeIn, false, OT::Type::Fade, false},
      {OT::Type::FadeIn, true, OT::Type::Fade, true},
      {OT::Type::FadeOut, false, OT::Type::Fade, true},
      {OT::Type::Blur, false, OT::Type::Blur, false},
  };
  for (const auto& c : cases) {
    auto t = std::make_shared<OT>();
    t->type = c.in;
    t->outTransition = c.outIn;
    auto fixed = t->LegacyFix();
    // The fix changes the object in place and returns that same object, not a copy.
    EXPECT_EQ(fixed.get(), t.get());
    EXPECT_EQ(t->type, c.type);
    EXPECT_EQ(t->outTransition, c.out);
  }
}

TEST(ServiceRecords, RandomIdsAndTypes) {
  Data::MetricsAnalyticsData a, b;
  ASSERT_TRUE(a.id && b.id);
  EXPECT_EQ(a.id->size(), 8u);
  EXPECT_NE(*a.id, *b.id);
  // Service records use short ids of eight lower-case letters or digits, not the GUID form of
  // commands and chapters.
  EXPECT_TRUE(std::regex_match(*a.id, std::regex("^[a-z0-9]{8}$")));
  // A length of zero or less gives an empty id and is not an error.
  EXPECT_EQ(Data::AnalyticsData::NewRandomId(0), "");
  EXPECT_EQ(Data::AnalyticsData::NewRandomId(-3), "");
  EXPECT_EQ(Data::AnalyticsData::NewRandomId(20).size(), 20u);
  EXPECT_EQ(a.type(), "metrics");
  EXPECT_EQ(Data::AssetDownloadAnalyticsData().type(), "asset_download");
  EXPECT_EQ(Data::ReviewAnalyticsData().type(), "review");
  EXPECT_TRUE(Data::AnalyticsData::StaticType().IsAbstract());
}

}  // namespace
}  // namespace Scenara::Player

#include <nlohmann/json.hpp>

#include "player/serialization/BinarySerializer.h"

namespace Scenara::Player {
namespace {

TEST(ServiceRecords, JsonForms) {
  // The number under "bad" is dropped because svar holds text, and the entry beside it survives.
  // The fvar map that is not in the input stays absent instead of becoming empty.
  auto vars = Data::LegacyVarsData::FromJson(nlohmann::json::parse(R"({"svar": {"name": "Ann", "bad": 3}})"));
  ASSERT_TRUE(vars);
  EXPECT_FALSE(vars->fvar.has_value());
  EXPECT_EQ(*vars->svar, (std::map<std::string, std::optional<std::string>>{{"name", "Ann"}}));
  vars = Data::LegacyVarsData::FromJson(nlohmann::json::parse(R"({"fvar": {"hp": 2.5}})"));
  // 2.5 has an exact float form, so comparing for equality is sound.
  EXPECT_EQ(vars->fvar->at("hp"), 2.5f);
  // Input that is not a JSON object gives no result at all.
  EXPECT_FALSE(Data::LegacyVarsData::FromJson(nlohmann::json::array()));

  Data::ReviewAnalyticsData review;
  review.star = 4;
  // The expected text is in alphabetical key order, which is how nlohmann::json keeps object keys
  // by default. "type" appears here although it is not a stored member.
  EXPECT_EQ(review.ToJson().dump(), "{\"id\":\"" + *review.id + "\",\"star\":4,\"type\":\"review\"}");
}

TEST(RecordTypes, StoredCommandsWithoutIdStillGetDistinctIds) {
  // The record has no id member, so each Jump read back has to keep the id made at its own
  // construction.
  auto r1 = std::make_shared<UntypedRecord>();
  r1->typeName = "Scenara.Player.Commands.Jump";
  Value list(Value::List{Value(r1), Value(r1)});
  auto bytes = BinarySerializer::Serialize(list);
  ASSERT_TRUE(bytes);
  auto read = BinarySerializer::DeserializeValue<std::optional<std::vector<std::shared_ptr<Command>>>>(*bytes);
  // The outer optional tells whether the read worked, the inner one whether the stored list was
  // present; both are checked before the size.
  ASSERT_TRUE(read && *read && (*read)->size() == 2);
  EXPECT_NE((**read)[0]->id, (**read)[1]->id);
}

}  // namespace
}  // namespace Scenara::Player
