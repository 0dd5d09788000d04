// The built-in window icon: 128 x 128 pixels of 32 bits, red in the top byte, alpha in the low.
#pragma once

#include <cstdint>
#include <span>

// Masks of the icon's pixel values, for an SDL surface made over the data.
constexpr uint32_t UI_ICON_RMASK = 0xff000000u;
constexpr uint32_t UI_ICON_GMASK = 0x00ff0000u;
constexpr uint32_t UI_ICON_BMASK = 0x0000ff00u;
constexpr uint32_t UI_ICON_AMASK = 0x000000ffu;

struct UiIcon {
  std::span<const uint32_t> pixels;  // row by row, width * height values
  int width;
  int height;
  int pitch;  // bytes per row: width * 4
};

const UiIcon& UI_WindowIcon();
