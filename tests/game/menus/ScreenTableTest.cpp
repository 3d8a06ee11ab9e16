// The table of every screen: each screen of the game has a row under the name it gives itself,
// every level and activity starts its own scene, and the completion popup's replay starts a
// level's first scene again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/scene/Scene.h"
#include "game/app/ScreenTable.h"
#include "tests/support/Harness.h"

namespace {

// The names that screen classes give themselves in the game's headers.
std::set<std::string> screenNamesInTheSource() {
  std::set<std::string> names;
  const std::regex declared(R"re(kScreenName = "(\w+)")re");
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(FK_SOURCE_DIR) + "/game")) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator m(s.begin(), s.end(), declared), end; m != end; ++m) {
      names.insert((*m)[1]);
    }
  }
  return names;
}

TEST(ScreenTable, EveryScreenHasOneRowUnderItsOwnName) {
  support::Game game(support::later());
  const std::set<std::string> declared = screenNamesInTheSource();
  ASSERT_FALSE(declared.empty());
  std::set<std::string> rows;
  for (const ScreenRow& row : screens::table()) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_TRUE(rows.insert(std::string(row.name)).second) << "two rows of one name";
    EXPECT_TRUE(declared.count(std::string(row.name))) << "a row no screen declares";
    engine::Scene* scene = row.create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->screenName(), row.name);
    if (row.activity) {
      EXPECT_EQ(row.frame.level, row.level);
    }
  }
  for (const std::string& name : declared) EXPECT_TRUE(rows.count(name)) << name << " has no row";
}

TEST(ScreenTable, ANameWithoutARowIsAnError) {
  EXPECT_EQ(screens::find("NoSuchScreen"), nullptr);
  EXPECT_THROW(screens::row("NoSuchScreen"), std::logic_error);
  EXPECT_THROW(screens::create("NoSuchScreen"), std::logic_error);
  EXPECT_THROW(screens::frameRow("LevelScreen"), std::logic_error);  // a menu has no frame row
}

TEST(ScreenTable, EveryLevelAndActivityStartsItsScene) {
  support::Game game(support::later());
  struct Route {
    int level;
    const char* scene;
  };
  const Route routes[] = {
      {1, "FindTheBird"},
      {2, "TreeCleaning"},
      {3, "RoomDecoration"},
      {4, "DancingView"},
      {5, "Dressup"},
      {6, "EggBreakView"},
      {7, "LevelScreen_BabyCare"},
      {8, "FindBird_View1"},
      {9, "BirdTraining"},
      {10, "BathView"},
      {11, "FeedView"},
      {12, "SleepView"},
      {13, "MinigameView"},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.level);
    engine::Scene* first =
        r.level <= 9 ? screens::levelScene(r.level) : screens::babyCareScene(r.level - 9);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->screenName(), r.scene);
    if (r.level == 7) continue;  // the menu has no completion popup
    engine::Scene* replay = screens::replayScene(r.level);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->screenName(), r.scene);
  }
  // Numbers no menu gives lead nowhere.
  EXPECT_EQ(screens::levelScene(0), nullptr);
  EXPECT_EQ(screens::levelScene(10), nullptr);
  EXPECT_EQ(screens::babyCareScene(5), nullptr);
  EXPECT_EQ(screens::replayScene(14), nullptr);
  EXPECT_EQ(screens::titleScreen()->screenName(), "MainScreen");
  EXPECT_EQ(screens::splashScreen()->screenName(), "StartScreen");
}

}  // namespace
