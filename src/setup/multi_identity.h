// Multiplayer identity: player name, chat macros, chat keys and the random-name generator.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kChatMacroCount = 10;

// Program-wide storage of the identity variables; no text until a file or the defaults set one.
struct MultiIdentity {
  std::optional<std::string> player_name;
  std::array<std::optional<std::string>, kChatMacroCount> chat_macros;
};

// The storage the identity variables are bound to (assign {} to restore the empty state).
MultiIdentity& MULTI_Identity();

// Binds player_name and the chat macros, then the chat keys with their per-player defaults.
void MULTI_BindVariables();

// Gives each chat macro without text its default, then player_name a random name if it has none.
void MULTI_SetDefaults();

// A new random name: an adjective, one blank and a noun.
std::string MULTI_RandomName();

// The default text of chat macro n (0 to 9).
std::string_view MULTI_DefaultChatMacro(int n);

// Opens the "Multiplayer Configuration" window: the player name and the ten chat macros.
void MULTI_ConfigIdentity();

// The words random names are made of, in their fixed order (41 adjectives, 25 nouns).
const std::vector<std::string_view>& MULTI_NameAdjectives();
const std::vector<std::string_view>& MULTI_NameNouns();
