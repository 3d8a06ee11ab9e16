/*
 * Gives tests a throwaway directory, an engine stepped by hand with a scene already running,
 * helpers that read a game's trace and tap its nodes, and a way to run the simulator as a child
 * process. EngineFixture and runSim keep their files in a TempDir, so these go when it does. A
 * touch sent through the fixture is queued first and then followed by a tick.
 */
#include "tests/support/Harness.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "game/app/AppDelegate.h"

namespace support {

TempDir::TempDir() {
  std::random_device rd;
  for (int i = 0; i < 100; ++i) {
    auto p = std::filesystem::temp_directory_path() / ("fk-test-" + std::to_string(rd()));
    std::error_code ec;
    // Returns false when the name already exists, so a directory is never shared; another random
    // name is tried instead.
    if (std::filesystem::create_directory(p, ec)) {
      path_ = p;
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken rights away from the directory, and removal needs them back. The
  // error_code overloads keep the destructor from throwing on file errors.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

EngineFixture::EngineFixture() {
  runtime_ = std::make_unique<engine::Runtime>(std::make_unique<engine::SilentAudioBackend>(),
                                               dir_.file("settings.json").string(), nullptr);
  runtime_->director().setOpenGLView(std::make_unique<engine::View>("test"));
  runtime_->loadCatalog(engine::assetDirectory(AppDelegate::kAssetsVariable));
  scene_ = engine::Scene::create();
  runtime_->director().runWithScene(scene_);
  engine::ReleasePool::instance().drain();
}

// Members are destroyed after this body, so the runtime goes while the directory with its settings
// file still exists.
EngineFixture::~EngineFixture() { runtime_.reset(); }

void EngineFixture::tick(int n, float dt) {
  for (int i = 0; i < n; ++i) runtime_->director().tick(dt);
}

// Adding 0.5 rounds to the nearest tick: 0.33 s is 19.8 ticks and runs 20, where plain truncation
// would run 19.
void EngineFixture::tickSeconds(double seconds) { tick(static_cast<int>(seconds * 60.0 + 0.5)); }

void EngineFixture::touch(engine::TouchPhase phase, float x, float y, int id) {
  runtime_->director().queueTouch(phase, id, {x, y});
  tick();
}

std::vector<std::string> Game::traceSince(std::size_t from, const std::string& kind) const {
  std::vector<std::string> out;
  const auto& t = trace();
  for (std::size_t i = from; i < t.size(); ++i) {
    // The first word of a trace line is dropped before matching. With kind "effect play", the line
    // "1.5 effect play id=3" yields "id=3"; a line with nothing after the kind yields an empty
    // string, so it still counts.
    const auto sp = t[i].find(' ');
    const std::string rest = t[i].substr(sp + 1);
    if (rest == kind) {
      out.emplace_back();
    } else if (rest.rfind(kind + " ", 0) == 0) {
      out.push_back(rest.substr(kind.size() + 1));
    }
  }
  return out;
}

headless::Options later() {
  headless::Options o;
  o.returning = true;
  return o;
}

int count(const std::vector<std::string>& list, const std::string& value) {
  return static_cast<int>(std::count(list.begin(), list.end(), value));
}

void tapNode(Game& game, const engine::Node* node) {
  // A node's position is in its parent's coordinates, so the parent converts it, and the node must
  // have one.
  const engine::Vec2 w = node->getParent()->convertToWorldSpace(node->getPosition());
  game.tap(w.x, w.y);
}

SimResult runSim(const std::vector<std::string>& args, const std::string& script) {
  TempDir dir;
  const auto scriptFile = dir.file("script.txt");
  std::ofstream(scriptFile) << script;
  std::string cmd = std::string("'") + FK_SIM_PATH + "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " < '" + scriptFile.string() + "' > '" + dir.file("out").string() + "' 2> '" +
         dir.file("err").string() + "'";
  SimResult r;
  const int status = std::system(cmd.c_str());
  // A child ended by a signal has no exit code and reports -1, which no normal exit can produce.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::stringstream o, e;
  // Both outputs are copied into strings here because the directory is deleted on return.
  o << std::ifstream(dir.file("out")).rdbuf();
  e << std::ifstream(dir.file("err")).rdbuf();
  r.out = o.str();
  r.err = e.str();
  return r;
}

}  // namespace support
