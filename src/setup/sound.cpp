// Sound variables of both configuration files, their binding and per-game defaults, and the
// "Sound configuration" window.
#include "setup/sound.h"

#include <string>

#include "config.h"
#include "game/games.h"
#include "game/launch.h"
#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/dropdown.h"
#include "ui/file_select.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

// Keeps the sound settings in one module-wide record that the configuration binding and the sound
// window both point into. Binding first sets the defaults of the chosen game and then registers
// each variable's address; the window's widgets edit those same variables in place. The OPL chip
// type is the exception: it is a helper value worked out from snd_dmxoption when the window is
// built, and a change of the dropdown writes the option text anew.
struct SoundPage {
  int32_t opl_chip_type = SETUP_OPL_CHIP_OPL3;
};

// Device codes shared with the game.
constexpr int32_t kDeviceDisabled = 0;
constexpr int32_t kSfxPcSpeaker = 1;
// Equal to kMusicOpl, but the two codes are stored in different variables. SoundVariables starts
// both devices at 3, which selects digital effects and OPL music.
constexpr int32_t kSfxDigital = 3;
constexpr int32_t kMusicOpl = 3;
constexpr int32_t kMusicGus = 5;
constexpr int32_t kMusicNative = 8;

// Used both to recognise the chip type and to write it, so reading and writing cannot drift apart.
constexpr char kOpl3Option[] = "-opl3";
constexpr int kIndent = 4;
constexpr int kPathWidth = 34;
constexpr int kColumnWidth = 40;
constexpr int kMusicPacksKey = 'm';

// The sound variables and what the window keeps of its own.
struct SoundState {
  SoundVariables sound;
  SoundPage page;
};

// Bound variables and open widgets hold addresses inside this state, so its fields have to stay in
// place while those are in use.
SoundState& State() {
  return STATE_Module<SoundState, ResetOrder::kSetup>();
}

// Touches just the two volumes, the pitch shift and the three paths; the remaining variables keep
// what they held. The missions without a case of their own share the default branch, with both
// volumes at 8 and pitch shifting off.
void SetGameDefaults(GameMission mission) {
  switch (mission) {
    case MISSION_VEYLOTH:
    case MISSION_ULVAR:
      State().sound.sfx_volume = 10;
      State().sound.music_volume = 10;
      State().sound.snd_pitchshift = 1;
      break;
    case MISSION_TORVIN:
      State().sound.sfx_volume = 8;
      State().sound.music_volume = 13;
      State().sound.snd_pitchshift = 0;
      break;
    default:
      State().sound.sfx_volume = 8;
      State().sound.music_volume = 8;
      State().sound.snd_pitchshift = 0;
      break;
  }
  // Each path starts as a text of its own, so that an edit of one never shows in another.
  State().sound.gus_patch_path = std::string();
  State().sound.music_pack_path = std::string();
  State().sound.timidity_cfg_path = std::string();
}

UiWidget* Indent() {
  return UI_NewStrut(kIndent, 0);
}

// A checkbox under a device's radio button, shown while that device is chosen.
UiWidget* DeviceSwitch(int32_t* device, int32_t value, const char* label, int32_t* variable) {
  // The condition compares the device variable with the value, so the row follows the radio
  // buttons bound to the same variable without a handler of its own.
  return UI_NewConditional(device, value,
                           UI_RowNew(Indent(), UI_NewCheckBox(label, variable), nullptr));
}

// A labelled path under a device's radio button, shown while that device is chosen.
UiWidget* DevicePath(int32_t value,
                     const char* label,
                     std::optional<std::string>* variable,
                     const char* prompt,
                     std::vector<std::string> extensions) {
  // Two columns and four cells make two rows: the label on the first, the file selector below it,
  // both moved in by the strut in the left column.
  UiTable* rows = UI_TableNewWith(
      2, Indent(), UI_NewLabel(label), Indent(),
      UI_NewFileSelector(variable, kPathWidth, prompt, std::move(extensions)), nullptr);
  // The condition is tied to the music device, so unlike DeviceSwitch this helper cannot serve a
  // sound-effects device.
  return UI_NewConditional(&State().sound.snd_musicdevice, value, rows);
}

