// Configuration store: both variable tables, binding, the file format and the directories.
#include "config.h"
#include "config_seam.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "args.h"
#include "keycodes.h"
#include "misc.h"
#include "platform/file_address.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/system_error.h"
#include "state_reset.h"
#include "system.h"

namespace {

struct VariableSpec {
  const char* name;
  ConfigVarType type;
};

constexpr ConfigVarType I = CVT_INT;
constexpr ConfigVarType H = CVT_INT_HEX;
constexpr ConfigVarType S = CVT_STRING;
constexpr ConfigVarType F = CVT_FLOAT;
constexpr ConfigVarType K = CVT_KEY;

// The order of each table is the order of the lines in the written file; the game reads the
// same files, so names, types and order are fixed.
constexpr VariableSpec kMainTable[] = {
    {"mouse_sensitivity", I},
    {"mouse_sensitivity_x2", I},
    {"mouse_sensitivity_y", I},
    {"sfx_volume", I},
    {"music_volume", I},
    {"show_talk", I},
    {"voice_volume", I},
    {"show_messages", I},
    {"key_right", K},
    {"key_left", K},
    {"key_up", K},
    {"key_down", K},
    {"key_alt_up", K},
    {"key_alt_down", K},
    {"key_strafeleft", K},
    {"key_alt_strafeleft", K},
    {"key_straferight", K},
    {"key_alt_straferight", K},
    {"key_useHealth", K},
    {"key_jump", K},
    {"key_flyup", K},
    {"key_flydown", K},
    {"key_flycenter", K},
    {"key_lookup", K},
    {"key_lookdown", K},
    {"key_lookcenter", K},
    {"key_invquery", K},
    {"key_mission", K},
    {"key_invPop", K},
    {"key_invKey", K},
    {"key_invHome", K},
    {"key_invEnd", K},
    {"key_invleft", K},
    {"key_invright", K},
    {"key_invLeft", K},
    {"key_invRight", K},
    {"key_useartifact", K},
    {"key_invUse", K},
    {"key_invDrop", K},
    {"key_lookUp", K},
    {"key_lookDown", K},
    {"key_fire", K},
    {"key_use", K},
    {"key_strafe", K},
    {"key_speed", K},
    {"use_mouse", I},
    {"mouseb_fire", I},
    {"mouseb_strafe", I},
    {"mouseb_forward", I},
    {"mouseb_jump", I},
    {"mouseb_mouselook", I},
    {"mouseb_reverse", I},
    {"use_joystick", I},
    {"joyb_fire", I},
    {"joyb_strafe", I},
    {"joyb_use", I},
    {"joyb_speed", I},
    {"joyb_jump", I},
    {"screenblocks", I},
    {"screensize", I},
    {"detaillevel", I},
    {"snd_channels", I},
    {"snd_musicdevice", I},
    {"snd_sfxdevice", I},
    {"snd_sbport", I},
    {"snd_sbirq", I},
    {"snd_sbdma", I},
    {"snd_mport", I},
    {"usegamma", I},
    {"savedir", S},
    {"messageson", I},
    {"back_flat", S},
    {"nickname", S},
    {"chatmacro0", S},
    {"chatmacro1", S},
    {"chatmacro2", S},
    {"chatmacro3", S},
    {"chatmacro4", S},
    {"chatmacro5", S},
    {"chatmacro6", S},
    {"chatmacro7", S},
    {"chatmacro8", S},
    {"chatmacro9", S},
    {"comport", I},
};

constexpr VariableSpec kExtraTable[] = {
    {"video_driver", S},
    {"window_position", S},
    {"fullscreen", I},
    {"video_display", I},
    {"aspect_ratio_correct", I},
    {"integer_scaling", I},
    {"vga_porch_flash", I},
    {"window_width", I},
    {"window_height", I},
    {"fullscreen_width", I},
    {"fullscreen_height", I},
    {"force_software_renderer", I},
    {"max_scaling_buffer_pixels", I},
    {"startup_delay", I},
    {"graphical_startup", I},
    {"show_enmurk", I},
    {"show_diskicon", I},
    {"png_screenshots", I},
    {"mouse_acceleration_y", F},
    {"mouse_threshold_y", I},
    {"snd_samplerate", I},
    {"snd_cachesize", I},
    {"snd_maxslicetime_ms", I},
    {"snd_pitchshift", I},
    {"snd_musiccmd", S},
    {"snd_dmxoption", S},
    {"opl_io_port", H},
    {"use_libsamplerate", I},
    {"libsamplerate_scale", F},
    {"autoload_path", S},
    {"music_pack_path", S},
    {"timidity_cfg_path", S},
    {"gus_patch_path", S},
    {"gus_ram_kb", I},
    {"vanilla_savegame_limit", I},
    {"vanilla_demo_limit", I},
    {"vanilla_keyboard_mapping", I},
    {"player_name", S},
    {"grabmouse", I},
    {"novert", I},
    {"mouse_acceleration", F},
    {"mouse_threshold", I},
    {"mouseb_strafeleft", I},
    {"mouseb_straferight", I},
    {"mouseb_use", I},
    {"mouseb_backward", I},
    {"mouseb_prevweapon", I},
    {"mouseb_nextweapon", I},
    {"mouseb_invleft", I},
    {"mouseb_invright", I},
    {"dclick_use", I},
    {"joystick_guid", S},
    {"joystick_index", I},
    {"joystick_x_axis", I},
    {"joystick_x_invert", I},
    {"joystick_y_axis", I},
    {"joystick_y_invert", I},
    {"joystick_strafe_axis", I},
    {"joystick_strafe_invert", I},
    {"joystick_look_axis", I},
    {"joystick_look_invert", I},
    {"joystick_physical_button0", I},
    {"joystick_physical_button1", I},
    {"joystick_physical_button2", I},
    {"joystick_physical_button3", I},
    {"joystick_physical_button4", I},
    {"joystick_physical_button5", I},
    {"joystick_physical_button6", I},
    {"joystick_physical_button7", I},
    {"joystick_physical_button8", I},
    {"joystick_physical_button9", I},
    {"joystick_physical_button10", I},
    {"joyb_strafeleft", I},
    {"joyb_straferight", I},
    {"joyb_menu_activate", I},
    {"joyb_toggle_automap", I},
    {"joyb_prevweapon", I},
    {"joyb_nextweapon", I},
    {"key_pause", K},
    {"key_menu_activate", K},
    {"key_menu_up", K},
    {"key_menu_down", K},
    {"key_menu_left", K},
    {"key_menu_right", K},
    {"key_menu_back", K},
    {"key_menu_forward", K},
    {"key_menu_confirm", K},
    {"key_menu_abort", K},
    {"key_menu_help", K},
    {"key_menu_save", K},
    {"key_menu_load", K},
    {"key_menu_volume", K},
    {"key_menu_detail", K},
    {"key_menu_qsave", K},
    {"key_menu_endgame", K},
    {"key_menu_messages", K},
    {"key_menu_qload", K},
    {"key_menu_quit", K},
    {"key_menu_gamma", K},
    {"key_spy", K},
    {"key_menu_nextlevel", K},
    {"key_menu_reloadlevel", K},
    {"key_menu_incscreen", K},
    {"key_menu_decscreen", K},
    {"key_menu_screenshot", K},
    {"key_menu_cleanscreenshot", K},
    {"key_menu_del", K},
    {"key_map_toggle", K},
    {"key_map_north", K},
    {"key_map_south", K},
    {"key_map_east", K},
    {"key_map_west", K},
    {"key_map_zoomin", K},
    {"key_map_zoomout", K},
    {"key_map_maxzoom", K},
    {"key_map_follow", K},
    {"key_map_grid", K},
    {"key_map_mark", K},
    {"key_map_clearmark", K},
    {"key_map_overlay", K},
    {"key_map_rotate", K},
    {"key_weapon1", K},
    {"key_weapon2", K},
    {"key_weapon3", K},
    {"key_weapon4", K},
    {"key_weapon5", K},
    {"key_weapon6", K},
    {"key_weapon7", K},
    {"key_weapon8", K},
    {"key_prevweapon", K},
    {"key_nextweapon", K},
    {"key_arti_quartz", K},
    {"key_arti_urn", K},
    {"key_arti_bomb", K},
    {"key_arti_tome", K},
    {"key_arti_ring", K},
    {"key_arti_chaosdevice", K},
    {"key_arti_shadowsphere", K},
    {"key_arti_wings", K},
    {"key_arti_torch", K},
    {"key_arti_all", K},
    {"key_arti_health", K},
    {"key_arti_poisonbag", K},
    {"key_arti_blastradius", K},
    {"key_arti_teleport", K},
    {"key_arti_teleportother", K},
    {"key_arti_egg", K},
    {"key_arti_invulnerability", K},
    {"key_message_refresh", K},
    {"key_demo_quit", K},
    {"key_multi_msg", K},
    {"key_multi_msgplayer1", K},
    {"key_multi_msgplayer2", K},
    {"key_multi_msgplayer3", K},
    {"key_multi_msgplayer4", K},
    {"key_multi_msgplayer5", K},
    {"key_multi_msgplayer6", K},
    {"key_multi_msgplayer7", K},
    {"key_multi_msgplayer8", K},
    {"key_reverse", K},
    {"key_toggleautorun", K},
    {"key_togglenovert", K},
    {"mouse_y_invert", K},
    {"quince_automapoverlay", I},
    {"quince_automaprotate", I},
    {"quince_automapstats", I},
    {"quince_bobfactor", I},
    {"quince_brightmaps", I},
    {"quince_centerweapon", I},
    {"quince_coloredblood", I},
    {"quince_coloredhud", I},
    {"quince_crosshair", I},
    {"quince_crosshairhealth", I},
    {"quince_crosshairtarget", I},
    {"quince_crosshairtype", I},
    {"quince_demobar", I},
    {"quince_demotimer", I},
    {"quince_demotimerdir", I},
    {"quince_extautomap", I},
    {"quince_extsaveg", I},
    {"quince_flipcorpses", I},
    {"quince_freeaim", I},
    {"quince_freelook", I},
    {"quince_hires", I},
    {"quince_jump", I},
    {"quince_leveltime", I},
    {"quince_mouselook", I},
    {"quince_neghealth", I},
    {"quince_overunder", I},
    {"quince_pitch", I},
    {"quince_playercoords", I},
    {"quince_recoil", I},
    {"quince_secretmessage", I},
    {"quince_smoothlight", I},
    {"quince_smoothscaling", I},
    {"quince_soundfix", I},
    {"quince_soundfull", I},
    {"quince_soundmono", I},
    {"quince_translucency", I},
    {"quince_uncapped", I},
    {"quince_vsync", I},
    {"quince_weaponsquat", I},
    {"quince_widescreen", I},
};

static_assert(std::size(kMainTable) == CFG_MAIN_COUNT);
static_assert(std::size(kExtraTable) == CFG_EXTRA_COUNT);

// Values start in this column (counted from 0) for names of up to 29 characters.
constexpr std::size_t kValueColumn = 30;

// Where music packs are explained, below the help base (a page like the windows' pages).
constexpr const char* kMusicPackHelpPage = "music-packs";

constexpr const char* kMusicPackReadme =
    "Extract music packs into this directory in .flac or .ogg format;\n"
    "they will be automatically loaded based on filename to replace the\n"
    "in-game music with high quality versions.\n\n"
    "For more information check here:\n\n";

// SDL's preference directory for the music packs: the same for every game of the family.
constexpr const char* kPreferenceApp = "quince-murk";

template <std::size_t N>
ConfigFile MakeFile(const VariableSpec (&specs)[N]) {
  ConfigFile file;
  file.table.reserve(N);
  for (const VariableSpec& spec : specs) {
    file.table.push_back(ConfigVariable{spec.name, std::monostate{}, spec.type});
  }
  file.count = N;
  return file;
}

struct ConfigState {
  ConfigFile main_file = MakeFile(kMainTable);
  ConfigFile extra_file = MakeFile(kExtraTable);
  std::string config_dir;
  std::string main_name;
  std::string extra_name;
  std::optional<std::string> autoload_path = std::string();
  // A file of many lines looks a name up per line: each table is indexed by name once. The
  // table's entries never move after start-up, and their names are string literals. (A table
  // with a name twice would be indexed again on every call; the first entry still wins.)
  std::unordered_map<const ConfigFile*, std::unordered_map<std::string_view, size_t>> indexes;
};

ConfigState& State() {
  return STATE_Module<ConfigState, ResetOrder::kCore>();
}

ConfigVariable* FindIn(ConfigFile& file, std::string_view name) {
  auto& index = State().indexes[&file];
  if (index.size() != file.table.size()) {
    index.clear();
    for (size_t i = 0; i < file.table.size(); ++i) {
      index.emplace(file.table[i].name, i);
    }
  }
  const auto found = index.find(name);
  return found != index.end() ? &file.table[found->second] : nullptr;
}

// The C library's printable test in the "C" locale, without depending on the current locale.
bool IsPrintable(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x20 && u < 0x7f;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Trailing control characters (a carriage return above all) go, blanks stay; then one pair of
// enclosing double quotes is removed. Nothing else is unescaped.
std::string CleanValue(std::string_view value) {
  while (!value.empty() && !IsPrintable(value.back())) {
    value.remove_suffix(1);
  }
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// Integers as the game reads them: "0x" starts hexadecimal, anything else is C's "%i" (sign,
// octal with a leading zero, "0X" hexadecimal). Out-of-range values wrap to 32 bits as the C
// conversion into an int does. None when the text does not start with a number.
std::optional<std::int32_t> ParseInteger(const std::string& text) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  if (text.starts_with("0x")) {
    start += 2;
    const unsigned long long value = std::strtoull(start, &end, 16);
    if (end == start) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }
  const long long value = std::strtoll(start, &end, 0);
  if (end == start) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<float> ParseFloat(const std::string& text) {
  const char* start = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  if (end == start) {
    return std::nullopt;
  }
  return static_cast<float>(value);
}

// Stores a cleaned value by the variable's type. A value that is not a number leaves a numeric
// variable as it was, so a damaged line keeps the default instead of inventing a value.
void StoreValue(ConfigVariable& variable, const std::string& value) {
  switch (variable.type) {
    case CVT_INT:
    case CVT_INT_HEX:
      if (std::optional<std::int32_t> number = ParseInteger(value)) {
        *std::get<std::int32_t*>(variable.location) = *number;
      }
      break;
    case CVT_STRING:
      *std::get<std::optional<std::string>*>(variable.location) = value;
      break;
    case CVT_FLOAT:
      if (std::optional<float> number = ParseFloat(value)) {
        *std::get<float*>(variable.location) = *number;
      }
      break;
    case CVT_KEY:
      if (std::optional<std::int32_t> scan_code = ParseInteger(value)) {
        variable.scan_code_read = *scan_code;
        variable.key_read = KC_FromPcScanCode(*scan_code);
        *std::get<std::int32_t*>(variable.location) = variable.key_read;
      }
      break;
  }
}

// One line: a name, blanks, and a value running to the end of the line. Lines without both
// are skipped; a line never reaches into the next one.
void ReadLine(ConfigFile& file, std::string_view line) {
  std::size_t pos = 0;
  while (pos < line.size() && IsBlank(line[pos])) {
    ++pos;
  }
  const std::size_t name_start = pos;
  while (pos < line.size() && !IsBlank(line[pos])) {
    ++pos;
  }
  const std::string_view name = line.substr(name_start, pos - name_start);
  while (pos < line.size() && IsBlank(line[pos])) {
    ++pos;
  }
  const std::string_view value = line.substr(pos);
  if (name.empty() || value.empty()) {
    return;
  }
  ConfigVariable* variable = FindIn(file, name);
  if (variable == nullptr || !variable->bound) {
    return;
  }
  StoreValue(*variable, CleanValue(value));
}

// A target that cannot be read without waiting (a FIFO, a device) counts as missing.
void ReadFile(ConfigFile& file) {
  std::FILE* stream = PLATFORM_OpenForReading(file.path, PlatformFileMode::Text);
  if (stream == nullptr) {
    return;
  }
  std::string content;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
    content.append(buffer, got);
  }
  std::fclose(stream);

  std::string_view rest = content;
  // A file saved by an editor that marks UTF-8 would otherwise hide its first name.
  rest.remove_prefix(M_Utf8MarkLength(rest));
  while (!rest.empty()) {
    const std::size_t newline = rest.find('\n');
    ReadLine(file, rest.substr(0, newline));
    if (newline == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(newline + 1);
  }
}

// The scan code a key variable is written as. A scan code read from the file is written again
// while the key is unchanged, so codes without a key code of their own survive a save.
std::int32_t ScanCodeToWrite(const ConfigVariable& variable, std::int32_t key) {
  if (key == KC_SHIFT) {
    return KC_ToPcScanCode(key);
  }
  if (variable.scan_code_read != 0 && key == variable.key_read) {
    return variable.scan_code_read;
  }
  return KC_ToPcScanCode(key);
}

std::string Format(const char* format, auto value) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, format, value);
  return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// A line break inside a text would end the line early and let the rest of the text pose as
// another variable; the format has no escape for it, so it is written as a blank. Built by
// appending: GCC 12 at -O3 takes a literal joined to a string for an overlapping copy.
std::string QuotedForWriting(const std::optional<std::string>& text) {
  std::string out = "\"";
  if (text) {
    for (const char* c = text->c_str(); *c != '\0'; ++c) {  // the game's text stops at a terminator
      out += *c == '\n' || *c == '\r' ? ' ' : *c;
    }
  }
  out += '"';
  return out;
}

std::string FormatValue(const ConfigVariable& variable) {
  switch (variable.type) {
    case CVT_INT:
      return Format("%i", *std::get<std::int32_t*>(variable.location));
    case CVT_INT_HEX:
      return Format("0x%x", static_cast<unsigned>(*std::get<std::int32_t*>(variable.location)));
    case CVT_STRING:
      return QuotedForWriting(*std::get<std::optional<std::string>*>(variable.location));
    case CVT_FLOAT:
      return Format("%f", static_cast<double>(*std::get<float*>(variable.location)));
    case CVT_KEY:
      return Format("%i", ScanCodeToWrite(variable, *std::get<std::int32_t*>(variable.location)));
  }
  return std::string();
}

std::string FormatFile(const ConfigFile& file) {
  std::string content;
  for (const ConfigVariable& variable : file.table) {
    if (!variable.bound) {
      continue;
    }
    std::string line = std::string(variable.name) + " ";
    if (line.size() < kValueColumn) {
      line.resize(kValueColumn, ' ');
    }
    content += line;
    content += FormatValue(variable);
    content += '\n';
  }
  return content;
}

// Text mode: the platform's own line ends. Never leaves a partly written file behind where the
// target allows a replacement; see PLATFORM_SaveFile for each kind of target.
void WriteFile(const ConfigFile& file, std::vector<CfgSaveFailure>& failures) {
  if (!PLATFORM_SaveFile(file.path, FormatFile(file), PlatformFileMode::Text)) {
    std::string reason = PLATFORM_LastErrorText();
    failures.push_back(CfgSaveFailure{file.path, std::move(reason)});
  }
}

bool WriteToStream(const ConfigFile& file, std::FILE* stream) {
  const std::string content = FormatFile(file);
  return std::fwrite(content.data(), 1, content.size(), stream) == content.size();
}

// The value following `option`, or none when the option (with a value) is absent.
std::optional<std::string> OptionValue(const char* option) {
  const int index = ARG_FindWithValues(option, 1);
  if (index == 0) {
    return std::nullopt;
  }
  return std::string(ARG_List()[static_cast<std::size_t>(index) + 1]);
}

template <typename Storage>
void Bind(const char* binder,
          const char* name,
          Storage* location,
          std::initializer_list<ConfigVarType> accepted) {
  ConfigVariable* variable = CFG_FindVariable(name);
  bool fits = false;
  for (ConfigVarType type : accepted) {
    fits = fits || variable->type == type;
  }
  // Storage of the wrong kind would be read and written as something it is not.
  if (!fits || location == nullptr) {
    I_Error("%s: no suitable storage for configuration variable '%s'", binder, name);
  }
  variable->location = location;
  variable->bound = true;
}

}  // namespace

ConfigVariable* CFG_FindVariable(const char* name) {
  ConfigState& state = State();
  if (ConfigVariable* variable = FindIn(state.main_file, name)) {
    return variable;
  }
  if (ConfigVariable* variable = FindIn(state.extra_file, name)) {
    return variable;
  }
  I_Error("Unknown configuration variable: '%s'", name);
}

void CFG_BindInt(const char* name, std::int32_t* location) {
  Bind("CFG_BindInt", name, location, {CVT_INT, CVT_INT_HEX, CVT_KEY});
}

void CFG_BindFloat(const char* name, float* location) {
  Bind("CFG_BindFloat", name, location, {CVT_FLOAT});
}

void CFG_BindString(const char* name, std::optional<std::string>* location) {
  Bind("CFG_BindString", name, location, {CVT_STRING});
}

int CFG_SetValue(const char* name, const char* text) {
  ConfigVariable* variable = CFG_FindVariable(name);
  if (!variable->bound) {
    return 0;
  }
  StoreValue(*variable, CleanValue(text));
  return 1;
}

std::optional<std::string> CFG_GetString(const char* name) {
  ConfigVariable* variable = CFG_FindVariable(name);
  if (!variable->bound || variable->type != CVT_STRING) {
    return std::nullopt;
  }
  return *std::get<std::optional<std::string>*>(variable->location);
}

const std::string& CFG_ConfigDir() {
  return State().config_dir;
}

void CFG_SetConfigDir() {
  State().config_dir.clear();
  M_CreateDirectory(State().config_dir);
}

void CFG_SetFileNames(const std::string& main_name, const std::string& extra_name) {
  State().main_name = main_name;
  State().extra_name = extra_name;
}

void CFG_Load() {
  ConfigState& state = State();
  CFG_BindString("autoload_path", &state.autoload_path);

  if (std::optional<std::string> path = OptionValue("-config")) {
    state.main_file.path = *path;
    std::printf("\tdefault file: %s\n", path->c_str());
  } else {
    state.main_file.path = state.config_dir + state.main_name;
  }
  std::printf("saving config in %s\n", state.main_file.path.c_str());

  if (std::optional<std::string> path = OptionValue("-extraconfig")) {
    state.extra_file.path = *path;
    std::printf("        extra configuration file: %s\n", path->c_str());
  } else {
    state.extra_file.path = state.config_dir + state.extra_name;
  }

  ReadFile(state.main_file);
  ReadFile(state.extra_file);
}

std::vector<CfgSaveFailure> CFG_Save() {
  // The extra file is written even when the main file failed: what can be kept is kept.
  std::vector<CfgSaveFailure> failures;
  WriteFile(State().main_file, failures);
  WriteFile(State().extra_file, failures);
  return failures;
}

bool CFG_SaveToStreams(std::FILE* main_stream, std::FILE* extra_stream) {
  const bool main_written = WriteToStream(State().main_file, main_stream);
  return WriteToStream(State().extra_file, extra_stream) && main_written;
}

std::vector<CfgSaveFailure> CFG_SaveAs(const std::string& main_path,
                                       const std::string& extra_path) {
  ConfigState& state = State();
  const std::string old_main = state.main_file.path;
  const std::string old_extra = state.extra_file.path;
  state.main_file.path = main_path;
  state.extra_file.path = extra_path;
  std::vector<CfgSaveFailure> failures = CFG_Save();
  state.main_file.path = old_main;
  state.extra_file.path = old_extra;
  return failures;
}

std::string CFG_SaveGameDir(const std::string& data_file_name) {
  const std::string& config_dir = State().config_dir;
  if (std::optional<std::string> dir = OptionValue("-savedir")) {
    if (!M_PathExists(*dir)) {
      M_CreateDirectory(*dir);
    }
    std::string result = *dir + PLATFORM_PATH_SEPARATOR;
    std::printf("Save directory changed to %s.\n", result.c_str());
    return result;
  }
  if (ARG_Present("-cdrom")) {
    return config_dir;
  }
  if (config_dir.empty()) {
    return std::string();
  }
  const std::string saves = config_dir + "savegames";
  M_CreateDirectory(saves);
  std::string result = saves + PLATFORM_PATH_SEPARATOR + data_file_name + PLATFORM_PATH_SEPARATOR;
  M_CreateDirectory(result);
  return result;
}

void CFG_PrepareMusicPackDir() {
  const std::optional<std::string> configured = CFG_GetString("music_pack_path");
  if (configured && !configured->empty()) {
    return;
  }
  const std::optional<std::string> preferences = I_PreferenceDirectory("", kPreferenceApp);
  if (!preferences) {
    return;
  }
  const std::string dir = *preferences + "music-packs";
  M_CreateDirectory(*preferences);
  M_CreateDirectory(dir);
  CFG_SetValue("music_pack_path", dir.c_str());

  const std::string readme =
      std::string(kMusicPackReadme) + "  <" + CFG_HelpPageAddress(kMusicPackHelpPage) + ">\n\n";
  M_SaveBuffer(dir + PLATFORM_PATH_SEPARATOR + "README.txt", readme.data(), readme.size());
}

std::string CFG_HelpBase() {
  if (*QUINCE_HELP_BASE != '\0') {
    return QUINCE_HELP_BASE;
  }
  // No base was built in: the pages in the help folder beside the program, wherever it was
  // unpacked, so that help works without a network.
  const std::optional<std::string> dir = PLATFORM_ExecutableDirectory();
  if (!dir) {
    return std::string();
  }
  return PLATFORM_FileAddress(*dir + PLATFORM_PATH_SEPARATOR + "help");
}

std::string CFG_HelpPageAddress(std::string_view page) {
  std::string address = CFG_HelpBase() + std::string(page);
  // The installed pages are files named after the page, which a browser shows as a page only
  // by their suffix; a help site serves them by name.
  if (address.starts_with("file:")) {
    address += ".html";
  }
  return address;
}

const ConfigFile& CFG_MainFile() {
  return State().main_file;
}

const ConfigFile& CFG_ExtraFile() {
  return State().extra_file;
}

void CFG_SetConfigDirForTests(const std::string& dir) {
  State().config_dir = dir;
}
