// The bookkeeping behind the batches: creation order whatever order
// components become live or start in, the per-type lists behind
// liveComponents, and the cached activity of objects as flags, parents and
// clones change it.

#include "CoreFixture.hpp"

namespace zibbly::core_test {
namespace {

using CoreBatches = CoreTest;

/// The labels that received `hook` in `frame`, in the order they received it.
std::vector<std::string> order(const Trace& trace, const std::string& hook, std::uint64_t frame) {
  std::vector<std::string> out;
  const std::string suffix = ":" + hook + "@" + std::to_string(frame);
  for (const auto& line : trace)
    if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(line.substr(0, line.size() - suffix.size()));
  return out;
}

TEST_F(CoreBatches, RunInCreationOrderWhateverOrderComponentsBecomeLiveOrStartIn) {
  // A, B, C, D created in that order. A and C wait inactive, as pooled clones
  // do; B and D start at once.
  std::vector<Ref<GameObject>> objs;
  load([&](Engine& e) {
    for (const char* n : {"A", "B", "C", "D"}) objs.emplace_back(probeObject(e, n).gameObject());
    objs[0]->setActive(false);
    objs[2]->setActive(false);
  });
  frames(2);
  EXPECT_EQ(order(trace, "frame", 2), (std::vector<std::string>{"B", "D"}));

  // Activated in reverse: they still start in creation order, and once
  // started they take their creation places in every repeating batch.
  objs[2]->setActive(true);
  objs[0]->setActive(true);
  frames(1);
  EXPECT_EQ(order(trace, "start", 3), (std::vector<std::string>{"A", "C"}));
  for (const char* hook : {"fixed", "frame", "after", "overlay"})
    EXPECT_EQ(order(trace, hook, 3), (std::vector<std::string>{"A", "B", "C", "D"})) << hook;

  // One that went inactive before its turn is left out and starts once it
  // is back, without a second start for the others.
  GameObject& e = engine.scene().createObject("E");
  probe(e);
  e.setActive(false);
  objs[1]->setActive(false);
  frames(1);
  EXPECT_EQ(order(trace, "start", 4), (std::vector<std::string>{}));
  EXPECT_EQ(order(trace, "frame", 4), (std::vector<std::string>{"A", "C", "D"}));
  e.setActive(true);
  objs[1]->setActive(true);
  frames(1);
  EXPECT_EQ(order(trace, "start", 5), (std::vector<std::string>{"E"}));
  EXPECT_EQ(order(trace, "frame", 5), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

class Special : public Behaviour<Special, Probe> {
 public:
  ZIBBLY_COMPONENT(Special)
  using Behaviour<Special, Probe>::Behaviour;
};

TEST_F(CoreBatches, LiveComponentsFollowComponentsAsTheyComeAndGo) {
  Ref<GameObject> a, b;
  load([&](Engine& e) {
    a = probeObject(e, "A").gameObject();
    b = probeObject(e, "B").gameObject();
  });
  auto names = [&] {
    std::vector<std::string> out;
    for (Probe* p : engine.scene().liveComponents<Probe>()) out.push_back(p->gameObject().name());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));  // the list of Probes is made here

  // Added later, derived, cloned: all join, in creation order.
  GameObject& s = engine.scene().createObject("S");
  s.addComponent<Special>(&trace);
  engine.scene().instantiate(*a, Vec3{});
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "S", "A(Clone)"}));
  EXPECT_EQ(engine.scene().liveComponents<Special>().size(), 1u);

  // Not live, or destroyed: gone from the answer.
  b->setActive(false);
  s.getComponent<Special>()->setEnabled(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "A(Clone)"}));
  engine.scene().destroy(*a);
  frames(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"A(Clone)"}));
  b->setActive(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "A(Clone)"}));
}

TEST_F(CoreBatches, ActivityFollowsFlagsParentsAndClones) {
  Ref<GameObject> off, top, mid, leaf, tmpl;
  load([&](Engine& e) {
    off = e.scene().createObject("Off");
    off->setActive(false);
    top = e.scene().createObject("Top");
    mid = e.scene().createObject("Mid", top.get());
    leaf = probeObject(e, "Leaf", mid.get()).gameObject();
    tmpl = e.scene().createObject("Tmpl");
    probeObject(e, "TmplChild", tmpl.get());
  });
  Probe& leafProbe = *leaf->getComponent<Probe>();
  EXPECT_TRUE(leaf->activeInHierarchy());

  top->setActive(false);  // an ancestor two levels up
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_FALSE(leafProbe.isLive());
  top->setActive(true);
  EXPECT_TRUE(leafProbe.isLive());

  mid->setParent(off.get());  // under an inactive object, and back out
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_TRUE(leaf->activeSelf());
  mid->setParent(nullptr);
  EXPECT_TRUE(leaf->activeInHierarchy());

  GameObject* fresh = &engine.scene().createObject("Fresh", off.get());  // made under an inactive parent
  EXPECT_FALSE(fresh->activeInHierarchy());
  GameObject& clone = engine.scene().instantiate(*tmpl, off.get());  // cloned under one
  EXPECT_FALSE(clone.activeInHierarchy());
  ASSERT_EQ(clone.children().size(), 1u);
  EXPECT_FALSE(clone.children()[0]->activeInHierarchy());
  off->setActive(true);
  EXPECT_TRUE(fresh->activeInHierarchy());
  EXPECT_TRUE(clone.children()[0]->activeInHierarchy());
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "TmplChild:enabled@0"), 2)
      << "the template's child at load, and the clone's once its parent came alive";
}

}  // namespace
}  // namespace zibbly::core_test
