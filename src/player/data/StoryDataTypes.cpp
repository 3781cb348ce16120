// Record type definitions of the story data classes. RegisterStoryDataTypes registers every one
// of them, so that a reader finds them by name; each StaticType() also registers its class on
// first use.
#include "player/data/StoryDataTypes.h"

#include "player/data/Commands.h"
#include "player/data/DramaData.h"
#include "player/data/Scene2DData.h"
#include "player/data/SceneDescriptions.h"
#include "player/data/ServiceRecords.h"
#include "player/serialization/RecordType.h"

namespace Scenara::Player {

using namespace Commands;

// Describes EaseType at run time: its short name, the full name "Scenara.Player.EaseType" and a
// table pairing each curve's name with its number. The scene transitions, MoveObject and
// MoveCamera register an `easing` member, and the commands derived from them take it over, so this
// one table serves both the object and the camera movements.
const EnumInfo& EnumTraits<EaseType>::Info() {
  // The rows repeat the enumerators of EaseType by hand, 23 of them numbered 0 to 22 without a
  // gap, and the compiler does not compare the two lists. A curve added to the enum needs a row
  // here with the same number; EaseInOutSine, for instance, is 15 in both. Data files keep the
  // easing as a 32-bit integer, so giving an existing curve another number would change the
  // movement in files already written.
  static const EnumInfo info{"EaseType", "Scenara.Player.EaseType",
                             {{"Linear", 0}, {"EaseInQuad", 1}, {"EaseOutQuad", 2}, {"EaseInOutQuad", 3},
                              {"EaseInCubic", 4}, {"EaseOutCubic", 5}, {"EaseInOutCubic", 6}, {"EaseInExpo", 7},
                              {"EaseOutExpo", 8}, {"EaseInOutExpo", 9}, {"EaseInBack", 10}, {"EaseOutBack", 11},
                              {"EaseInOutBack", 12}, {"EaseInSine", 13}, {"EaseOutSine", 14}, {"EaseInOutSine", 15},
                              {"EaseInElastic", 16}, {"EaseOutElastic", 17}, {"EaseInOutElastic", 18},
                              {"EaseInBounce", 19}, {"EaseOutBounce", 20}, {"EaseInOutBounce", 21}, {"Spring", 22}}};
  // The table is a function-local static: it is built on the first call, once even when several
  // threads arrive together, and each later call returns the same object, so a caller may hold on
  // to the reference.
  return info;
}

// Describes the kinds of object transition. The short name is only "Type"; the full name puts the
// enclosing class before a plus sign, the same form the nested records use, as in
// "Scenara.Player.Chapter+CommandState". The enclosing part is what keeps this enum apart from
// another nested enum that is also called Type.
const EnumInfo& EnumTraits<Scene2D::ObjectTransition::Type>::Info() {
  // FadeIn (0) and FadeOut (1) are old forms that keep their rows because a stored command may
  // still hold them. ObjectTransition::LegacyFix turns both into Fade (2) and notes a FadeOut in
  // outTransition. A command read with type 1 therefore leaves the conversion with type 2 and
  // outTransition true, while one with type 4, Flip, passes through unchanged. The numbers of the
  // later kinds must not move up if the two old rows ever seem unneeded.
  static const EnumInfo info{"Type", "Scenara.Player.Commands.Scene2D.ObjectTransition+Type",
                             {{"FadeIn", 0}, {"FadeOut", 1}, {"Fade", 2}, {"Blur", 3}, {"Flip", 4},
                              {"PopBottom", 5}, {"PopLeft", 6}, {"PopRight", 7}, {"WipeBottom", 8},
                              {"WipeLeft", 9}, {"WipeRight", 10}}};
  return info;
}

// Describes the orientation of a story in the index. DramaData starts its `orientation` member as
// Portrait, so a record that nobody has filled in counts as portrait, and landscape has to be set
// explicitly.
const EnumInfo& EnumTraits<Drama::DramaData::Orientation>::Info() {
  // The two numbers are typed in by hand and have to agree with DramaData::Orientation, where
  // Portrait is 0 and Landscape is 1; swapping them in one place only would make names and values
  // contradict each other.
  static const EnumInfo info{"Orientation", "Scenara.Player.Drama.DramaData+Orientation",
                             {{"Portrait", 0}, {"Landscape", 1}}};
  return info;
}

// Defines Class::StaticType() with the given definition expression.
#define SCENARA_DEFINE_TYPE(Class, ...)              \
  const RecordType& Class::StaticType() {            \
    static const RecordType& type = __VA_ARGS__.Register(); \
    return type;                                     \
  }

// --- Script containers and bases ---
SCENARA_DEFINE_TYPE(Command, RecordDefinition<Command>("Scenara.Player.Command")
                                 .Member("id", &Command::id)
                                 .DefaultWhenNotRead([](Command& r) { r.id = Command::NewId(); })
                                 .Member("startTime", &Command::startTime))
SCENARA_DEFINE_TYPE(MetaCommand, RecordDefinition<MetaCommand, Command>("Scenara.Player.MetaCommand"))
SCENARA_DEFINE_TYPE(UICommand, RecordDefinition<UICommand, Command>("Scenara.Player.UICommand"))
SCENARA_DEFINE_TYPE(MissingCommand, RecordDefinition<MissingCommand, Command>("Scenara.Player.MissingCommand"))
SCENARA_DEFINE_TYPE(Chapter, RecordDefinition<Chapter>("Scenara.Player.Chapter")
                                 .Member("id", &Chapter::id)
                                 .DefaultWhenNotRead([](Chapter& r) { r.id = Command::NewId(); })
                                 .Member("states", &Chapter::states))
SCENARA_DEFINE_TYPE(Chapter::CommandState, RecordDefinition<Chapter::CommandState>("Scenara.Player.Chapter+CommandState")
                                               .Member("id", &Chapter::CommandState::id)
                                               .DefaultWhenNotRead([](Chapter::CommandState& r) { r.id = Command::NewId(); })
                                               .Member("commands", &Chapter::CommandState::commands))

// --- Flow ---
SCENARA_DEFINE_TYPE(Jump, RecordDefinition<Jump, Command>("Scenara.Player.Commands.Jump").Member("nextID", &Jump::nextID))
SCENARA_DEFINE_TYPE(Expression, RecordDefinition<Expression, Command>("Scenara.Player.Commands.Expression")
                                    .Member("expression", &Expression::expression))
SCENARA_DEFINE_TYPE(Condition, RecordDefinition<Condition, Command>("Scenara.Player.Commands.Condition")
                                   .Member("condition", &Condition::condition)
                                   .Member("nextID", &Condition::nextID)
                                   .Member("elseID", &Condition::elseID))
SCENARA_DEFINE_TYPE(Content, RecordDefinition<Content, MetaCommand>("Scenara.Player.Commands.Content")
                                 .Member("speaker", &Content::speaker)
                                 .Member("text", &Content::text))

// --- UI ---
SCENARA_DEFINE_TYPE(UI::Text, RecordDefinition<UI::Text, Command>("Scenara.Player.Commands.UI.Text")
                                  .Member("speaker", &UI::Text::speaker)
                                  .Member("text", &UI::Text::text)
                                  .Member("disableTyping", &UI::Text::disableTyping))
SCENARA_DEFINE_TYPE(UI::HideText, RecordDefinition<UI::HideText, Command>("Scenara.Player.Commands.UI.HideText"))
SCENARA_DEFINE_TYPE(UI::WaitInput, RecordDefinition<UI::WaitInput, UICommand>("Scenara.Player.Commands.UI.WaitInput")
                                       .Member("nextID", &UI::WaitInput::nextID))
SCENARA_DEFINE_TYPE(UI::Choice, RecordDefinition<UI::Choice, UICommand>("Scenara.Player.Commands.UI.Choice")
                                    .Member("condition", &UI::Choice::condition)
                                    .Member("nextID", &UI::Choice::nextID)
                                    .Accessor("purchaseID", &UI::Choice::purchaseID)
                                    .Accessor("text", &UI::Choice::text))
SCENARA_DEFINE_TYPE(UI::PremiumChoice,
                    RecordDefinition<UI::PremiumChoice, UI::Choice>("Scenara.Player.Commands.UI.PremiumChoice"))
SCENARA_DEFINE_TYPE(UI::Popup, RecordDefinition<UI::Popup, UICommand>("Scenara.Player.Commands.UI.Popup")
                                   .Member("title", &UI::Popup::title)
                                   .Member("text", &UI::Popup::text))
SCENARA_DEFINE_TYPE(UI::PopupYesNo, RecordDefinition<UI::PopupYesNo, UICommand>("Scenara.Player.Commands.UI.PopupYesNo")
                                        .Member("title", &UI::PopupYesNo::title)
                                        .Member("text", &UI::PopupYesNo::text)
                                        .Member("nextYesID", &UI::PopupYesNo::nextYesID)
                                        .Member("nextNoID", &UI::PopupYesNo::nextNoID))
SCENARA_DEFINE_TYPE(UI::ChapterEnd, RecordDefinition<UI::ChapterEnd, UICommand>("Scenara.Player.Commands.UI.ChapterEnd"))
SCENARA_DEFINE_TYPE(UI::JumpToChapter,
                    RecordDefinition<UI::JumpToChapter, UICommand>("Scenara.Player.Commands.UI.JumpToChapter")
                        .Member("chapterId", &UI::JumpToChapter::chapterId))
SCENARA_DEFINE_TYPE(UI::EpisodeEnd, RecordDefinition<UI::EpisodeEnd, UICommand>("Scenara.Player.Commands.UI.EpisodeEnd"))

// --- Scene transitions ---
namespace ST = SceneTransition;
// The second template argument of RecordDefinition names the base record, whose members the
// derived class takes over. Time and easing are therefore listed only here, and Fade, Mask and
// Shader add just their own members. Blend, PageCurl, WaterDrop and Zoom add none, but still need
// a definition each, because commands are recognised by class and found by full name. The comma
// between the two template arguments splits the macro's argument list; the variadic parameter of
// SCENARA_DEFINE_TYPE joins the pieces again.
SCENARA_DEFINE_TYPE(ST::TransitionCommand,
                    RecordDefinition<ST::TransitionCommand, Command>("Scenara.Player.Commands.SceneTransition.TransitionCommand")
                        .Member("time", &ST::TransitionCommand::time)
                        .Member("easing", &ST::TransitionCommand::easing))
SCENARA_DEFINE_TYPE(ST::Fade, RecordDefinition<ST::Fade, ST::TransitionCommand>("Scenara.Player.Commands.SceneTransition.Fade")
                                  .Member("r", &ST::Fade::r)
                                  .Member("g", &ST::Fade::g)
                                  .Member("b", &ST::Fade::b))
SCENARA_DEFINE_TYPE(ST::Blend, RecordDefinition<ST::Blend, ST::TransitionCommand>("Scenara.Player.Commands.SceneTransition.Blend"))
SCENARA_DEFINE_TYPE(ST::Mask, RecordDefinition<ST::Mask, ST::TransitionCommand>("Scenara.Player.Commands.SceneTransition.Mask")
                                  .Member("maskTexture", &ST::Mask::maskTexture)
                                  .Member("soft", &ST::Mask::soft))
SCENARA_DEFINE_TYPE(ST::PageCurl,
                    RecordDefinition<ST::PageCurl, ST::TransitionCommand>("Scenara.Player.Commands.SceneTransition.PageCurl"))
SCENARA_DEFINE_TYPE(ST::WaterDrop,
                    RecordDefinition<ST::WaterDrop, ST::TransitionCommand>("Scenara.Player.Commands.SceneTransition.WaterDrop"))
SCENARA_DEFINE_TYPE(ST::Zoom, RecordDefinition<ST::Zoom, ST::TransitionCommand>("Scenara.Player.Commands.SceneTransition.Zoom"))
SCENARA_DEFINE_TYPE(ST::Shader, RecordDefinition<ST::Shader, ST::TransitionCommand>("Scenara.Player.Commands.SceneTransition.Shader")
                                    .Member("name", &ST::Shader::name))

// --- Scene objects and camera ---
namespace S = Commands::Scene2D;
// Joins the common prefix and the class name at compile time, since neighbouring string literals
// become one: SCENE_NAME("Video") is "Scenara.Player.Commands.Scene2D.Video". The argument must
// itself be a literal; a variable would not compile. The result is the name that data files use
// for the class, so it must match them letter for letter. A wrong name would not stop a chapter
// from loading: the command would come back as a MissingCommand, which no module accepts. The
// macro is undefined again after the last scene command.
#define SCENE_NAME(n) "Scenara.Player.Commands.Scene2D." n
// Members collect along the chain of bases. MoveCameraIDS lists only scale, but also gets targetID
// and anchor from MoveCameraID, time and easing from MoveCamera, and id and startTime from
// Command, seven in all. Listing a base's member again in a derived class would therefore describe
// it twice. FollowObject and CameraFollow derive straight from Command, so they list their own
// time and have no easing. The quoted names are the stored ones: a C++ field can be renamed by
// changing just the member pointer, whereas changing the text would cut off the values in existing
// files.
SCENARA_DEFINE_TYPE(S::AddObject, RecordDefinition<S::AddObject, Command>(SCENE_NAME("AddObject"))
                                      .Member("objectID", &S::AddObject::objectID)
                                      .Member("descriptionID", &S::AddObject::descriptionID)
                                      .Member("condition", &S::AddObject::condition))
SCENARA_DEFINE_TYPE(S::RemoveObject, RecordDefinition<S::RemoveObject, Command>(SCENE_NAME("RemoveObject"))
                                         .Member("objectID", &S::RemoveObject::objectID))
SCENARA_DEFINE_TYPE(S::MoveObject, RecordDefinition<S::MoveObject, Command>(SCENE_NAME("MoveObject"))
                                       .Member("objectID", &S::MoveObject::objectID)
                                       .Member("time", &S::MoveObject::time)
                                       .Member("easing", &S::MoveObject::easing))
SCENARA_DEFINE_TYPE(S::MoveObjectXY, RecordDefinition<S::MoveObjectXY, S::MoveObject>(SCENE_NAME("MoveObjectXY"))
                                         .Member("x", &S::MoveObjectXY::x)
                                         .Member("y", &S::MoveObjectXY::y)
                                         .Member("scale", &S::MoveObjectXY::scale))
SCENARA_DEFINE_TYPE(S::MoveObjectID, RecordDefinition<S::MoveObjectID, S::MoveObject>(SCENE_NAME("MoveObjectID"))
                                         .Member("targetID", &S::MoveObjectID::targetID)
                                         .Member("anchor", &S::MoveObjectID::anchor))
SCENARA_DEFINE_TYPE(S::FollowObject, RecordDefinition<S::FollowObject, Command>(SCENE_NAME("FollowObject"))
                                         .Member("objectID", &S::FollowObject::objectID)
                                         .Member("targetID", &S::FollowObject::targetID)
                                         .Member("anchor", &S::FollowObject::anchor)
                                         .Member("time", &S::FollowObject::time))
SCENARA_DEFINE_TYPE(S::AnimateObject, RecordDefinition<S::AnimateObject, Command>(SCENE_NAME("AnimateObject"))
                                          .Member("objectID", &S::AnimateObject::objectID)
                                          .Member("animation", &S::AnimateObject::animation)
                                          .Member("time", &S::AnimateObject::time))
SCENARA_DEFINE_TYPE(S::SetObjectVars, RecordDefinition<S::SetObjectVars, Command>(SCENE_NAME("SetObjectVars"))
                                          .Member("objectID", &S::SetObjectVars::objectID)
                                          .Member("variables", &S::SetObjectVars::variables))
SCENARA_DEFINE_TYPE(S::SetObjectColor, RecordDefinition<S::SetObjectColor, Command>(SCENE_NAME("SetObjectColor"))
                                           .Member("objectID", &S::SetObjectColor::objectID)
                                           .Member("r", &S::SetObjectColor::r)
                                           .Member("g", &S::SetObjectColor::g)
                                           .Member("b", &S::SetObjectColor::b)
                                           .Member("saturation", &S::SetObjectColor::saturation)
                                           .Member("time", &S::SetObjectColor::time))
SCENARA_DEFINE_TYPE(S::FlipObject, RecordDefinition<S::FlipObject, Command>(SCENE_NAME("FlipObject"))
                                       .Member("objectID", &S::FlipObject::objectID))
SCENARA_DEFINE_TYPE(S::PushObjectFront, RecordDefinition<S::PushObjectFront, Command>(SCENE_NAME("PushObjectFront"))
                                            .Member("objectID", &S::PushObjectFront::objectID))
SCENARA_DEFINE_TYPE(S::ObjectTransition, RecordDefinition<S::ObjectTransition, Command>(SCENE_NAME("ObjectTransition"))
                                             .Member("objectID", &S::ObjectTransition::objectID)
                                             .Member("time", &S::ObjectTransition::time)
                                             .Member("type", &S::ObjectTransition::type)
                                             .Member("outTransition", &S::ObjectTransition::outTransition))
SCENARA_DEFINE_TYPE(S::SetObjectClickable, RecordDefinition<S::SetObjectClickable, Command>(SCENE_NAME("SetObjectClickable"))
                                               .Member("objectID", &S::SetObjectClickable::objectID)
                                               .Member("nextID", &S::SetObjectClickable::nextID))
SCENARA_DEFINE_TYPE(S::MoveCamera, RecordDefinition<S::MoveCamera, Command>(SCENE_NAME("MoveCamera"))
                                       .Member("time", &S::MoveCamera::time)
                                       .Member("easing", &S::MoveCamera::easing))
SCENARA_DEFINE_TYPE(S::MoveCameraXY, RecordDefinition<S::MoveCameraXY, S::MoveCamera>(SCENE_NAME("MoveCameraXY"))
                                         .Member("x", &S::MoveCameraXY::x)
                                         .Member("y", &S::MoveCameraXY::y)
                                         .Member("scale", &S::MoveCameraXY::scale))
SCENARA_DEFINE_TYPE(S::MoveCameraID, RecordDefinition<S::MoveCameraID, S::MoveCamera>(SCENE_NAME("MoveCameraID"))
                                         .Member("targetID", &S::MoveCameraID::targetID)
                                         .Member("anchor", &S::MoveCameraID::anchor))
SCENARA_DEFINE_TYPE(S::MoveCameraIDS, RecordDefinition<S::MoveCameraIDS, S::MoveCameraID>(SCENE_NAME("MoveCameraIDS"))
                                          .Member("scale", &S::MoveCameraIDS::scale))
SCENARA_DEFINE_TYPE(S::CameraFollow, RecordDefinition<S::CameraFollow, Command>(SCENE_NAME("CameraFollow"))
                                         .Member("targetID", &S::CameraFollow::targetID)
                                         .Member("anchor", &S::CameraFollow::anchor)
                                         .Member("time", &S::CameraFollow::time))
SCENARA_DEFINE_TYPE(S::ShakeCamera, RecordDefinition<S::ShakeCamera, Command>(SCENE_NAME("ShakeCamera"))
                                        .Member("layers", &S::ShakeCamera::layers)
                                        .Member("amountX", &S::ShakeCamera::amountX)
                                        .Member("amountY", &S::ShakeCamera::amountY)
                                        .Member("time", &S::ShakeCamera::time))
SCENARA_DEFINE_TYPE(S::CameraColor, RecordDefinition<S::CameraColor, Command>(SCENE_NAME("CameraColor"))
                                        .Member("layers", &S::CameraColor::layers)
                                        .Member("r", &S::CameraColor::r)
                                        .Member("g", &S::CameraColor::g)
                                        .Member("b", &S::CameraColor::b)
                                        .Member("saturation", &S::CameraColor::saturation)
                                        .Member("time", &S::CameraColor::time))
SCENARA_DEFINE_TYPE(S::Particles, RecordDefinition<S::Particles, Command>(SCENE_NAME("Particles"))
                                      .Member("path", &S::Particles::path)
                                      .Member("atlasPath", &S::Particles::atlasPath)
                                      .Member("emitter", &S::Particles::emitter)
                                      .Member("layer", &S::Particles::layer)
                                      .Member("x", &S::Particles::x)
                                      .Member("y", &S::Particles::y)
                                      .Member("scale", &S::Particles::scale)
                                      .Member("rotation", &S::Particles::rotation))
SCENARA_DEFINE_TYPE(S::Video, RecordDefinition<S::Video, Command>(SCENE_NAME("Video"))
                                  .Member("path", &S::Video::path)
                                  .Member("layer", &S::Video::layer))
#undef SCENE_NAME

// --- Quick-time events ---
SCENARA_DEFINE_TYPE(QTE::Count, RecordDefinition<QTE::Count, UICommand>("Scenara.Player.Commands.QTE.Count")
                                    .Member("count", &QTE::Count::count)
                                    .Member("time", &QTE::Count::time)
                                    .Member("nextID", &QTE::Count::nextID)
                                    .Member("failID", &QTE::Count::failID))
SCENARA_DEFINE_TYPE(QTE::Rythm::Color, RecordDefinition<QTE::Rythm::Color>("Scenara.Player.Commands.QTE.Rythm+Color")
                                           .Member("r", &QTE::Rythm::Color::r)
                                           .Member("g", &QTE::Rythm::Color::g)
                                           .Member("b", &QTE::Rythm::Color::b)
                                           .Member("a", &QTE::Rythm::Color::a))
SCENARA_DEFINE_TYPE(QTE::Rythm, RecordDefinition<QTE::Rythm, UICommand>("Scenara.Player.Commands.QTE.Rythm")
                                    .Member("speed", &QTE::Rythm::speed)
                                    .Member("width", &QTE::Rythm::width)
                                    .Member("height", &QTE::Rythm::height)
                                    .Member("bkgImg", &QTE::Rythm::bkgImg)
                                    .Member("markX", &QTE::Rythm::markX)
                                    .Member("markImg", &QTE::Rythm::markImg)
                                    .Member("frames", &QTE::Rythm::frames)
                                    .Member("frameColor", &QTE::Rythm::frameColor)
                                    .Member("framePassColor", &QTE::Rythm::framePassColor)
                                    .Member("frameFailColor", &QTE::Rythm::frameFailColor)
                                    .Member("nextID", &QTE::Rythm::nextID)
                                    .Member("failID", &QTE::Rythm::failID))

// --- Experimental and audio ---
SCENARA_DEFINE_TYPE(Experimental::TextBoxLeftMargin,
                    RecordDefinition<Experimental::TextBoxLeftMargin, Command>(
                        "Scenara.Player.Commands.Experimental.TextBoxLeftMargin")
                        .Member("value", &Experimental::TextBoxLeftMargin::value))
namespace A = Commands::Audio;
// The name sits in PlayCommand, so PlaySFX and PlayVoice need no members of their own, and
// PlayAmbient and PlayBGM add only fadeTime. StopAllSFX and StopAllVoices are registered as
// derived from PlayCommand too: they carry a name in their stored form, and code that handles
// PlayCommand as a whole has to tell them apart by their exact class. StopAmbient and StopBGM
// derive directly from Command instead, so they have a fadeTime but no name. Moving one of these
// to another base would change which members its stored form has.
SCENARA_DEFINE_TYPE(A::PlayCommand, RecordDefinition<A::PlayCommand, Command>("Scenara.Player.Commands.Audio.PlayCommand")
                                        .Member("name", &A::PlayCommand::name))
SCENARA_DEFINE_TYPE(A::PlayAmbient, RecordDefinition<A::PlayAmbient, A::PlayCommand>("Scenara.Player.Commands.Audio.PlayAmbient")
                                        .Member("fadeTime", &A::PlayAmbient::fadeTime))
SCENARA_DEFINE_TYPE(A::PlayBGM, RecordDefinition<A::PlayBGM, A::PlayCommand>("Scenara.Player.Commands.Audio.PlayBGM")
                                    .Member("fadeTime", &A::PlayBGM::fadeTime))
SCENARA_DEFINE_TYPE(A::PlaySFX, RecordDefinition<A::PlaySFX, A::PlayCommand>("Scenara.Player.Commands.Audio.PlaySFX"))
SCENARA_DEFINE_TYPE(A::PlayVoice, RecordDefinition<A::PlayVoice, A::PlayCommand>("Scenara.Player.Commands.Audio.PlayVoice"))
SCENARA_DEFINE_TYPE(A::StopAllSFX, RecordDefinition<A::StopAllSFX, A::PlayCommand>("Scenara.Player.Commands.Audio.StopAllSFX"))
SCENARA_DEFINE_TYPE(A::StopAllVoices,
                    RecordDefinition<A::StopAllVoices, A::PlayCommand>("Scenara.Player.Commands.Audio.StopAllVoices"))
SCENARA_DEFINE_TYPE(A::StopAmbient, RecordDefinition<A::StopAmbient, Command>("Scenara.Player.Commands.Audio.StopAmbient")
                                        .Member("fadeTime", &A::StopAmbient::fadeTime))
SCENARA_DEFINE_TYPE(A::StopBGM, RecordDefinition<A::StopBGM, Command>("Scenara.Player.Commands.Audio.StopBGM")
                                    .Member("fadeTime", &A::StopBGM::fadeTime))

// --- Story index and scene data ---
namespace D = Drama;
// ArrayMember marks the lists that are arrays in the stored form: episodes, chapters and assets.
// In memory they are vectors just like `layers` and `descriptions` of Scene2DData, which use plain
// Member, so the choice must follow the data files and cannot be read off the C++ type. Each
// definition registers one full name; the older "Scenara.Player.DramaApp" names are turned into
// the same classes by the factories of StoryDataLoader. DefaultWhenNotRead belongs to the member
// listed just before it, so it has to stay directly after `id`.
SCENARA_DEFINE_TYPE(D::DramaData, RecordDefinition<D::DramaData>("Scenara.Player.Drama.DramaData")
                                      .Member("id", &D::DramaData::id)
                                      .DefaultWhenNotRead([](D::DramaData& r) { r.id = Command::NewId(); })
                                      .Member("package", &D::DramaData::package)
                                      .Member("lang", &D::DramaData::lang)
                                      .Member("defaultPlayerName", &D::DramaData::defaultPlayerName)
                                      .Member("orientation", &D::DramaData::orientation)
                                      .ArrayMember("episodes", &D::DramaData::episodes))
SCENARA_DEFINE_TYPE(D::DramaData::Episode, RecordDefinition<D::DramaData::Episode>("Scenara.Player.Drama.DramaData+Episode")
                                               .Member("id", &D::DramaData::Episode::id)
                                               .DefaultWhenNotRead([](D::DramaData::Episode& r) { r.id = Command::NewId(); })
                                               .Member("name", &D::DramaData::Episode::name)
                                               .Member("thumbnail", &D::DramaData::Episode::thumbnail)
                                               .ArrayMember("chapters", &D::DramaData::Episode::chapters))
SCENARA_DEFINE_TYPE(D::DramaData::Chapter, RecordDefinition<D::DramaData::Chapter>("Scenara.Player.Drama.DramaData+Chapter")
                                               .Member("id", &D::DramaData::Chapter::id)
                                               .DefaultWhenNotRead([](D::DramaData::Chapter& r) { r.id = Command::NewId(); })
                                               .Member("path", &D::DramaData::Chapter::path)
                                               .Member("modules", &D::DramaData::Chapter::modules)
                                               .ArrayMember("assets", &D::DramaData::Chapter::assets))
SCENARA_DEFINE_TYPE(NodeDescription, RecordDefinition<NodeDescription>("Scenara.Player.Scene2D+NodeDescription")
                                         .Member("id", &NodeDescription::id)
                                         .DefaultWhenNotRead([](NodeDescription& r) { r.id = Command::NewId(); }))
SCENARA_DEFINE_TYPE(LayerDescription, RecordDefinition<LayerDescription>("Scenara.Player.Scene2D+LayerDescription")
                                          .Member("name", &LayerDescription::name)
                                          .Member("influence", &LayerDescription::influence))
SCENARA_DEFINE_TYPE(D::Scene2DData, RecordDefinition<D::Scene2DData>("Scenara.Player.Drama.Scene2DData")
                                        .Member("width", &D::Scene2DData::width)
                                        .Member("height", &D::Scene2DData::height)
                                        .Member("layers", &D::Scene2DData::layers)
                                        .Member("descriptions", &D::Scene2DData::descriptions))

}  // namespace Scenara::Player

