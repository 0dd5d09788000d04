// The resolution a desktop asks programs to draw at, read from its own settings: for screens
// that report no physical size, where the display's DPI cannot be measured.
#pragma once

#include <optional>
#include <string_view>

// The DPI a desktop configured at 100 % draws at.
inline constexpr float PLATFORM_BASE_DPI = 96.0f;

// The value of the "Xft.dpi" resource in an X resource-manager string ("name:\tvalue" lines,
// as xrdb stores them), or none when it is missing or not a positive number.
std::optional<float> PLATFORM_DpiFromResources(std::string_view resources);

// The DPI of a desktop scale factor: GDK_SCALE (GTK, whole numbers), else QT_SCALE_FACTOR (Qt,
// decimals), each times 96. Arguments are the variables' values or null; a value that is not a
// positive number counts as unset.
std::optional<float> PLATFORM_DpiFromScale(const char* gdk_scale, const char* qt_scale_factor);
