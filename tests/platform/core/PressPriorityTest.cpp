// A press goes to the systems by their declared press priority (a shown ad,
// then the interface, then the world), whatever order they were added in.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/EngineSystem.hpp"
#include "support/TestEngine.hpp"

namespace zibbly {
namespace {

/// Claims every press (or none) and writes down that it was asked.
class Claimer : public EngineSystem {
 public:
  Claimer(std::string name, int priority, bool claims, std::vector<std::string>& asked)
      : name_(std::move(name)), priority_(priority), claims_(claims), asked_(asked) {}
  const char* systemName() const override { return name_.c_str(); }
  int pressPriority() const override { return priority_; }
  bool claimPress(Engine&, Vec2) override {
    asked_.push_back(name_);
    return claims_;
  }

 private:
  std::string name_;
  int priority_;
  bool claims_;
  std::vector<std::string>& asked_;
};

struct Spec {
  const char* name;
  int priority;
  bool claims;
};

/// The systems asked about one press, in the order they were asked, with
/// the systems added in the order given.
std::vector<std::string> askedAboutAPress(const std::vector<Spec>& added) {
  std::vector<std::string> asked;
  test::TestEngine t;
  for (const Spec& s : added) t.engine.addSystem(std::make_unique<Claimer>(s.name, s.priority, s.claims, asked));
  t.engine.registerScene("T", [](Engine&) {});
  t.engine.loadSceneNow("T");
  t.engine.input().beginFrame();
  t.engine.input().pointerDown({10.0f, 10.0f});
  t.engine.runFrame(1.0 / 60.0);
  return asked;
}

TEST(PressPriority, PressesFollowThePriorityNotTheOrderOfAdding) {
  // World systems that claim nothing; the interface and the ad claim.
  const std::vector<Spec> specs = {{"world", EngineSystem::kPressWorld, false},
                                   {"ui", EngineSystem::kPressInterface, true},
                                   {"ad", EngineSystem::kPressOverlay, true},
                                   {"world2", EngineSystem::kPressWorld, false}};
  std::vector<int> order = {0, 1, 2, 3};
  do {
    std::vector<Spec> added;
    std::string names;
    for (int i : order) {
      added.push_back(specs[static_cast<std::size_t>(i)]);
      names += std::string(added.back().name) + " ";
    }
    EXPECT_EQ(askedAboutAPress(added), std::vector<std::string>{"ad"}) << "added: " << names;
  } while (std::next_permutation(order.begin(), order.end()));

  // Without an ad the interface is next, ahead of the world; equal
  // priorities keep the order they were added in.
  EXPECT_EQ(askedAboutAPress({{"world", EngineSystem::kPressWorld, false},
                              {"world2", EngineSystem::kPressWorld, false},
                              {"ui", EngineSystem::kPressInterface, false}}),
            (std::vector<std::string>{"ui", "world", "world2"}));
}

}  // namespace
}  // namespace zibbly