// --- Service records ---
namespace Scenara::Data {
using Scenara::Player::RecordDefinition;
using Scenara::Player::RecordType;

// Unlike the script records, this id has no DefaultWhenNotRead: its initializer draws eight
// characters for each new object, even one made for reading, and a stored id then replaces them.
// The members listed here are also the upload format, since AnalyticsData::ToJson walks them and
// uses their names as keys; a ReviewAnalyticsData with star 4 gives the keys id, star and type,
// the last being "review". Adding a member to one of these events thus changes both the queue file
// and the upload. The macro writes RecordType unqualified, hence the using declarations above.
SCENARA_DEFINE_TYPE(AnalyticsData, RecordDefinition<AnalyticsData>("Data.AnalyticsData").Member("id", &AnalyticsData::id))
SCENARA_DEFINE_TYPE(MetricsAnalyticsData,
                    RecordDefinition<MetricsAnalyticsData, AnalyticsData>("Data.MetricsAnalyticsData")
                        .Member("episode_id", &MetricsAnalyticsData::episode_id)
                        .Member("chapter_id", &MetricsAnalyticsData::chapter_id)
                        .Member("key", &MetricsAnalyticsData::key)
                        .Member("value", &MetricsAnalyticsData::value))
SCENARA_DEFINE_TYPE(AssetDownloadAnalyticsData,
                    RecordDefinition<AssetDownloadAnalyticsData, AnalyticsData>("Data.AssetDownloadAnalyticsData")
                        .Member("episode_id", &AssetDownloadAnalyticsData::episode_id)
                        .Member("chapter_id", &AssetDownloadAnalyticsData::chapter_id)
                        .Member("asset_num", &AssetDownloadAnalyticsData::asset_num)
                        .Member("ms", &AssetDownloadAnalyticsData::ms))
SCENARA_DEFINE_TYPE(ReviewAnalyticsData, RecordDefinition<ReviewAnalyticsData, AnalyticsData>("Data.ReviewAnalyticsData")
                                             .Member("star", &ReviewAnalyticsData::star))
SCENARA_DEFINE_TYPE(UG, RecordDefinition<UG>("Data.UG").Member("u", &UG::u).Member("g", &UG::g))
SCENARA_DEFINE_TYPE(DramaData, RecordDefinition<DramaData>("Data.DramaData")
                                   .Member("hash", &DramaData::hash)
                                   .Member("drama", &DramaData::drama)
                                   .Member("assets", &DramaData::assets)
                                   .Member("choiceMetrics", &DramaData::choiceMetrics))
SCENARA_DEFINE_TYPE(I18NData, RecordDefinition<I18NData>("Data.I18NData")
                                  .Member("languageId", &I18NData::languageId)
                                  .Member("version", &I18NData::version)
                                  .Member("data", &I18NData::data))
SCENARA_DEFINE_TYPE(LegacyVarsData, RecordDefinition<LegacyVarsData>("Data.LegacyVarsData")
                                        .Member("fvar", &LegacyVarsData::fvar)
                                        .Member("svar", &LegacyVarsData::svar))
SCENARA_DEFINE_TYPE(LocalSaveData, RecordDefinition<LocalSaveData>("Data.LocalSaveData")
                                       .Member("userId", &LocalSaveData::userId)
                                       .Member("data", &LocalSaveData::data))

}  // namespace Scenara::Data

