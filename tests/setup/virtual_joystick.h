// Test fixture for the gamepad tests: an offscreen screen, the gamepad and button variables
// bound, the joystick subsystem held open, and SDL virtual joysticks driven like real ones.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config.h"
#include "controls.h"
#include "game/games.h"
#include "setup/joystick.h"
#include "state_reset.h"
#include "support/headless.h"
#include "support/screen_text.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/window.h"

namespace pad {

// A virtual controller attached for as long as the object lives. The test keeps its own handle
// open so that it can set the controller's state.
class VirtualPad {
 public:
  VirtualPad(const std::string& name, int axes, int buttons, int hats) : name_(name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.name = name_.c_str();
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    instance_ = SDL_JoystickGetDeviceInstanceID(index);
    handle_ = SDL_JoystickOpen(index);
    EXPECT_NE(handle_, nullptr) << SDL_GetError();
  }

  ~VirtualPad() {
    if (handle_ != nullptr) {
      SDL_JoystickClose(handle_);
    }
    const int index = Index();
    if (index >= 0) {
      SDL_JoystickDetachVirtual(index);
    }
  }

  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // The device index, which moves when an earlier device goes.
  int Index() const {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == instance_) {
        return i;
      }
    }
    return -1;
  }

  std::string Guid() const {
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(handle_), text, sizeof text);
    return text;
  }

  void SetAxis(int axis, int value) {
    SDL_JoystickSetVirtualAxis(handle_, axis, static_cast<Sint16>(value));
  }
  void SetButton(int button, bool down) {
    SDL_JoystickSetVirtualButton(handle_, button, down ? 1 : 0);
  }
  void SetHat(int hat, Uint8 value) { SDL_JoystickSetVirtualHat(handle_, hat, value); }

 private:
  std::string name_;
  SDL_JoystickID instance_ = -1;
  SDL_Joystick* handle_ = nullptr;
};

// One pass of the main loop: SDL reads the controllers, the event filter sees their events.
inline void RunPass() {
  SDL_JoystickUpdate();
  UI_RunLoopOnce();
}

// A press and release of one button, each seen by a pass of the loop.
inline void Click(VirtualPad& pad, int button) {
  pad.SetButton(button, true);
  RunPass();
  pad.SetButton(button, false);
  RunPass();
}

// Whether any row of the drawn screen holds the text.
inline bool ScreenShows(const std::string& text) {
  UI_DrawDesktop();
  for (const std::string& line : ScreenLines()) {
    if (line.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

class PadTest : public HeadlessScreenTest {
 protected:
  void SetUp() override {
    // Headless, no window has the focus, and SDL drops controller events without this.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    HeadlessScreenTest::SetUp();
    ResetVariables();
    CTL_BindCommonControls();
    CTL_BindWeaponKeys();
    SETUP_BindJoystickVariables();
    // Held for the whole test: the pages shut the subsystem down after each use, which would
    // otherwise detach the virtual controllers.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }

  void TearDown() override {
    STATE_ResetAll();
    UI_SetEventFilter(nullptr, nullptr);
    UI_SetModifierSource(nullptr);
    pads_.clear();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    ResetVariables();
    HeadlessScreenTest::TearDown();
  }

  VirtualPad& Attach(const std::string& name, int axes, int buttons, int hats) {
    pads_.push_back(std::make_unique<VirtualPad>(name, axes, buttons, hats));
    return *pads_.back();
  }

  // Makes the pad the configured controller, as a completed choice leaves it.
  void Configure(const VirtualPad& pad) {
    JoystickVariables& vars = SETUP_JoystickVariables();
    vars.use_joystick = 1;
    vars.joystick_guid = pad.Guid();
    vars.joystick_index = pad.Index();
  }

  void Detach(const VirtualPad& pad) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
      if (it->get() == &pad) {
        pads_.erase(it);
        return;
      }
    }
  }

 private:
  static void ResetVariables() {
    STATE_ResetAll();
    SETUP_JoystickVariables() = {};
  }

  std::vector<std::unique_ptr<VirtualPad>> pads_;
};

}  // namespace pad
