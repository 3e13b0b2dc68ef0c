// Cloning a template: what is copied, how references are remapped into the
// copy, where the clone is placed and when its hooks run.

#include "CoreFixture.hpp"
#include "platform/engine/Camera.hpp"

namespace zibbly::core_test {
namespace {

/// A component with references into and out of its own object tree.
class Holder : public Behaviour<Holder> {
 public:
  ZIBBLY_COMPONENT(Holder)
  Ref<GameObject> child;
  // Points at the component's own object, so copying the field as it stands would leave the clone
  // referring to its template.
  Ref<GameObject> self;
  Ref<Camera> cam;
  Ref<Holder> me;
  std::vector<int> list;
};

using CoreClone = CoreTest;

TEST_F(CoreClone, ReferencesInsideTheTreeFollowTheCopyAndOutsideOnesAreKept) {
  GameObject* p = nullptr;
  GameObject* c = nullptr;
  Camera* camera = nullptr;
  Holder* ph = nullptr;
  load([&](Engine& e) {
    camera = &e.scene().createObject("Main Camera").addComponent<Camera>();
    p = &e.scene().createObject("P");
    p->setTag("Platform");
    c = &e.scene().createObject("C", p);
    c->setLocalPosition({0.0f, 1.0f, 0.0f});
    probe(*p);  // a first component, so the holder is not at index 0
    ph = &p->addComponent<Holder>();
    ph->child = c;
    ph->self = p;
    ph->cam = camera;
    ph->me = ph;
    ph->list = {1, 2};
  });
  frames(1);

  // Instantiating through a component copies its whole object and returns the copy's matching
  // component, here the Holder that stands behind a Probe.
  Holder& qh = engine.scene().instantiate(*ph, Vec3{5.0f, 0.0f, 0.0f});
  GameObject& q = qh.gameObject();
  ASSERT_NE(&q, p);
  EXPECT_EQ(q.name(), "P(Clone)");
  EXPECT_EQ(q.tag(), "Platform");
  ASSERT_EQ(q.children().size(), 1u);
  GameObject* qc = q.children()[0].get();
  ASSERT_NE(qc, nullptr);
  EXPECT_NE(qc, c);
  EXPECT_EQ(qc->name(), "C");
  EXPECT_EQ(qc->parent(), &q) << "the copied child hangs under the copy, not under the template";
  // The child keeps its local (0, 1, 0), so under a root placed at (5, 0, 0) it lands at (5, 1,
  // 0).
  EXPECT_EQ(qc->position(), (Vec3{5.0f, 1.0f, 0.0f}));

  EXPECT_EQ(qh.child.get(), qc);
  EXPECT_EQ(qh.self.get(), &q);
  EXPECT_EQ(qh.me.get(), &qh);
  EXPECT_EQ(qh.cam.get(), camera) << "a reference outside the tree is kept";
  EXPECT_EQ(ph->child.get(), c) << "the template is untouched";
  EXPECT_EQ(ph->self.get(), p);

  qh.list.push_back(3);
  EXPECT_EQ(ph->list, (std::vector<int>{1, 2}));
  EXPECT_EQ(qh.list, (std::vector<int>{1, 2, 3}));
}

TEST_F(CoreClone, CloneCopiesActiveAndEnabledFlagsAndRunsHooksOnlyWhenActive) {
  GameObject* active = nullptr;
  GameObject* inactive = nullptr;
  load([&](Engine& e) {
    active = &e.scene().createObject("A");
    probe(*active, "A-probe");
    probe(*active, "A-off").setEnabled(false);
    GameObject& off = e.scene().createObject("A-child", active);
    probe(off, "A-child-probe");
    off.setActive(false);
    inactive = &probeObject(e, "I").gameObject();
    probeObject(e, "I-child", inactive);
    inactive->setActive(false);
  });
  frames(1);
  // Drops the templates' own hooks, since the clones' probes write to the same list.
  trace.clear();

  GameObject& ac = engine.scene().instantiate(*active, Vec3{});
  // The hooks run inside instantiate, before another frame passes, hence @1. Labels are copied
  // too, so the clone's lines carry the template's labels. The disabled probe is created but not
  // enabled, and the one on the inactive child gets neither hook.
  EXPECT_EQ(trace, (Trace{"A-probe:created@1", "A-probe:enabled@1", "A-off:created@1"}));
  ASSERT_EQ(ac.children().size(), 1u);
  EXPECT_FALSE(ac.children()[0]->activeSelf());
  // Index 1 is the copy of A-off, as the copy holds its components in the order they were added to
  // the template.
  EXPECT_FALSE(ac.components()[1]->enabled());

  trace.clear();
  GameObject& ic = engine.scene().instantiate(*inactive, Vec3{});
  EXPECT_FALSE(ic.activeSelf());
  // Takes the clock from 1 to 3, the frame that the hooks below carry once the clone is activated.
  frames(2);
  EXPECT_TRUE(hooksOf("I(Clone)").empty()) << "an inactive clone gets no hooks";
  EXPECT_TRUE(hooksOf("I-child").empty());

  ic.setActive(true);
  EXPECT_TRUE(has("I(Clone):created@3"));
  // Only the root's name gains "(Clone)", so the template's child would write this same line; that
  // one is still inactive, so the entry comes from the copy.
  EXPECT_TRUE(has("I-child:enabled@3"));
}

// One template placement crossed with one way of instantiating, and the world and local positions
// the clone must end up with.
struct PlaceCase {
  const char* name;
  bool templateIsChild;  // under a parent at (2, 0) with scale (2, 2), local (1, 1)
  bool underParent;      // clone under N at (10, 0) with scale (3, 3), else at (1, 2)
  Vec3 world;
  Vec3 local;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class CoreClonePlace : public CoreTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(CoreClonePlace, PositionSetsTheWorldPositionAndParentKeepsTheLocalOne) {
  const PlaceCase& c = GetParam();
  GameObject* tmpl = nullptr;
  GameObject* n = nullptr;
  load([&](Engine& e) {
    GameObject* holder = nullptr;
    if (c.templateIsChild) {
      holder = &e.scene().createObject("Holder");
      holder->setLocalPosition({2.0f, 0.0f, 0.0f});
      holder->setLocalScale({2.0f, 2.0f, 1.0f});
    }
    // For a root template holder is still null here, which leaves T without a parent.
    tmpl = &e.scene().createObject("T", holder);
    tmpl->setLocalPosition({1.0f, 1.0f, 0.0f});
    n = &e.scene().createObject("N");
    n->setLocalPosition({10.0f, 0.0f, 0.0f});
    n->setLocalScale({3.0f, 3.0f, 1.0f});
  });

  GameObject& q =
      c.underParent ? engine.scene().instantiate(*tmpl, n) : engine.scene().instantiate(*tmpl, Vec3{1.0f, 2.0f, 0.0f});
  EXPECT_EQ(q.parent(), c.underParent ? n : nullptr);
  EXPECT_EQ(q.position(), c.world);
  EXPECT_EQ(q.localPosition(), c.local);
}

// Under N the template's local (1, 1) is kept, so the world position is 10 + 3 * 1 = 13 across and
// 0 + 3 * 1 = 3 up. At a position the clone has no parent, so local equals world and Holder's
// offset and scale play no part.
INSTANTIATE_TEST_SUITE_P(
    CorePlacements, CoreClonePlace,
    ::testing::Values(PlaceCase{"RootAtPosition", false, false, {1.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}},
                      PlaceCase{"ChildAtPosition", true, false, {1.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}},
                      PlaceCase{"RootUnderParent", false, true, {13.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 0.0f}},
                      PlaceCase{"ChildUnderParent", true, true, {13.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 0.0f}}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace zibbly::core_test
