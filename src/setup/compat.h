// Compatibility switches and the extra-feature settings record, their binding, and the
// compatibility page.
#pragma once

// Compatibility switches of Veyloth, Ulvar and Torvin.
struct CompatVariables {
  int vanilla_savegame_limit = 0;
  int vanilla_demo_limit = 0;
};

// Extra-feature settings of Murk (a few are shared with Veyloth); edited in the game only.
struct ExtraFeatures {
  int quince_automapoverlay = 0;
  int quince_automaprotate = 0;
  int quince_automapstats = 0;
  int quince_bobfactor = 0;
  int quince_brightmaps = 0;
  int quince_centerweapon = 0;
  int quince_coloredblood = 0;
  int quince_coloredhud = 0;
  int quince_crosshair = 0;
  int quince_crosshairhealth = 0;
  int quince_crosshairtarget = 0;
  int quince_crosshairtype = 0;
  int quince_demobar = 0;
  int quince_demotimer = 0;
  int quince_demotimerdir = 0;
  int quince_extautomap = 1;
  int quince_extsaveg = 1;
  int quince_flipcorpses = 0;
  int quince_freeaim = 0;
  int quince_freelook = 0;
  int quince_hires = 1;
  int quince_jump = 0;
  int quince_leveltime = 0;
  int quince_mouselook = 0;
  int quince_neghealth = 0;
  int quince_overunder = 0;
  int quince_pitch = 0;
  int quince_playercoords = 0;
  int quince_recoil = 0;
  int quince_secretmessage = 0;
  int quince_smoothlight = 0;
  int quince_smoothscaling = 1;
  int quince_soundfix = 1;
  int quince_soundfull = 0;
  int quince_soundmono = 0;
  int quince_translucency = 0;
  int quince_uncapped = 0;
  int quince_vsync = 1;
  int quince_weaponsquat = 0;
  int quince_widescreen = 0;
};

// The storage the compatibility switches are bound to (assign {} to restore the defaults).
CompatVariables& SETUP_CompatVariables();

// The extra-feature record (assign {} to restore the defaults).
ExtraFeatures& SETUP_ExtraFeatures();

// Binds the compatibility switches or extra-feature settings the chosen game uses.
void SETUP_BindCompatVariables();

// The compatibility entry of the main menu: for Murk a message pointing to the game's own menu,
// otherwise the "Compatibility" window with the two switches.
void SETUP_CompatibilitySettings();