// Searches for the option anywhere in the text, so "-opl3" followed by other options still counts
// as OPL3. An unset option, or a text without it, counts as OPL2.
int32_t ChipTypeOf(const std::optional<std::string>& option) {
  return option && option->find(kOpl3Option) != std::string::npos ? SETUP_OPL_CHIP_OPL3
                                                                  : SETUP_OPL_CHIP_OPL2;
}

// The game reads the chip type from this option text; other options it held are dropped.
void ChipTypeChanged(UiWidget*, void*) {
  // The dropdown has already stored the new index in opl_chip_type when this runs. For OPL2 the
  // text written does not contain "-opl3", so ChipTypeOf reads the same choice back.
  State().sound.snd_dmxoption =
      std::string(State().page.opl_chip_type == SETUP_OPL_CHIP_OPL3 ? kOpl3Option : "");
}

UiWidget* ChipTypeRow() {
  // Worked out anew at each build, because the option text may have changed since the window was
  // last open. It must precede the dropdown, which shows the value found in this variable.
  State().page.opl_chip_type = ChipTypeOf(State().sound.snd_dmxoption);
  // The position in the list is the stored value, so "OPL2" has to stay first (0) and "OPL3"
  // second (1).
  UiDropdownList* chips = UI_NewDropdownList(&State().page.opl_chip_type, {"OPL2", "OPL3"});
  UI_Connect(chips, "changed", ChipTypeChanged, nullptr);
  return UI_NewConditional(&State().sound.snd_musicdevice, kMusicOpl,
                           UI_RowNew(Indent(), UI_NewLabel("Chip type: "), chips, nullptr));
}

void OpenMusicPacks(UiWidget*, void*) {
  // Read when the action is pressed, not when the window is built, so a path set in between is
  // used. An unset path and an empty one end in the same error message.
  const std::string path = State().sound.music_pack_path.value_or(std::string());
  // An unset path names no directory; the desktop would open something else or nothing.
  if (path.empty() || !I_OpenWithShell(path.c_str())) {
    UI_MessageBox("Error", "Failed to open music pack directory.");
  }
}

}  // namespace

int32_t& SETUP_OplChipType() {
  return State().page.opl_chip_type;
}

// Returns the bound storage itself, not a copy: writing through the reference changes what the
// window and the configuration binding see.
SoundVariables& SETUP_SoundVariables() {
  return State().sound;
}

void SETUP_BindSoundVariables() {
  const GameMission mission = SETUP_Mission();
  // Comes before the binding, so every variable already holds the chosen game's value when its
  // address is registered. Calling it later would overwrite values stored through the bindings.
  SetGameDefaults(mission);

  CFG_BindInt("snd_sfxdevice", &State().sound.snd_sfxdevice);
  CFG_BindInt("snd_musicdevice", &State().sound.snd_musicdevice);
  CFG_BindInt("snd_channels", &State().sound.snd_channels);
  CFG_BindInt("snd_samplerate", &State().sound.snd_samplerate);
  CFG_BindInt("sfx_volume", &State().sound.sfx_volume);
  CFG_BindInt("music_volume", &State().sound.music_volume);
  CFG_BindInt("use_libsamplerate", &State().sound.use_libsamplerate);
  CFG_BindFloat("libsamplerate_scale", &State().sound.libsamplerate_scale);
  CFG_BindInt("gus_ram_kb", &State().sound.gus_ram_kb);
  CFG_BindString("gus_patch_path", &State().sound.gus_patch_path);
  CFG_BindString("music_pack_path", &State().sound.music_pack_path);
  CFG_BindString("timidity_cfg_path", &State().sound.timidity_cfg_path);
  CFG_BindInt("snd_sbport", &State().sound.snd_sbport);
  CFG_BindInt("snd_sbirq", &State().sound.snd_sbirq);
  CFG_BindInt("snd_sbdma", &State().sound.snd_sbdma);
  CFG_BindInt("snd_mport", &State().sound.snd_mport);
  CFG_BindInt("snd_maxslicetime_ms", &State().sound.snd_maxslicetime_ms);
  CFG_BindString("snd_musiccmd", &State().sound.snd_musiccmd);
  CFG_BindString("snd_dmxoption", &State().sound.snd_dmxoption);
  CFG_BindInt("snd_cachesize", &State().sound.snd_cachesize);
  CFG_BindInt("opl_io_port", &State().sound.opl_io_port);
  CFG_BindInt("snd_pitchshift", &State().sound.snd_pitchshift);

  // For the other games these two names are not bound here, and the fields keep their initial
  // values of 15 and 0.
  if (mission == MISSION_TORVIN) {
    CFG_BindInt("voice_volume", &State().sound.voice_volume);
    CFG_BindInt("show_talk", &State().sound.show_talk);
  }
}

