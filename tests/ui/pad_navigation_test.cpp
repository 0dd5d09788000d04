// Tests of pad navigation: which key each control of a mapped pad presses, where the pad keeps
// silent, the repeat of a held direction, the press that opens a capture, and pads coming and
// going. A real offscreen screen and SDL virtual pads with game-controller mappings.
#include "ui/pad_navigation.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "keycodes.h"
#include "state_reset.h"
#include "support/virtual_controller.h"
#include "ui/desktop.h"
#include "ui/sdl_gamepad.h"
#include "ui/window.h"

namespace {

class PadNavigationTest : public DesktopTest {
 protected:
  void SetUp() override {
    // Headless no window has the focus, and SDL drops pad events without this.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    DesktopTest::SetUp();
    ASSERT_TRUE(UI_StartPadNavigation(std::nullopt)) << SDL_GetError();
  }

  void TearDown() override {
    pads_.clear();
    UI_SetEventFilter(nullptr, nullptr);
    UI_SetInputMode(UI_INPUT_NORMAL);
    DesktopTest::TearDown();
    STATE_ResetAll();
  }

  vpad::Pad& Attach(const std::string& name, vpad::Mapping mapping = vpad::Mapping::kAdded) {
    pads_.push_back(std::make_unique<vpad::Pad>(name, mapping));
    Drain();  // the desktop sees the pad arrive
    return *pads_.back();
  }

  // A window whose three actions have keys of their own, so that each slot can be told apart.
  static UiWindow* WindowWithActions() {
    UiWindow* window = UI_NewWindow("Pad");
    UI_WindowSetAction(window, UI_ACTION_LEFT, UI_NewAction(KC_F4, "Left"));
    UI_WindowSetAction(window, UI_ACTION_CENTRE, UI_NewAction(KC_F2, "Centre"));
    UI_WindowSetAction(window, UI_ACTION_RIGHT, UI_NewAction(KC_F10, "Right"));
    return window;
  }

  // Every key code the queue holds now.
  static std::vector<int> Drain() {
    std::vector<int> keys;
    SDL_PumpEvents();
    for (int key = UI_ReadKey(); key != KC_NO_EVENT; key = UI_ReadKey()) {
      if (key != KC_NONE) {
        keys.push_back(key);
      }
    }
    return keys;
  }

  // The keys of one press and release of a raw button.
  static std::vector<int> Tap(vpad::Pad& pad, int button) {
    pad.SetButton(button, true);
    std::vector<int> keys = Drain();
    pad.SetButton(button, false);
    const std::vector<int> after = Drain();
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
  }

  static std::vector<int> TapHat(vpad::Pad& pad, Uint8 direction) {
    pad.SetHat(direction);
    std::vector<int> keys = Drain();
    pad.SetHat(SDL_HAT_CENTERED);
    const std::vector<int> after = Drain();
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
  }

