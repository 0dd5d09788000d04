// Sound variables of both configuration files, their binding and per-game defaults, and the
// sound window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Program-wide storage of the sound variables; per-game defaults are set while binding.
struct SoundVariables {
  int snd_sfxdevice = 3;
  int snd_musicdevice = 3;
  int snd_channels = 8;
  int snd_samplerate = 44100;
  int sfx_volume = 8;
  int music_volume = 8;
  int use_libsamplerate = 1;
  float libsamplerate_scale = 0.65f;
  int gus_ram_kb = 1024;
  std::optional<std::string> gus_patch_path;
  std::optional<std::string> music_pack_path;
  std::optional<std::string> timidity_cfg_path;
  int snd_sbport = 0;
  int snd_sbirq = 0;
  int snd_sbdma = 0;
  int snd_mport = 0;
  int snd_maxslicetime_ms = 28;
  std::optional<std::string> snd_musiccmd = std::string();
  std::optional<std::string> snd_dmxoption = std::string("-opl3");
  int snd_cachesize = 67108864;
  int opl_io_port = 0x388;
  int snd_pitchshift = 0;
  int voice_volume = 15;
  int show_talk = 0;
};

// The storage the sound variables are bound to (assign {} to restore the defaults).
SoundVariables& SETUP_SoundVariables();

// Binds the sound variables the chosen game uses and sets its volume and pitch-shift defaults.
void SETUP_BindSoundVariables();

// Chip-type dropdown values: the index stored in the chip type.
inline constexpr int32_t SETUP_OPL_CHIP_OPL2 = 0;
inline constexpr int32_t SETUP_OPL_CHIP_OPL3 = 1;

// The chip type the open sound window shows, worked out from snd_dmxoption when the window is
// built and written back into it on every change of the dropdown.
int32_t& SETUP_OplChipType();

// Opens the "Sound configuration" window.
void SETUP_ConfigSound();