void SETUP_ConfigSound() {
  const GameMission mission = SETUP_Mission();
  // These flags shape the page: PC speaker effects are offered for Murk, the switch for text with
  // voices for Torvin, and pitch shifting for every game except Torvin.
  const bool murk = mission == MISSION_MURK;
  const bool torvin = mission == MISSION_TORVIN;

  UiWindow* window = UI_NewWindow("Sound configuration");
  UI_WindowSetHelp(window, std::string(CFG_HelpBase()) + "setup-sound");
  UI_TableColumnWidths(window, kColumnWidth);
  UI_WindowPlace(window, UI_ALIGN_CENTRE, UI_ALIGN_START, 40, 3);

  UiWindowAction* music_packs = UI_NewAction(kMusicPacksKey, "Music Packs");
  UI_Connect(music_packs, "pressed", OpenMusicPacks, nullptr);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, music_packs);

  // All radio buttons of a group share one variable and differ in their value, which makes them
  // exclude one another; the conditional rows watch the same variable.
  int32_t* sfx = &State().sound.snd_sfxdevice;
  int32_t* music = &State().sound.snd_musicdevice;
  // Each conditional row directly follows the radio button it belongs to, so it appears beneath
  // its device. The closing nullptr ends the argument list and has to stay last.
  UI_TableAddAll(
      window, UI_NewSeparator("Sound effects"), UI_NewRadioButton("Disabled", sfx, kDeviceDisabled),
      UI_If(murk, UI_NewRadioButton("PC speaker effects", sfx, kSfxPcSpeaker)),
      UI_NewRadioButton("Digital sound effects", sfx, kSfxDigital),
      UI_If(!torvin,
            DeviceSwitch(sfx, kSfxDigital, "Pitch-shifted sounds", &State().sound.snd_pitchshift)),
      UI_If(torvin,
            DeviceSwitch(sfx, kSfxDigital, "Show text with voices", &State().sound.show_talk)),
      UI_NewSeparator("Music"), UI_NewRadioButton("Disabled", music, kDeviceDisabled),
      UI_NewRadioButton("OPL (Adlib/Soundblaster)", music, kMusicOpl), ChipTypeRow(),
      UI_NewRadioButton("GUS (emulated)", music, kMusicGus),
      DevicePath(kMusicGus, "Path to patch files: ", &State().sound.gus_patch_path,
                 "Select directory containing GUS patches", {UI_DIRECTORY}),
      UI_NewRadioButton("MIDI/MP3/OGG/FLAC", music, kMusicNative),
      DevicePath(kMusicNative, "Timidity configuration file: ", &State().sound.timidity_cfg_path,
                 "Select Timidity config file", {"cfg"}),
      nullptr);
}
