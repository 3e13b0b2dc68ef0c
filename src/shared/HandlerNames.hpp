#pragma once

namespace zibbly::handlers {

// The handler names buttons are bound to in the scene, and that scenario
// files call. Each runs one operation; the menu builder binds them.

// The menu controller.
inline constexpr const char* kStartEasyRun = "Playy";
inline constexpr const char* kOpenDifficultyPanel = "ChoseDif";
inline constexpr const char* kCloseDifficultyPanel = "back_Difficulty";
inline constexpr const char* kStartNormalRun = "NormalD";
inline constexpr const char* kStartHardRun = "HardD";
inline constexpr const char* kPause = "onpenal";
inline constexpr const char* kResume = "resume";
inline constexpr const char* kBackToMenu = "againPPlay";
inline constexpr const char* kRetry = "Retryy";
inline constexpr const char* kReloadIntoMenu = "reload";
inline constexpr const char* kAskToQuit = "confirm_QQuit";
inline constexpr const char* kCancelQuit = "No_Quit";
inline constexpr const char* kQuit = "Quitt";
inline constexpr const char* kOpenAbout = "aboutus";
inline constexpr const char* kCloseAbout = "back_from_about";
inline constexpr const char* kOpenBestScores = "highscore";
inline constexpr const char* kCloseBestScores = "highscore_bck";
inline constexpr const char* kOpenRatingPage = "Rate_Us";
inline constexpr const char* kOpenDeveloperPage = "more_games";
inline constexpr const char* kOpenShop = "openSelect";
inline constexpr const char* kCloseShop = "gobackselect";
inline constexpr const char* kPickFirstCharacter = "player11";
/// Picking character 2..9 in the shop ("player22" .. "player99") and buying it ("unlockP2" .. "unlockP9").
inline constexpr const char* kPickCharacter[10] = {nullptr,    nullptr,    "player22", "player33", "player44",
                                                   "player55", "player66", "player77", "player88", "player99"};
inline constexpr const char* kBuyCharacter[10] = {nullptr,    nullptr,    "unlockP2", "unlockP3", "unlockP4",
                                                  "unlockP5", "unlockP6", "unlockP7", "unlockP8", "unlockP9"};
inline constexpr const char* kPickFirstCharacterAlias = "playeees";
inline constexpr const char* kCloseCoinsShortOffer = "backVid";
inline constexpr const char* kCloseRewardConfirmation = "okayGOT";
inline constexpr const char* kChooseTiltSteering = "sennsor";
inline constexpr const char* kChooseButtonSteering = "mannual";
inline constexpr const char* kMusicOff = "mute_audio";
inline constexpr const char* kMusicOn = "on_audio";
inline constexpr const char* kEffectsOff = "mutesfx";
inline constexpr const char* kEffectsOn = "onsfx";

// The settings panel and its slide-in, and the video offer.
inline constexpr const char* kOpenSettings = "openSettings";
inline constexpr const char* kCloseSettings = "closeSettings";
inline constexpr const char* kSlideSettingsIn = "setting_press";
inline constexpr const char* kWatchRewardedVideo = "UserChoseToWatchAd";

// The settings' tilt rows (the game's own, beyond the menu controller's).
inline constexpr const char* kTiltLessSensitive = "tiltLessSensitive";
inline constexpr const char* kTiltMoreSensitive = "tiltMoreSensitive";
inline constexpr const char* kTiltLevelHere = "tiltLevelHere";

// The daily climb: today's course, from the menu.
inline constexpr const char* kDailyClimb = "dailyClimb";
inline constexpr const char* kChallengeFriend = "challengeFriend";
// The stats page.
inline constexpr const char* kOpenStats = "openStats";
inline constexpr const char* kCloseStats = "closeStats";

}  // namespace zibbly::handlers
