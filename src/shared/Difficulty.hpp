#pragma once
#include <array>
#include <cstddef>

#include "shared/PrefKeys.hpp"

namespace zibbly {

/// The three difficulties, numbered as they are stored under "gamePlay".
enum class Difficulty { Easy = 1, Normal = 2, Hard = 3 };

/// What a difficulty sets for its run.
struct DifficultyRow {
  Difficulty difficulty;
  /// The clock's time scale during the run: a harder run plays faster.
  float timeScale;
  /// The scene objects of its sky and of its weather (children of the camera).
  const char* backdrop;
  const char* weather;
  /// The preference key of its best score.
  const char* bestScoreKey;
};

inline constexpr std::array<DifficultyRow, 3> kDifficulties{{
    {Difficulty::Easy, 1.4f, "easy", "easyclouds", prefkeys::kBestScoreOverall},
    {Difficulty::Normal, 1.4f, "normalls", "rains_cloudy", prefkeys::kBestScoreNormal},
    {Difficulty::Hard, 1.56f, "hardss", "snowfall", prefkeys::kBestScoreHard},
}};

/// The row of a difficulty; its position in kDifficulties is `index(d)`.
constexpr std::size_t index(Difficulty d) { return static_cast<std::size_t>(d) - 1; }
constexpr const DifficultyRow& rowOf(Difficulty d) { return kDifficulties[index(d)]; }

/// The row of a stored "gamePlay" value; nullptr for anything but 1, 2 or 3.
constexpr const DifficultyRow* difficultyFromStored(int gamePlay) {
  return gamePlay >= 1 && gamePlay <= 3 ? &rowOf(static_cast<Difficulty>(gamePlay)) : nullptr;
}

}  // namespace zibbly
