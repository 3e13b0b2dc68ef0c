/*
 * Reloads a scene holding a kept object and checks what survives: the object and its child do, an
 * unmarked one does not, and the rebuilt scene adds a second keeper beside the first.
 */
#include <gtest/gtest.h>

#include "platform/core/KeepAcrossLoads.hpp"
#include "support/TestEngine.hpp"

namespace zibbly::test {
namespace {

// ----- KeepAcrossLoads -----

TEST(KeepAcrossLoads, KeepsItsObjectAcrossLoadsWithoutLookingForCopies) {
  SceneEngine f;
  f.build([](Scene& s) {
    GameObject& keeper = s.createObject("keeper");
    keeper.addComponent<KeepAcrossLoads>();
    s.createObject("keeper child", &keeper);
    s.createObject("plain");
  });
  f.frames(1);
  // Refs, not raw pointers: they test false once their object is destroyed.
  Ref<GameObject> first(f.engine.scene().find("keeper"));
  Ref<GameObject> child(f.engine.scene().find("keeper child"));
  Ref<GameObject> plain(f.engine.scene().find("plain"));
  f.engine.loadScene("S");
  f.frames(2);
  EXPECT_TRUE(first);
  EXPECT_TRUE(child) << "its tree comes with it";
  EXPECT_FALSE(plain);
  int keepers = 0;
  for (GameObject* o : f.engine.scene().objects()) keepers += o->name() == "keeper";
  EXPECT_EQ(keepers, 2) << "the surviving copy and the new scene's";
}

}  // namespace
}  // namespace zibbly::test