namespace Scenara::Player {

namespace {

// Calls StaticType() once for each class defined above, which is what puts the class into the
// registry. A new record class needs two additions, its SCENARA_DEFINE_TYPE and an entry here.
// Without the entry it can be found by name only after some other code has happened to ask for its
// type, so loading would depend on what ran before. Until then a command reads as a MissingCommand
// and another record as a null entry. The classes for the single node kinds and the saved position
// record are not listed, as they are registered where they are defined.
void RegisterAll() {
  using namespace Commands;
  // The array exists only for the calls in its initializer, which run from first to last; the
  // collected addresses are not used, and the cast to void below keeps the compiler from warning
  // about that. D::DramaData and Data::DramaData are two different classes, the story index and
  // the game-server client's cache that holds such an index, and both need their entry. The same
  // goes for Chapter, the script, and D::DramaData::Chapter, its entry in the index.
  const RecordType* all[] = {
      &Command::StaticType(), &MetaCommand::StaticType(), &UICommand::StaticType(), &MissingCommand::StaticType(),
      &Chapter::StaticType(), &Chapter::CommandState::StaticType(),
      &Jump::StaticType(), &Expression::StaticType(), &Condition::StaticType(), &Content::StaticType(),
      &UI::Text::StaticType(), &UI::HideText::StaticType(), &UI::WaitInput::StaticType(), &UI::Choice::StaticType(),
      &UI::PremiumChoice::StaticType(), &UI::Popup::StaticType(), &UI::PopupYesNo::StaticType(),
      &UI::ChapterEnd::StaticType(), &UI::JumpToChapter::StaticType(), &UI::EpisodeEnd::StaticType(),
      &ST::TransitionCommand::StaticType(), &ST::Fade::StaticType(), &ST::Blend::StaticType(), &ST::Mask::StaticType(),
      &ST::PageCurl::StaticType(), &ST::WaterDrop::StaticType(), &ST::Zoom::StaticType(), &ST::Shader::StaticType(),
      &S::AddObject::StaticType(), &S::RemoveObject::StaticType(), &S::MoveObject::StaticType(),
      &S::MoveObjectXY::StaticType(), &S::MoveObjectID::StaticType(), &S::FollowObject::StaticType(),
      &S::AnimateObject::StaticType(), &S::SetObjectVars::StaticType(), &S::SetObjectColor::StaticType(),
      &S::FlipObject::StaticType(), &S::PushObjectFront::StaticType(), &S::ObjectTransition::StaticType(),
      &S::SetObjectClickable::StaticType(), &S::MoveCamera::StaticType(), &S::MoveCameraXY::StaticType(),
      &S::MoveCameraID::StaticType(), &S::MoveCameraIDS::StaticType(), &S::CameraFollow::StaticType(),
      &S::ShakeCamera::StaticType(), &S::CameraColor::StaticType(), &S::Particles::StaticType(),
      &S::Video::StaticType(),
      &QTE::Count::StaticType(), &QTE::Rythm::Color::StaticType(), &QTE::Rythm::StaticType(),
      &Experimental::TextBoxLeftMargin::StaticType(),
      &A::PlayCommand::StaticType(), &A::PlayAmbient::StaticType(), &A::PlayBGM::StaticType(),
      &A::PlaySFX::StaticType(), &A::PlayVoice::StaticType(), &A::StopAllSFX::StaticType(),
      &A::StopAllVoices::StaticType(), &A::StopAmbient::StaticType(), &A::StopBGM::StaticType(),
      &D::DramaData::StaticType(), &D::DramaData::Episode::StaticType(), &D::DramaData::Chapter::StaticType(),
      &NodeDescription::StaticType(), &LayerDescription::StaticType(), &D::Scene2DData::StaticType(),
      &Data::AnalyticsData::StaticType(), &Data::MetricsAnalyticsData::StaticType(),
      &Data::AssetDownloadAnalyticsData::StaticType(), &Data::ReviewAnalyticsData::StaticType(),
      &Data::UG::StaticType(), &Data::DramaData::StaticType(), &Data::I18NData::StaticType(),
      &Data::LegacyVarsData::StaticType(), &Data::LocalSaveData::StaticType(),
  };
  (void)all;
}

}  // namespace

// Makes the record classes known by name, so it belongs before the first read of stored data; the
// parse methods of StoryDataLoader ask only for the type of the root they expect and do not call
// it themselves. Calling it again or from several threads is harmless: the initialization of a
// local static runs once, and a thread that arrives meanwhile waits until it is complete. The
// comma expression runs RegisterAll and then yields true for the flag. Should RegisterAll throw,
// the flag stays unset and the next call tries again.
void RegisterStoryDataTypes() {
  // Runs the registration once; later calls only test the flag.
  static const bool registered = (RegisterAll(), true);
  (void)registered;
}

}  // namespace Scenara::Player
