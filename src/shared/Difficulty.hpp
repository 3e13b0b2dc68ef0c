#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "platform/ui/ParticleEffect.hpp"
#include "shared/HandlerNames.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

/// The difficulties, numbered as they are stored under "gamePlay".
enum class Difficulty { Easy = 1, Normal = 2, Hard = 3 };

/// Who sets a sky's weather going: the effect itself, as soon as its object
/// shows (the clouds); the menu's start of a run; or that and a direct
/// restart as well (the snow: the rain of a directly restarted run stays still).
enum class WeatherStart { ByItself, FromMenu, FromMenuAndRestart };

/// How a sky's light changes as the view climbs, so a long run shows how
/// high it is: the sky's picture is multiplied by white at the ground, by
/// `middle` halfway to `topHeight` (world units above the ground) and by
/// `top` from there up, passing evenly between them.
struct SkyLight {
  float topHeight;
  std::uint32_t middle;
  std::uint32_t top;
};

/// Everything a difficulty is: a sky with its own pace, weather, enemies and
/// best score, and how the menu offers it. RunSetup puts a row into effect;
/// the scene builders make each row's objects and buttons.
struct DifficultyRow {
  /// Also the number stored under "gamePlay".
  Difficulty difficulty;
  /// The clock's time scale during the run: a harder run plays faster.
  float timeScale;
  /// The preference key of its best score.
  const char* bestScoreKey;
  /// The enemy chance a run started from the menu begins with; none keeps
  /// the scene's (a direct restart always keeps it).
  std::optional<float> enemyChance;

  // The sky: a backdrop and a weather object, children of the camera.
  const char* backdrop;
  const char* skySprite;
  const char* weather;
  ParticleEffect::Preset weatherPreset;
  WeatherStart weatherStart;
  /// A second, thinner and slower layer of the weather behind the first
  /// (its object's name), or none.
  const char* farWeather;
  SkyLight skyLight;

  // In the menu: the difficulty panel's button (its object is named after
  // its handler), and the row of the best-score panel.
  const char* handler;
  const char* label;
  const char* icon;
  /// The icon's colour on the light card (white leaves it as drawn).
  std::uint32_t iconTint;
  const char* note;
  const char* bestScoreText;
  const char* bestScoreLabel;
  /// The game's own key of its best height (the stats page's).
  const char* bestHeightKey;
};

// Each sky dims and cools toward its top as a run climbs.
inline constexpr SkyLight kEasySky{300.0f, 0xD8DCFF, 0x8F98E6};
inline constexpr SkyLight kNormalSky{300.0f, 0xD6D2E6, 0x9A8CB8};
inline constexpr SkyLight kHardSky{300.0f, 0xD0C4EE, 0x8C74C8};

inline constexpr auto kDifficulties = std::to_array<DifficultyRow>({
    {Difficulty::Easy, 1.4f, prefkeys::kBestScoreOverall, std::nullopt, "easy", "bg_easy", "easyclouds",
     ParticleEffect::Preset::Clouds, WeatherStart::ByItself, nullptr, kEasySky, handlers::kStartEasyRun, "Easy",
     "cloud", 0x8FC8F0, "sunny and calm", "scorehigh", "Easy & all", prefkeys::kBestHeightEasy},
    {Difficulty::Normal, 1.4f, prefkeys::kBestScoreNormal, 0.02f, "normalls", "bg_normal", "rains_cloudy",
     ParticleEffect::Preset::Rain, WeatherStart::FromMenu, "rain2", kNormalSky, handlers::kStartNormalRun, "Normal",
     "raindrop", 0xFFFFFF, "rain, more enemies", "high_normal", "Normal", prefkeys::kBestHeightNormal},
    {Difficulty::Hard, 1.56f, prefkeys::kBestScoreHard, 0.05f, "hardss", "bg_hard", "snowfall",
     ParticleEffect::Preset::Snow, WeatherStart::FromMenuAndRestart, nullptr, kHardSky, handlers::kStartHardRun, "Hard",
     "snowflake", 0xFFFFFF, "snow, fast and fierce", "high_hard", "Hard", prefkeys::kBestHeightHard},
});

inline constexpr std::size_t kDifficultyCount = kDifficulties.size();

/// The position of a difficulty's row in kDifficulties.
constexpr std::size_t index(Difficulty d) {
  for (std::size_t i = 0; i < kDifficultyCount; ++i)
    if (kDifficulties[i].difficulty == d) return i;
  throw std::out_of_range("a difficulty without a row in kDifficulties");
}
constexpr const DifficultyRow& rowOf(Difficulty d) { return kDifficulties[index(d)]; }

/// The row of a stored "gamePlay" value; nullptr for a number no row has.
constexpr const DifficultyRow* difficultyFromStored(int gamePlay) {
  for (const DifficultyRow& row : kDifficulties)
    if (static_cast<int>(row.difficulty) == gamePlay) return &row;
  return nullptr;
}

}  // namespace zibbly
