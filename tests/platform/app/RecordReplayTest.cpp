// Recording a session's inputs and playing them back: the replay must give
// the same frames, dts and input states, bit for bit; a damaged file must be
// refused with the line at fault.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "InputTestSupport.hpp"
#include "platform/app/InputRecorder.hpp"
#include "platform/app/InputReplayer.hpp"
#include "platform/input/InputEventLog.hpp"
#include "platform/input/NumberText.hpp"

namespace zibbly {
namespace {

// Everything game code can read from the input, plus the screen size, as
// exact text: two states are equal only if every bit is.
std::string describe(Engine& engine, double dt) {
  // The screen size is included because the session changes it in mid-run, and a size applied one
  // frame late would otherwise go unnoticed.
  const Input& in = engine.input();
  auto v2 = [](Vec2 v) { return NumberText::exact(v.x) + "," + NumberText::exact(v.y); };
  std::string s = "dt=" + NumberText::exact(dt) + " screen=" + v2(engine.screenSize());
  s += " held=" + std::to_string(in.pointerHeld()) + " at=" + v2(in.pointerScreen()) + " presses=";
  for (Vec2 p : in.pointerPresses()) s += v2(p) + ";";
  s += " keys=";
  // Each key adds two digits, down then held: a key pressed and let go within one frame reads
  // "10", one still held from an earlier frame "01".
  for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count); ++i)
    s += std::to_string(in.keyDown(static_cast<Key>(i))) + std::to_string(in.keyHeld(static_cast<Key>(i)));
  const Vec3 a = in.acceleration();
  s += " accel=" + NumberText::exact(a.x) + "," + NumberText::exact(a.y) + "," + NumberText::exact(a.z);
  return s;
}

// One pass of the main loop. The test applies the parts in a fixed order: the screen size, the
// events, then the frame if there is one.
struct Iteration {
  std::optional<double> dt;  // none: the loop fed input but ran no frame (minimised)
  std::vector<InputEvent> events;
  // None: the size stays as the iterations before left it.
  std::optional<Vec2> screen;
};

TEST(RecordReplay, APlayedBackSessionMatchesFrameForFrame) {
  using E = InputEvent;
  // The smallest positive double. It comes back as zero if the file rounds frame times, just as
  // 0.1 + 0.2 below would come back as 0.3, which is a different double.
  const double tiny = std::numeric_limits<double>::denorm_min();
  // Ten iterations, eight with a frame. The two without one sit in the middle, so what they leave
  // behind has to carry over into the 2.0 second frame.
  const std::vector<Iteration> session = {
      {1.0 / 60.0, {E::pointerMove({0.1f, 1e-7f}), E::acceleration({1.0f / 3.0f, -0.0f, 9.80665f})}, {}},
      {0.1 + 0.2, {E::pointerDown({123.456f, 959.999f}), E::keyDown(Key::Left)}, {}},
      // Down and up within one frame: a press, not held.
      {1.0 / 3.0 + 1e-12,
       {E::pointerMove({200.0f, 300.0f}), E::pointerUp({200.5f, 300.25f}), E::keyDown(Key::Space),
        E::keyUp(Key::Space)},
       {}},
      {0.0, {}, Vec2(720.0f, 1280.0f)},
      // While minimised: a press that must not show up in the next frame, and a release that must.
      {std::nullopt, {E::pointerDown({5.0f, 5.0f}), E::keyUp(Key::Left)}, {}},
      {std::nullopt, {E::pointerUp({5.0f, 5.0f})}, {}},
      {2.0, {E::keyDown(Key::P), E::keyDown(Key::PadStart), E::keyDown(Key::D)}, {}},
      {tiny, {E::acceleration({-1.0f, 0.0f, 0.0f}), E::keyUp(Key::P), E::keyDown(Key::Escape)}, {}},
      {1.0 / 30.0, {E::keyUp(Key::PadStart), E::keyUp(Key::D)}, {}},
      {1.0 / 60.0, {}, Vec2(540.0f, 960.0f)},
  };

  input_test::ScratchDir dir;
  const auto file = dir.path() / "session.replay";
  std::vector<std::string> live;
  auto a = input_test::makeEngine();
  {
    // The seed is above 2147483647, so it survives only if it is written and read as an unsigned
    // 32-bit number.
    InputRecorder rec(file, 4000000007u);
    InputEventLog log;
    for (const Iteration& it : session) {
      a->input().beginFrame();
      log.clear();
      // The size goes in ahead of the events because the file format allows 's' only right after
      // the frame time.
      if (it.screen) a->setScreenSize(*it.screen);
      // The log passes the event on to the input and keeps it, so the recorder below gets the same
      // events the engine got.
      for (const InputEvent& e : it.events) log.feed(a->input(), e);
      if (!it.dt) {
        // No description is stored here, so `live` holds frames only and can be compared with the
        // replay entry by entry.
        rec.recordWithoutFrame(log.events());
        continue;
      }
      rec.recordFrame(*a, *it.dt, log.events());
      // Taken before runFrame, since this is the input the frame is about to see. The replay loop
      // below describes its state at the same point; moving one without the other would compare
      // different moments.
      live.push_back(describe(*a, *it.dt));
      a->runFrame(*it.dt);
    }
    // Must come before the file is loaded: complete() below is true only for a recording that has
    // its closing 'end' line.
    rec.finish();
    EXPECT_EQ(rec.frames(), live.size());
  }

  const InputReplayer loaded = InputReplayer::load(file);
  // Stepping moves the replayer on, so a copy of the const `loaded` is played. The copy has to
  // carry the whole recording.
  InputReplayer r = loaded;
  EXPECT_EQ(r.seed(), 4000000007u);
  EXPECT_EQ(r.frameCount(), live.size());
  EXPECT_TRUE(r.complete());
  EXPECT_EQ(r.initialScreenSize(), Vec2(540.0f, 960.0f));
  auto b = input_test::makeEngine();
  std::vector<std::string> replayed;
  // Each step that returns a time stands for one recorded frame. The two minimised iterations get
  // no turn of their own: their events are applied in the step of the frame after them. beginFrame
  // therefore runs once here where the live loop ran it three times, and the press made while
  // minimised must still not show up.
  for (;;) {
    b->input().beginFrame();
    const auto dt = r.step(*b);
    if (!dt) break;
    replayed.push_back(describe(*b, *dt));
    b->runFrame(*dt);
  }
  EXPECT_EQ(replayed, live);
  EXPECT_EQ(b->clock().timeExact(), a->clock().timeExact());
  EXPECT_EQ(b->clock().frameCount(), a->clock().frameCount());
  EXPECT_TRUE(r.finished());
}