 private:
  std::vector<std::unique_ptr<vpad::Pad>> pads_;
};

using Keys = std::vector<int>;

TEST_F(PadNavigationTest, EachButtonPressesItsKeyOnce) {
  vpad::Pad& pad = Attach("Nav Pad");
  ASSERT_TRUE(pad.Mapped());
  ASSERT_TRUE(UI_PadNavConnected());
  WindowWithActions();
  struct Case {
    int button;
    int key;
  };
  const Case cases[] = {
      {vpad::kSouth, KC_ENTER}, {vpad::kEast, KC_ESCAPE},     {vpad::kWest, KC_F2},
      {vpad::kNorth, KC_F10},   {vpad::kLeftShoulder, KC_F4}, {vpad::kRightShoulder, KC_F10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tap(pad, c.button), Keys{c.key}) << "button " << c.button;
  }
  // Back and start have no key of their own.
  EXPECT_EQ(Tap(pad, vpad::kBack), Keys{});
  EXPECT_EQ(Tap(pad, vpad::kStart), Keys{});
}

TEST_F(PadNavigationTest, TheDpadAndTheLeftStickAreTheArrows) {
  vpad::Pad& pad = Attach("Nav Pad");
  UI_NewWindow("Pad");
  EXPECT_EQ(TapHat(pad, SDL_HAT_UP), Keys{KC_UPARROW});
  EXPECT_EQ(TapHat(pad, SDL_HAT_DOWN), Keys{KC_DOWNARROW});
  EXPECT_EQ(TapHat(pad, SDL_HAT_LEFT), Keys{KC_LEFTARROW});
  EXPECT_EQ(TapHat(pad, SDL_HAT_RIGHT), Keys{KC_RIGHTARROW});

  struct Case {
    int axis, value, key;
  };
  const Case cases[] = {
      {0, -32768, KC_LEFTARROW}, {0, 32767, KC_RIGHTARROW}, {1, -32768, KC_UPARROW},
      {1, 32767, KC_DOWNARROW},  {1, 20000, KC_DOWNARROW},
  };
  for (const Case& c : cases) {
    pad.SetAxis(c.axis, c.value);
    EXPECT_EQ(Drain(), Keys{c.key}) << c.axis << " " << c.value;
    pad.SetAxis(c.axis, 0);
    EXPECT_EQ(Drain(), Keys{});
  }
  // Moving within the pushed half, or resting a little off centre, presses nothing more.
  pad.SetAxis(1, 30000);
  EXPECT_EQ(Drain(), Keys{KC_DOWNARROW});
  pad.SetAxis(1, 12000);
  pad.SetAxis(1, 31000);
  EXPECT_EQ(Drain(), Keys{});
  pad.SetAxis(1, 0);
  pad.SetAxis(1, 10000);
  EXPECT_EQ(Drain(), Keys{});
}

TEST_F(PadNavigationTest, AnEmptyActionSlotPressesNothing) {
  vpad::Pad& pad = Attach("Nav Pad");
  UI_MessageBox("Box", "Text");  // only a centre action: Escape
  EXPECT_EQ(Tap(pad, vpad::kWest), Keys{KC_ESCAPE});
  EXPECT_EQ(Tap(pad, vpad::kLeftShoulder), Keys{});
  EXPECT_EQ(Tap(pad, vpad::kRightShoulder), Keys{});
  EXPECT_EQ(Tap(pad, vpad::kNorth), Keys{});
}

int TakeNothing(SDL_Event*, void*) {
  return 0;
}

TEST_F(PadNavigationTest, SilentInCapturesAndOnlyEnterOrEscapeInAText) {
  vpad::Pad& pad = Attach("Nav Pad");
  WindowWithActions();
  struct Case {
    const char* what;
    UiInputMode mode;
    bool filter;
    bool quiet_window;
    Keys south, east, west, up;
  };
  const Case cases[] = {
      {"normal", UI_INPUT_NORMAL, false, false, {KC_ENTER}, {KC_ESCAPE}, {KC_F2}, {KC_UPARROW}},
      {"key capture", UI_INPUT_RAW, false, false, {}, {}, {}, {}},
      {"pad capture", UI_INPUT_NORMAL, true, false, {}, {}, {}, {}},
      {"mouse capture", UI_INPUT_NORMAL, false, true, {}, {}, {}, {}},
      {"text", UI_INPUT_TEXT, false, false, {KC_ENTER}, {KC_ESCAPE}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiWindow* quiet = c.quiet_window ? UI_NewWindow("Quiet") : nullptr;
    if (quiet != nullptr) {
      UI_PadQuietWhileOpen(quiet);
    }
    UI_SetInputMode(c.mode);
    UI_SetEventFilter(c.filter ? TakeNothing : nullptr, nullptr);
    EXPECT_EQ(Tap(pad, vpad::kSouth), c.south);
    EXPECT_EQ(Tap(pad, vpad::kEast), c.east);
    EXPECT_EQ(Tap(pad, vpad::kWest), c.west);
    EXPECT_EQ(TapHat(pad, SDL_HAT_UP), c.up);
    UI_SetEventFilter(nullptr, nullptr);
    UI_SetInputMode(UI_INPUT_NORMAL);
    if (quiet != nullptr) {
      UI_WindowClose(quiet);
      // Closed, it keeps the pad quiet no longer.
      EXPECT_EQ(Tap(pad, vpad::kSouth), Keys{KC_ENTER});
    }
  }
}

TEST_F(PadNavigationTest, AHeldDirectionRepeatsUntilLetGo) {
  vpad::Pad& pad = Attach("Nav Pad");
  UI_NewWindow("Pad");
  pad.SetHat(SDL_HAT_DOWN);
  EXPECT_EQ(Drain(), Keys{KC_DOWNARROW});
  // Nothing else happens: the wait ends only because the held direction repeats.
  for (int i = 0; i < 3; ++i) {
    UI_WaitForEvents(0);
    EXPECT_EQ(Drain(), Keys{KC_DOWNARROW}) << "repeat " << i;
  }
  pad.SetHat(SDL_HAT_CENTERED);
  Drain();
  // Let go, a wait with a limit runs out with no key.
  UI_WaitForEvents(600);
  EXPECT_EQ(Drain(), Keys{});
}

struct CaptureProbe {
  int presses = 0;
};

int CountPresses(SDL_Event* event, void* user_data) {
  if (event->type == SDL_JOYBUTTONDOWN) {
    ++static_cast<CaptureProbe*>(user_data)->presses;
    return 1;
  }
  return 0;
}

int OpenCapture(UiWindow*, int key, void* user_data) {
  if (key != KC_ENTER) {
    return 0;
  }
  UI_SetEventFilter(CountPresses, user_data);
  return 1;
}

TEST_F(PadNavigationTest, ThePressThatOpensACaptureIsNotCaptured) {
  vpad::Pad& pad = Attach("Nav Pad");
  UiWindow* window = UI_NewWindow("Pad");
  CaptureProbe probe;
  UI_WindowKeyHook(window, OpenCapture, &probe);
  pad.SetButton(vpad::kSouth, true);
  UI_RunLoopOnce();
  EXPECT_EQ(probe.presses, 0);
  pad.SetButton(vpad::kSouth, false);
  UI_RunLoopOnce();
  // The next press is the capture's, and the pad presses no key meanwhile.
  pad.SetButton(vpad::kSouth, true);
  EXPECT_EQ(Drain(), Keys{});
  EXPECT_EQ(probe.presses, 1);
}

TEST_F(PadNavigationTest, APadWithoutMappingDrivesNothing) {
  vpad::Pad& raw = Attach("Raw Pad", vpad::Mapping::kNone);
  ASSERT_FALSE(raw.Mapped());
  EXPECT_FALSE(UI_PadNavConnected());
  UI_NewWindow("Pad");
  EXPECT_EQ(Tap(raw, vpad::kSouth), Keys{});
  EXPECT_EQ(TapHat(raw, SDL_HAT_UP), Keys{});
}

TEST_F(PadNavigationTest, TheFirstMappedPadDrivesAndTheNextTakesOverWhenItGoes) {
  vpad::Pad& raw = Attach("Raw Pad", vpad::Mapping::kNone);
  vpad::Pad& first = Attach("First Pad");
  vpad::Pad& second = Attach("Second Pad");
  UI_NewWindow("Pad");
  EXPECT_EQ(Tap(first, vpad::kSouth), Keys{KC_ENTER});
  EXPECT_EQ(Tap(second, vpad::kSouth), Keys{});
  first.Detach();
  Drain();
  EXPECT_TRUE(UI_PadNavConnected());
  EXPECT_EQ(Tap(second, vpad::kEast), Keys{KC_ESCAPE});
  second.Detach();
  Drain();
  EXPECT_FALSE(UI_PadNavConnected());
  EXPECT_EQ(Tap(raw, vpad::kSouth), Keys{});
  // Plugged in while the window is open, a mapped pad drives at once.
  vpad::Pad& late = Attach("Late Pad");
  EXPECT_TRUE(UI_PadNavConnected());
  EXPECT_EQ(Tap(late, vpad::kSouth), Keys{KC_ENTER});
}

TEST_F(PadNavigationTest, StoppingLetsThePadGoAndTheSubsystemWithIt) {
  vpad::Pad& pad = Attach("Nav Pad");
  UI_NewWindow("Pad");
  UI_StopPadNavigation();
  EXPECT_EQ(Tap(pad, vpad::kSouth), Keys{});
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

}  // namespace
