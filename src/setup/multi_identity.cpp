// Multiplayer identity: player name, chat macros, chat keys and the random-name generator.
#include "setup/multi_identity.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "config.h"
#include "controls.h"
#include "game/games.h"
#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/draw.h"
#include "ui/input_box.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

constexpr int kPlayerNameWidth = 25;
constexpr int kChatMacroWidth = 40;

// Indexed by macro number, so the first entry is the text for chatmacro0, which the window shows
// last as #10.
constexpr std::string_view kDefaultChatMacros[kChatMacroCount] = {
    "Not now.",
    "Ready to roll!",
    "All good here.",
    "Running low on health!",
    "Over here, quick!",
    "That one was lucky.",
    "Rematch after this.",
    "Follow me.",
    "Leave this one to me.",
    "Sure thing.",
};

// Default message keys per player (key codes of lower-case letters).
constexpr int kMurkPlayerKeys[] = {'g', 'i', 'b', 'r'};
constexpr int kVeylothPlayerKeys[] = {'g', 'y', 'r', 'b'};
// The array's length sets how many chat keys are bound: eight here, four for the other two games.
constexpr int kUlvarPlayerKeys[] = {'b', 'r', 'y', 'g', 'j', 'w', 'h', 'p'};

template <std::size_t N>
void BindChatKeys(const int (&defaults)[N]) {
  CTL_BindChatKeys(static_cast<int>(N));
  for (std::size_t i = 0; i < N; ++i) {
    CTL_Controls().key_multi_msgplayer[i] = defaults[i];
  }
}

}  // namespace

// The player's name and chat macros.
struct IdentityState {
  MultiIdentity identity;
};

IdentityState& State() {
  return STATE_Module<IdentityState, ResetOrder::kSetup>();
}

MultiIdentity& MULTI_Identity() {
  return State().identity;
}

// Built on the first call and kept for the run; the views point at string literals, so they stay
// valid. MULTI_RandomName takes a remainder by the size, so the list must not be empty.
const std::vector<std::string_view>& MULTI_NameAdjectives() {
  static const std::vector<std::string_view> adjectives = {
      "Grumpy",        "Ecstatic",  "Surly",     "Prepared",  "Crafty",     "Alert",
      "Sluggish",      "Testy",     "Reluctant", "Languid",   "Passive",    "Pacifist",
      "Aggressive",    "Hostile",   "Bubbly",    "Giggly",    "Laughing",   "Crying",
      "Frowning",      "Torpid",    "Lethargic", "Manic",     "Patient",    "Protective",
      "Philosophical", "Enquiring", "Debating",  "Furious",   "Laid-Back",  "Easy-Going",
      "Cromulent",     "Excitable", "Tired",     "Exhausted", "Ruminating", "Redundant",
      "Quincey",       "Murkish",   "Ulvie",     "Veylie",    "Torvo",
  };
  return adjectives;
}

const std::vector<std::string_view>& MULTI_NameNouns() {
  static const std::vector<std::string_view> nouns = {
      "Quincer",
      // Murk
      "Gloamling",
      "Rustgnasher",
      "Mirewhelp",
      "Cindergrub",
      "Sootwretch",
      "Bilehulk",
      "Slagmite",
      "Murkspawn",
      "Hollowgorger",
      "Ashbleater",
      // Veyloth and Ulvar
      "Thornwisp",
      "Veilgnat",
      "Quillcrone",
      "Emberwight",
      "Gravemoth",
      "Tallowbeast",
      "Runegrub",
      "Lanternjaw",
      "Fenwhisker",
      // Torvin
      "Scraptoad",
      "Vatcrawler",
      "Cogwidow",
      "Hexbolter",
      "Rivetgnawer",
  };
  return nouns;
}

// The caller must keep n within 0 to 9, as it indexes the table directly.
std::string_view MULTI_DefaultChatMacro(int n) {
  return kDefaultChatMacros[n];
}

// Each call seeds the generator from the clock in whole seconds, so two calls within the same
// second give the same name, and the program's rand sequence restarts.
std::string MULTI_RandomName() {
  const auto& adjectives = MULTI_NameAdjectives();
  const auto& nouns = MULTI_NameNouns();
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // The remainder keeps the index in range: with 41 adjectives it runs from 0 to 40.
  const std::string_view adjective = adjectives[std::rand() % adjectives.size()];
  const std::string_view noun = nouns[std::rand() % nouns.size()];
  std::string name;
  name.reserve(adjective.size() + 1 + noun.size());
  name.append(adjective).append(" ").append(noun);
  return name;
}

void MULTI_BindVariables() {
  CFG_BindString("player_name", &State().identity.player_name);
  for (int i = 0; i < kChatMacroCount; ++i) {
    const std::string name = "chatmacro" + std::to_string(i);
    CFG_BindString(name.c_str(), &State().identity.chat_macros[i]);
  }

  switch (SETUP_Mission()) {
    case MISSION_MURK:
      BindChatKeys(kMurkPlayerKeys);
      break;
    case MISSION_VEYLOTH:
      BindChatKeys(kVeylothPlayerKeys);
      break;
    case MISSION_ULVAR:
      BindChatKeys(kUlvarPlayerKeys);
      break;
    default:
      break;
  }
}

void MULTI_SetDefaults() {
  for (int i = 0; i < kChatMacroCount; ++i) {
    if (!State().identity.chat_macros[i]) {
      State().identity.chat_macros[i] = std::string(kDefaultChatMacros[i]);
    }
  }
  if (!State().identity.player_name) {
    State().identity.player_name = MULTI_RandomName();
  }
}

void MULTI_ConfigIdentity() {
  UiWindow* window = UI_NewWindow("Multiplayer Configuration");
  UI_WindowSetHelp(window, std::string(CFG_HelpBase()) + "setup-multi-config");

  UI_TableAdd(window, UI_NewStrut(0, 1));
  UI_TableAdd(window,
              UI_RowNew(UI_NewLabel("Player name:  "),
                        UI_NewInputBox(&State().identity.player_name, kPlayerNameWidth), nullptr));
  UI_TableAdd(window, UI_NewStrut(0, 1));
  UI_TableAdd(window, UI_NewSeparator("Chat macros"));

  UiTable* macros = UI_TableNew(2);
  for (int n = 1; n <= kChatMacroCount; ++n) {
    char text[16];  // room for any int, as the format's checker counts
    std::snprintf(text, sizeof text, "#%i ", n);
    UiLabel* label = UI_NewLabel(text);
    UI_SetLabelFgColor(label, UI_COLOUR_BRIGHT_CYAN);
    // The keys of the game's chat run 1 to 9 and then 0, so row #10 edits macro 0.
    UI_TableAddAll(
        macros, label,
        UI_NewInputBox(&State().identity.chat_macros[n % kChatMacroCount], kChatMacroWidth),
        nullptr);
  }
  UI_TableAdd(window, macros);
}
