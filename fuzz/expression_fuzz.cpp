// Fuzzes the story expression language (conditions, string and integer expressions, assignments
// and text-variable tags): script text comes from downloaded chapter files.
// Input: the first byte picks the operation, the rest is the text; a few variables are preset.
#include <cstddef>
#include <cstdint>
#include <string>

#include "player/engine/Engine.h"
#include "player/engine/ExpressionEvaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Scenara::Player;
  if (size == 0 || size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  ExpressionEvaluator ev;
  ev.Variables()["hp"] = "3";
  ev.Variables()["flag"] = "true";
  ev.Variables()["name"] = "Ann";
  ev.Variables()["neg"] = "-2147483648";
  ev.Variables()[text] = text;  // a variable named like the input
  switch (data[0] % 6) {
    case 0:
      (void)ev.Compare(text);
      break;
    case 1:
      (void)ev.Eval(text);
      break;
    case 2:
      (void)ev.EvalInt(text);
      break;
    case 3:
      (void)ev.Assign(text);
      (void)ev.Assign(text + "++");
      break;
    case 4:
      (void)ev.MathCompare(text);
      (void)ExpressionEvaluator::Trim(text);
      (void)ExpressionEvaluator::IsAllNumeric(text);
      break;
    default:
      (void)StoryEngine::SubstituteTextVariables(text);
      break;
  }
  return 0;
}
