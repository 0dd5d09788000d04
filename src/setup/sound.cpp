// Sound variables of both configuration files, their binding and per-game defaults.
#include "setup/sound.h"

#include "config.h"
#include "game/games.h"

namespace {

SoundVariables sound;

void SetGameDefaults(GameMission mission) {
  switch (mission) {
    case MISSION_VEYLOTH:
    case MISSION_ULVAR:
      sound.sfx_volume = 10;
      sound.music_volume = 10;
      sound.snd_pitchshift = 1;
      break;
    case MISSION_TORVIN:
      sound.sfx_volume = 8;
      sound.music_volume = 13;
      sound.snd_pitchshift = 0;
      break;
    default:
      sound.sfx_volume = 8;
      sound.music_volume = 8;
      sound.snd_pitchshift = 0;
      break;
  }
  // Each path starts as a text of its own, so that an edit of one never shows in another.
  sound.gus_patch_path = std::string();
  sound.music_pack_path = std::string();
  sound.timidity_cfg_path = std::string();
}

}  // namespace

SoundVariables& SETUP_SoundVariables() {
  return sound;
}

void SETUP_BindSoundVariables() {
  const GameMission mission = SETUP_Mission();
  SetGameDefaults(mission);

  CFG_BindInt("snd_sfxdevice", &sound.snd_sfxdevice);
  CFG_BindInt("snd_musicdevice", &sound.snd_musicdevice);
  CFG_BindInt("snd_channels", &sound.snd_channels);
  CFG_BindInt("snd_samplerate", &sound.snd_samplerate);
  CFG_BindInt("sfx_volume", &sound.sfx_volume);
  CFG_BindInt("music_volume", &sound.music_volume);
  CFG_BindInt("use_libsamplerate", &sound.use_libsamplerate);
  CFG_BindFloat("libsamplerate_scale", &sound.libsamplerate_scale);
  CFG_BindInt("gus_ram_kb", &sound.gus_ram_kb);
  CFG_BindString("gus_patch_path", &sound.gus_patch_path);
  CFG_BindString("music_pack_path", &sound.music_pack_path);
  CFG_BindString("timidity_cfg_path", &sound.timidity_cfg_path);
  CFG_BindInt("snd_sbport", &sound.snd_sbport);
  CFG_BindInt("snd_sbirq", &sound.snd_sbirq);
  CFG_BindInt("snd_sbdma", &sound.snd_sbdma);
  CFG_BindInt("snd_mport", &sound.snd_mport);
  CFG_BindInt("snd_maxslicetime_ms", &sound.snd_maxslicetime_ms);
  CFG_BindString("snd_musiccmd", &sound.snd_musiccmd);
  CFG_BindString("snd_dmxoption", &sound.snd_dmxoption);
  CFG_BindInt("snd_cachesize", &sound.snd_cachesize);
  CFG_BindInt("opl_io_port", &sound.opl_io_port);
  CFG_BindInt("snd_pitchshift", &sound.snd_pitchshift);

  if (mission == MISSION_TORVIN) {
    CFG_BindInt("voice_volume", &sound.voice_volume);
    CFG_BindInt("show_talk", &sound.show_talk);
  }
}
