// The content manifest document.
#include <gtest/gtest.h>


#include "runtime/core/Log.h"
#include "server/client/ClientTestKit.h"
#include "server/client/DramaManifestDocument.h"

namespace Scenara::Player::DramaApp {
namespace {

std::string Assets(const std::vector<ManifestAsset>& assets) {
  std::string s;
  for (const auto& a : assets) s += a.path.value_or("?") + "=" + a.hash.value_or("?") + ";";
  return s;
}

TEST(DramaManifestTest, CollectAssetsTable) {
  struct Case {
    const char* name;
    const char* xml;
    const char* expected;
  };
  // The expected strings depend on order. In the first row the chapter names c1.bin as path and
  // c1.scene as canvas, so h1 and h2 drop out and only bg.png stays. In the last row c2.bin is
  // listed by the first episode but named by a chapter of the second, so the removal has to look
  // at the chapters of the whole manifest, not just those read so far.
  const Case cases[] = {
      {"a chapter's own script and scene are left out",
       R"(<manifest data="drama.bin"><episodes><episode><assets/><chapters>
            <chapter path="c1.bin" canvas="c1.scene"><assets><asset hash="h1" path="c1.bin"/><asset hash="h2" path="c1.scene"/>
            <asset hash="h3" path="bg.png"/></assets></chapter></chapters></episode></episodes></manifest>)",
       "bg.png=h3;"},
      {"a path listed twice keeps its first place and its last hash",
       R"(<manifest data="d"><episodes>
            <episode><assets><asset hash="A1" path="a.png"/><asset hash="B1" path="b.png"/></assets><chapters/></episode>
            <episode><assets><asset hash="A2" path="a.png"/></assets><chapters/></episode></episodes></manifest>)",
       "a.png=A2;b.png=B1;"},
      {"assets without a path are skipped",
       R"(<manifest data="d"><episodes><episode><assets><asset hash="x"/><asset hash="y" path=""/>
            <asset hash="z" path="z.ogg"/></assets></episode></episodes></manifest>)",
       "z.ogg=z;"},
      {"empty episodes give no assets", R"(<manifest data="d"><episodes/></manifest>)", ""},
      {"no episodes element", R"(<manifest data="d"/>)", ""},
      {"a later chapter's script listed by an earlier episode is removed too",
       R"(<manifest data="d"><episodes><episode><assets><asset hash="s" path="c2.bin"/><asset hash="k" path="keep"/></assets>
            </episode><episode><chapters><chapter path="c2.bin" canvas="c2.scene"/></chapters></episode></episodes></manifest>)",
       "keep=k;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = DramaManifestDocument::Parse(c.xml);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Assets(doc->CollectAssets()), c.expected);
  }
}

TEST(DramaManifestTest, ParseReadsMetricsAndRefusesNonManifests) {
  auto doc = DramaManifestDocument::Parse(
      R"(<manifest data="drama.bin"><episodes><episode><chapters><chapter path="p" canvas="c">
         <metrics><m k="route" v="a"/><m k="route" v="b"/><m k="x"/></metrics></chapter></chapters></episode></episodes></manifest>)");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->data, "drama.bin");
  const auto& metrics = *doc->episodes->at(0).chapters->at(0).metrics;
  // A repeated key stays as its own entry and an entry without v still counts, hence three. The
  // assert also guards the two index reads below.
  ASSERT_EQ(metrics.size(), 3u);
  EXPECT_EQ(metrics[1].v, "b");
  EXPECT_FALSE(metrics[2].v.has_value());

  // The sink is created after the good parse and its count adds up: 0 after the empty text, then
  // one error for each of the three refused texts.
  Runtime::CapturingLogSink log;
  EXPECT_FALSE(DramaManifestDocument::Parse(""));
  EXPECT_EQ(log.Count(Runtime::LogLevel::Error), 0u) << "an empty text is not an error";
  EXPECT_FALSE(DramaManifestDocument::Parse("<manifest><unclosed></manifest>"));
  EXPECT_FALSE(DramaManifestDocument::Parse("<other data='x'/>"));
  EXPECT_FALSE(DramaManifestDocument::Parse("not xml at all"));
  EXPECT_EQ(log.Count(Runtime::LogLevel::Error), 3u);
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
