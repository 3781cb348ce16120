// An input field fed outside text: typed chunks (any bytes, as a host's text input or an IME could
// hand over), pasted clipboard text, editing keys and shortcuts, in any order. Each op byte picks
// an action; a text op is followed by a length byte and that many bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/core/Input.h"
#include "runtime/core/World.h"
#include "runtime/ui/Clipboard.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/UiFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Scenara::Runtime;
  using namespace Scenara::Runtime::UI;
  if (size > 4096) return 0;
  World world;
  InputSnapshot base;
  base.screenWidth = 540;
  base.screenHeight = 960;
  world.SetInput(base);
  auto canvas = CreateCanvas(world);
  auto field = CreateInputField(*canvas->GetObject(), "Field", "hint");
  field->SetCharacterLimit(size > 0 ? data[0] % 40 : 0);
  field->SetMultiLine(size > 1 && (data[1] & 1));
  field->Activate();
  static const Key keys[] = {Key::Backspace, Key::Delete, Key::Left, Key::Right, Key::Home,
                             Key::End,       Key::Return, Key::A,    Key::C,     Key::V, Key::X};
  size_t i = 2;
  int frames = 0;
  while (i < size && frames < 64) {
    InputSnapshot s = base;
    const uint8_t op = data[i++];
    if (op < 0x80) {
      const size_t n = i < size ? data[i++] % 32 : 0;
      const size_t take = std::min(n, size - i);
      std::string text(reinterpret_cast<const char*>(data + i), take);
      i += take;
      if (op & 1) {
        Clipboard::SetText(text);
      } else {
        FrameInputEvent e;
        e.type = FrameInputEvent::Type::Text;
        e.text = text;
        s.events.push_back(e);
      }
    } else {
      FrameInputEvent e;
      e.type = FrameInputEvent::Type::KeyDown;
      e.key = keys[op % (sizeof keys / sizeof keys[0])];
      s.events.push_back(e);
      if (!field->IsFocused()) field->Activate();
    }
    world.SetInput(s);
    world.Step(1.0 / 30.0);
    ++frames;
    field->SetSelection(op % 7, op % 11);
  }
  (void)field->GetText();
  return 0;
}
