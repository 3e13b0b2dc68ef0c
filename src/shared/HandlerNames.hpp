#pragma once

namespace zibbly::handlers {

// The handler names buttons are bound to in the scene, and that scenario
// files call. Each runs one operation; the menu builder binds them.

// The menu controller.
inline constexpr const char* kPlayy = "Playy";
inline constexpr const char* kChoseDif = "ChoseDif";
inline constexpr const char* kBackDifficulty = "back_Difficulty";
inline constexpr const char* kNormalD = "NormalD";
inline constexpr const char* kHardD = "HardD";
inline constexpr const char* kOnpenal = "onpenal";
inline constexpr const char* kResume = "resume";
inline constexpr const char* kAgainPPlay = "againPPlay";
inline constexpr const char* kRetryy = "Retryy";
inline constexpr const char* kReload = "reload";
inline constexpr const char* kConfirmQQuit = "confirm_QQuit";
inline constexpr const char* kNoQuit = "No_Quit";
inline constexpr const char* kQuitt = "Quitt";
inline constexpr const char* kAboutus = "aboutus";
inline constexpr const char* kBackFromAbout = "back_from_about";
inline constexpr const char* kHighscore = "highscore";
inline constexpr const char* kHighscoreBck = "highscore_bck";
inline constexpr const char* kRateUs = "Rate_Us";
inline constexpr const char* kMoreGames = "more_games";
inline constexpr const char* kOpenSelect = "openSelect";
inline constexpr const char* kGobackselect = "gobackselect";
inline constexpr const char* kPlayer11 = "player11";
/// Picking character 2..9 in the shop ("player22" .. "player99") and buying it ("unlockP2" .. "unlockP9").
inline constexpr const char* kPlayerPick[10] = {nullptr,    nullptr,    "player22", "player33", "player44",
                                                "player55", "player66", "player77", "player88", "player99"};
inline constexpr const char* kUnlockP[10] = {nullptr,    nullptr,    "unlockP2", "unlockP3", "unlockP4",
                                             "unlockP5", "unlockP6", "unlockP7", "unlockP8", "unlockP9"};
inline constexpr const char* kPlayeees = "playeees";
inline constexpr const char* kBackVid = "backVid";
inline constexpr const char* kOkayGOT = "okayGOT";
inline constexpr const char* kSennsor = "sennsor";
inline constexpr const char* kMannual = "mannual";
inline constexpr const char* kMuteAudio = "mute_audio";
inline constexpr const char* kOnAudio = "on_audio";
inline constexpr const char* kMutesfx = "mutesfx";
inline constexpr const char* kOnsfx = "onsfx";

// The settings panel and its slide-in, and the video offer.
inline constexpr const char* kOpenSettings = "openSettings";
inline constexpr const char* kCloseSettings = "closeSettings";
inline constexpr const char* kSettingPress = "setting_press";
inline constexpr const char* kUserChoseToWatchAd = "UserChoseToWatchAd";

// The settings' tilt rows (the game's own, beyond the menu controller's).
inline constexpr const char* kTiltLessSensitive = "tiltLessSensitive";
inline constexpr const char* kTiltMoreSensitive = "tiltMoreSensitive";
inline constexpr const char* kTiltLevelHere = "tiltLevelHere";

}  // namespace zibbly::handlers
