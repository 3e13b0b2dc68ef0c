#pragma once
#include <optional>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "shared/DailyDate.hpp"
#include "shared/GhostCode.hpp"

namespace zibbly {

class GameManager;
class InRunDisplay;
class RunSetup;
class SpriteRenderer;
class Text;

/// A daily climb under way: starts the run at the normal sky as the scene
/// starts, records the character's path frame by frame, moves the ghost
/// along the best climb of the date (or a friend's), and keeps the climb's
/// score, height, path and streak when the run ends.
///
/// The ghost is a drawing and nothing else: no body, no collider, no draw
/// of the random generator, nothing the run reads.
class DailyClimb : public Behaviour<DailyClimb> {
 public:
  ZIBBLY_COMPONENT(DailyClimb)

  Ref<GameManager> game;
  Ref<RunSetup> setup;
  Ref<InRunDisplay> display;
  Ref<GameObject> startPanel, menuContent;
  /// The see-through character; it fades once its climb has ended.
  Ref<SpriteRenderer> ghost;
  /// The ghost's opacity while it climbs, and how long its fade takes.
  float ghostAlpha = 0.45f;
  float fadeSeconds = 0.6f;
  /// On the game-over card, where a link can be passed on (the browser):
  /// the button that shares the date's best ghost, and what it did.
  Ref<GameObject> challengeButton;
  Ref<Text> challengeNote;
  /// Over the run for a while: why a friend's ghost was refused.
  Ref<GameObject> refusedNotice;
  Ref<Text> refusedText;
  float noticeSeconds = 5.0f;

  /// "Challenge a friend": a link to this date's climb against its best ghost.
  void challengeFriend();

  /// Frames of the climb so far, the ones after its end too.
  std::size_t frames() const { return frames_; }
  /// The path the ghost retraces, if there is one.
  const std::optional<GhostPath>& ghostPath() const { return shown_; }

  void onStart() override;
  void onLateUpdate() override;

 private:
  void moveGhost();
  void keepClimb();
  Routine hideNoticeLater();

  daily::Day day_ = 0;
  std::size_t frames_ = 0;
  GhostPath path_;
  std::optional<GhostPath> shown_;
  float highest_ = 0;
  float fade_ = 0;
  bool kept_ = false;
};

}  // namespace zibbly
