#pragma once
// The words and lines the whole game agrees on: the battlefield's ground line, the section
// names and the sound keys. Code writes and compares them through these names, so a misspelt
// section or sound key does not compile.

#include <string_view>

namespace rf {

// The ground line of the battlefield: units stand on it, backdrop tiles and trees are placed
// on it, and the zoom scales about it.
inline constexpr double kGroundY = -255;
// 50 above the ground line: a unit below it counts as standing (it can be pushed and hit by
// ground blows); coins bounce on it.
inline constexpr double kGroundedY = -205;

// The values of `section`: which screen the game shows.
namespace sections {
inline constexpr std::string_view logo = "logo";
inline constexpr std::string_view portrait = "portrait";
inline constexpr std::string_view home = "home";
inline constexpr std::string_view item = "item";  // the item shop
inline constexpr std::string_view play = "play";  // a battle
}  // namespace sections

// A key of play_sound. Only the constants below make one, so a key the sound script does not
// know is a compile error; the script runner passes its own text through play_sound_text.
struct SoundKey {
    std::string_view text;
};

namespace snd {
inline constexpr SoundKey bg1{"bg1"};                  // first music track (loops)
inline constexpr SoundKey bg2{"bg2"};                  // second music track (loops)
inline constexpr SoundKey hit_a{"2"};                  // melee blow
inline constexpr SoundKey hit_b{"9"};                  // melee blow, also the giant's
inline constexpr SoundKey bomb_fuse{"23"};             // a bomb leaves its thrower
inline constexpr SoundKey explosion{"66"};             // a bomb explodes
inline constexpr SoundKey snd_8{"8"};                  // spare effect of the table
inline constexpr SoundKey poring{"music_heng_jelly"};  // a poring bursts
inline constexpr SoundKey arrow{"Sound 2"};            // an arrow is loosed
inline constexpr SoundKey coin_a{"dialogin_jelly"};    // a coin is picked up
inline constexpr SoundKey coin_b{"dialogout_jelly"};   // a coin is picked up
inline constexpr SoundKey medal{"64"};                 // the gift medal is tapped
inline constexpr SoundKey ray{"flylizi_jelly"};        // the ray strikes
inline constexpr SoundKey purchase{"createdj_jelly"};  // units or a skill bought
inline constexpr SoundKey button{"effect-button_fruit"};  // a menu button
}  // namespace snd

}  // namespace rf
