// A virtual pad that SDL knows as a game controller: an SDL virtual joystick whose GUID has a
// mapping added for it, or which SDL maps itself, driven through its raw buttons, axes and hat.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace vpad {

// The raw layout the tests' mapping describes: an Xbox-like pad with its D-pad on hat 0.
inline constexpr int kSouth = 0;
inline constexpr int kEast = 1;
inline constexpr int kWest = 2;
inline constexpr int kNorth = 3;
inline constexpr int kLeftShoulder = 4;
inline constexpr int kRightShoulder = 5;
inline constexpr int kBack = 6;
inline constexpr int kStart = 7;
inline constexpr int kAxes = 6;
inline constexpr int kButtons = 11;
inline constexpr int kHats = 1;

inline std::string MappingBody(const std::string& name) {
  return name +
         ",a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,back:b6,start:b7,guide:b8,"
         "dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a3,righty:a4,"
         "lefttrigger:a2,righttrigger:a5,";
}

inline SDL_VirtualJoystickDesc Describe(const char* name, Uint16 type) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = type;
  desc.name = name;
  desc.naxes = kAxes;
  desc.nbuttons = kButtons;
  desc.nhats = kHats;
  return desc;
}

// The GUID SDL gives a virtual pad of that name, as a mapping names it: SDL matches mappings with
// the name's checksum (bytes 2 and 3) cleared.
inline std::string MappingGuid(const std::string& name) {
  const SDL_VirtualJoystickDesc desc = Describe(name.c_str(), SDL_JOYSTICK_TYPE_UNKNOWN);
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  EXPECT_GE(index, 0) << SDL_GetError();
  SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(index);
  SDL_JoystickDetachVirtual(index);
  guid.data[2] = 0;
  guid.data[3] = 0;
  char text[33];
  SDL_JoystickGetGUIDString(guid, text, sizeof text);
  return text;
}

// The mapping line for a pad of that name, as SDL_GameControllerAddMapping or a mapping file
// takes it.
inline std::string MappingLine(const std::string& name) {
  return MappingGuid(name) + "," + MappingBody(name);
}

enum class Mapping {
  kNone,     // a pad SDL has no mapping for
  kAdded,    // a mapping added for its GUID (as SDL_GAMECONTROLLERCONFIG or a file would)
  kPresent,  // a mapping SDL already has (added earlier, or from a file)
};

// Attached for as long as it lives; the test holds its own handle to set the pad's state.
class Pad {
 public:
  Pad(const std::string& name, Mapping mapping) : name_(name) {
    if (mapping == Mapping::kAdded) {
      EXPECT_GE(SDL_GameControllerAddMapping(MappingLine(name_).c_str()), 0) << SDL_GetError();
    }
    const SDL_VirtualJoystickDesc desc = Describe(name_.c_str(), SDL_JOYSTICK_TYPE_UNKNOWN);
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    instance_ = SDL_JoystickGetDeviceInstanceID(index);
    handle_ = SDL_JoystickOpen(index);
    EXPECT_NE(handle_, nullptr) << SDL_GetError();
  }
  ~Pad() { Detach(); }
  Pad(const Pad&) = delete;
  Pad& operator=(const Pad&) = delete;

  void Detach() {
    if (handle_ != nullptr) {
      SDL_JoystickClose(handle_);
      handle_ = nullptr;
    }
    const int index = Index();
    if (index >= 0) {
      SDL_JoystickDetachVirtual(index);
    }
    SDL_JoystickUpdate();
  }

  int Index() const {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == instance_) {
        return i;
      }
    }
    return -1;
  }
  bool Mapped() const { return SDL_IsGameController(Index()) == SDL_TRUE; }

  std::string Guid() const {
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(Index()), text, sizeof text);
    return text;
  }

  void SetButton(int button, bool down) {
    SDL_JoystickSetVirtualButton(handle_, button, down ? 1 : 0);
    SDL_JoystickUpdate();
  }
  void SetAxis(int axis, int value) {
    SDL_JoystickSetVirtualAxis(handle_, axis, static_cast<Sint16>(value));
    SDL_JoystickUpdate();
  }
  void SetHat(Uint8 value) {
    SDL_JoystickSetVirtualHat(handle_, 0, value);
    SDL_JoystickUpdate();
  }

 private:
  std::string name_;
  SDL_JoystickID instance_ = -1;
  SDL_Joystick* handle_ = nullptr;
};

}  // namespace vpad
