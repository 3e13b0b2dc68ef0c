#pragma once

namespace zibbly::prefkeys {

// Every key the game keeps in the preference store. All integers but "Vote".
inline constexpr const char* kCoins = "coins";                 // coin total, 0 or more
inline constexpr const char* kSelectedCharacter = "playerS";   // selected character, 0..8
inline constexpr const char* kControlMode = "sensor";          // 1 tilt steering, 0 on-screen buttons
inline constexpr const char* kMusicOn = "audio";               // music on (1) / off (0)
inline constexpr const char* kEffectsOn = "msfx";              // sound effects on (1) / off (0)
inline constexpr const char* kDifficulty = "gamePlay";         // difficulty of the run: 1 easy, 2 normal, 3 hard
inline constexpr const char* kBestScoreOverall = "bestScore";  // best over all runs
inline constexpr const char* kBestScoreNormal = "bestScore2";
inline constexpr const char* kBestScoreHard = "bestScore3";
inline constexpr const char* kStartRunOnLoad = "againnn";  // 1: the next scene load starts a run at once
inline constexpr const char* kReloadActionUsed = "again";  // written by the "Restart" action; read by nothing
inline constexpr const char* kButtonPressed = "interst";   // written on every button press; read by nothing
inline constexpr const char* kTiltHintsDue = "sd";         // tilt hints due (missing or 1) / shown (0)
inline constexpr const char* kButtonHintsDue = "td";       // button hints due (missing or 1) / shown (0)
inline constexpr const char* kAllegiance = "Vote";         // text: one of the sides below

// The game's own keys, beyond the ones above: each begins with "zb.", so no
// key of the original store is ever taken, and each is written only once the
// player changes what it keeps (a store that never had it reads the same).
inline constexpr const char* kOwnPrefix = "zb.";
inline constexpr const char* kTiltSensitivity = "zb.tiltSensitivity";  // 1..5, see TiltSettings.hpp (missing: 3)
inline constexpr const char* kTiltLevel = "zb.tiltLevel";  // the tilt held as level, in thousandths of g (missing: 0)
// The daily climb's (see DailyRecords.hpp): the recent dates' bests as text
// ("YYYY-MM-DD SCORE HEIGHT" a date, ';' between), the streak and its last
// day, and the ghosts of the last days, one slot a weekday's worth apart.
inline constexpr const char* kDailyBests = "zb.dailyBests";
inline constexpr const char* kDailyStreak = "zb.dailyStreak";  // days in a row, as of zb.dailyLast
inline constexpr const char* kDailyLast = "zb.dailyLast";      // text: the last date climbed on its own day
// The stats page's: runs played to their end, the coins they collected, and
// each sky's best height in hundredths of a world unit.
inline constexpr const char* kRunsPlayed = "zb.runsPlayed";
inline constexpr const char* kCoinsEarned = "zb.coinsEarned";
inline constexpr const char* kBestHeightEasy = "zb.bestHeightEasy";
inline constexpr const char* kBestHeightNormal = "zb.bestHeightNormal";
inline constexpr const char* kBestHeightHard = "zb.bestHeightHard";
inline constexpr int kGhostSlots = 7;
inline constexpr const char* kGhost[kGhostSlots] = {"zb.ghost0", "zb.ghost1", "zb.ghost2", "zb.ghost3",
                                                    "zb.ghost4", "zb.ghost5", "zb.ghost6"};

/// The texts "Vote" holds: one of the two sides, or neither.
inline constexpr const char* kSideOstrel = "Ostrel";
inline constexpr const char* kSideBrindak = "Brindak";
inline constexpr const char* kSideNone = "NA";

/// The unlock key of shop slot 2..9 ("up2" .. "up9").
inline constexpr const char* kUnlock[10] = {nullptr, nullptr, "up2", "up3", "up4", "up5", "up6", "up7", "up8", "up9"};

}  // namespace zibbly::prefkeys
