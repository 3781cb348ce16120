/*
 * Holds a fixed set of compile-time constants; being inline, they can be included in many sources
 * without clashing definitions.
 */
#pragma once
// Colours and sizes of the menus and dialogs, in canvas units of the 1080 x 1920 reference screen.
#include "runtime/gfx/Color.h"

namespace Scenara::Player::UI::detail::Look {

// Channels and alpha run from 0 to 1. This is the only translucent colour of the set.
inline constexpr Runtime::Color kDim{0.02f, 0.03f, 0.08f, 0.6f};
inline constexpr Runtime::Color kPanel{0.97f, 0.96f, 0.99f, 1};
inline constexpr Runtime::Color kScreen{0.16f, 0.14f, 0.26f, 1};
inline constexpr Runtime::Color kInk{0.13f, 0.12f, 0.2f, 1};
inline constexpr Runtime::Color kInkSoft{0.38f, 0.36f, 0.48f, 1};
inline constexpr Runtime::Color kOnDark{0.98f, 0.97f, 1.0f, 1};
inline constexpr Runtime::Color kPrimary{0.42f, 0.3f, 0.85f, 1};
inline constexpr Runtime::Color kSecondary{0.86f, 0.84f, 0.92f, 1};
inline constexpr Runtime::Color kAccent{0.98f, 0.72f, 0.2f, 1};

inline constexpr int kCaptionSize = 56;
inline constexpr int kBodySize = 44;
inline constexpr int kButtonSize = 44;
inline constexpr int kSmallSize = 34;
inline constexpr float kButtonHeight = 120;
// Of the 1080 reference units this leaves 180 beside the dialog; with kPadding on both sides, 804
// remain for content.
inline constexpr float kDialogWidth = 900;
inline constexpr float kPadding = 48;

}  // namespace Scenara::Player::UI::detail::Look