// Returns a fixed text when nothing is thrown, so a damaged file that is wrongly accepted fails
// the comparison with a readable message.
std::string replayError(const std::string& text) {
  try {
    InputReplayer::parse(text, "rec.txt");
  } catch (const ReplayError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(RecordReplay, ADamagedFileNamesTheLineAtFault) {
  const std::string head = "zibbly-replay 1 seed=7\n";
  struct Case {
    std::string text;
    const char* message;
  };
  // The seed cases lie just outside the unsigned 32-bit range: 4294967296 is one more than the
  // largest value, -1 one less than the smallest.
  const Case cases[] = {
      {"", "rec.txt:1: empty file, expected the header 'zibbly-replay 1 seed=N'"},
      {"zibbly-replay 1\n", "rec.txt:1: expected the header 'zibbly-replay 1 seed=N'"},
      {"zibbly-replay 2 seed=7\n", "rec.txt:1: unsupported replay version '2' (this build reads version 1)"},
      {"zibbly-replay 1 seed=4294967296\n", "rec.txt:1: bad seed '4294967296'"},
      {"zibbly-replay 1 seed=-1\n", "rec.txt:1: bad seed '-1'"},
      {head + "0.5\nsoon\n", "rec.txt:3: bad frame time 'soon'"},
      {head + "-0.1\n", "rec.txt:2: bad frame time '-0.1'"},
      {head + "nan\n", "rec.txt:2: bad frame time 'nan'"},
      {head + "0.5 d 1\n", "rec.txt:2: missing pointer y"},
      {head + "0.5 d 1 inf\n", "rec.txt:2: bad pointer y 'inf'"},
      {head + "0.5 k+ jump\n", "rec.txt:2: unknown key 'jump'"},
      {head + "0.5 k-\n", "rec.txt:2: missing key name"},
      {head + "0.5 a 1 0\n", "rec.txt:2: missing acceleration z"},
      {head + "0.5 x 1 2\n", "rec.txt:2: unknown event 'x'"},
      {head + "0.5 m 1 2 s 540 960\n", "rec.txt:2: 's' must come first, right after the frame time"},
      {head + "0.5 s 0 960\n", "rec.txt:2: the screen size must be positive"},
      {head + "- s 540 960\n", "rec.txt:2: 's' in a line without a frame"},
      {head + "0.5\n\n", "rec.txt:3: empty line"},
      {head + "0.5\r\n", "rec.txt:2: control character in line"},
      {head + "0.5\n0.5 d 1 2", "rec.txt:3: the line is cut off (no end of line)"},
      {head + "0.5\nend 2\n", "rec.txt:3: 'end' says 2 frames, the file has 1"},
      {head + "0.5\nend 1\n0.5\n", "rec.txt:4: text after the 'end' line"},
  };
  for (const Case& c : cases) EXPECT_EQ(replayError(c.text), c.message) << c.text;
}

TEST(RecordReplay, ASessionThatEndedWithoutItsTrailerStillPlays) {
  // Three lines after the header but two frames: the line starting with '-' has no frame time and
  // is not counted. Its key release belongs to the step that returns 0.25.
  InputReplayer r = InputReplayer::parse("zibbly-replay 1 seed=7\n0.5 k+ p\n- k- p\n0.25\n", "rec.txt");
  EXPECT_FALSE(r.complete());
  EXPECT_EQ(r.frameCount(), 2u);
  auto e = input_test::makeEngine();
  EXPECT_EQ(r.step(*e), 0.5);
  EXPECT_TRUE(e->input().keyDown(Key::P));
  // Starts the second frame as the main loop does, before the step that feeds its input.
  e->input().beginFrame();
  EXPECT_EQ(r.step(*e), 0.25);
  EXPECT_FALSE(e->input().keyHeld(Key::P));
  EXPECT_EQ(r.step(*e), std::nullopt);
}

TEST(RecordReplay, WriteFailuresAreReported) {
  // The constructor itself opens the file, so a bad path is known before any frame is played.
  EXPECT_THROW(InputRecorder("/nonexistent-dir/x.replay", 1), std::runtime_error);
  // /dev/full opens but every write fails, as on a full disk.
  if (std::ofstream("/dev/full")) {
    // The constructor has to write to the file and check the result before it returns; if the text
    // stayed in a buffer, the failure would surface only later.
    EXPECT_THROW(InputRecorder("/dev/full", 1), std::runtime_error);
  }
  // A file that cannot be read gives the same exception type as one that cannot be parsed, so a
  // caller needs one handler for both.
  EXPECT_THROW(InputReplayer::load("/nonexistent-dir/x.replay"), ReplayError);
}

}  // namespace
}  // namespace zibbly
