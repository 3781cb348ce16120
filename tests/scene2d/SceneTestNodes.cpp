/*
 * Describes the leaf description to the record system under its stored name, on top of
 * NodeDescription; throwOnCreate is not listed, so it can only be set from code.
 */
#include "scene2d/SceneTestNodes.h"

#include "player/serialization/RecordType.h"

namespace Scenara::Player::Testing {

const RecordType& LeafDescription::StaticType() {
  // A function-local static is initialised once, on the first call, so repeated calls don't
  // register the type again.
  static const RecordType& type = RecordDefinition<LeafDescription, NodeDescription>("Tests.Scene2D.LeafDescription")
                                      .Member("layer", &LeafDescription::layer)
                                      .Member("x0", &LeafDescription::x0)
                                      .Member("y0", &LeafDescription::y0)
                                      .Member("x1", &LeafDescription::x1)
                                      .Member("y1", &LeafDescription::y1)
                                      .Register();
  return type;
}

}  // namespace Scenara::Player::Testing
