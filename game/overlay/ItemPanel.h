// The panel of items shared by the tree-house decoration, the dance party and the dress-up: a
// row of category buttons (the main buttons) on a strip; tapping one opens that category's item
// buttons in their place, with a picture of the category beside them and a close button; a tap
// on an item applies it (what that does is the scene's), with a random word of praise. Two
// arrows flip pages: of the main buttons in one scene, of the open category's items in the
// others. A node of the panel is tappable only while its opacity is exactly 255, so the item
// buttons, created at 254, refuse taps until their fade-in ends.
//
// Everything that differs between the scenes is an entry of ItemPanelTable: places, pictures and
// z-orders, how the items fade in and whether that is undone on closing, how the main buttons
// make way for the items, what the arrows page. The scene builds the pieces in its own drawing
// order and composes its touch handler from the tap tests below, in its own order; each test sees
// what the previous ones changed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

struct ItemPanelTable {
  int categories = 0;        // n = 1..categories
  int itemsPerCategory = 0;  // k = 1..itemsPerCategory

  // Main buttons: one picture and one place per category.
  std::vector<std::string> mainPictures;
  std::vector<engine::Vec2> mainPos;
  int mainZ = 5;
  float mainScale = 1;  // scale of the buttons on the first page
  int mainPerPage = 0;  // the main buttons are paged this many at a time; 0: one page
  // How the main buttons make way while a category is open: made transparent (and so not
  // tappable), or hidden at scale 0.
  enum class MainAway { Transparent, Hidden } mainAway = MainAway::Transparent;
  // The tap on a main button: the first one hit opens its category at once, or every one hit
  // pulses for 1 s and then opens its category (the last one chosen wins).
  bool mainPulseThenOpen = false;
  bool logMainPress = false;  // logs the category opened by a main button

  // Item buttons: a picture pattern with two "%d", filled with n and k; places by category and
  // item.
  std::string itemPattern;
  std::vector<std::vector<engine::Vec2>> itemPos;  // [n-1][k-1]
  int itemZ = 5;
  float itemOpenScale = 1;  // scale of the first page's items when a category opens
  // Item pages per category (lists of k); a category not listed shows all its items at once.
  std::vector<std::pair<int, std::vector<std::vector<int>>>> itemPages;

  // Fade-in of the items when a category opens: a delay and a fade to 255; a negative fade time
  // makes them tappable at once. `resetOnClose` stops the fade and takes them back to 254 when
  // the panel closes, so every opening waits again; otherwise only the first one does.
  float fadeDelay = 0.5f;
  float fadeTime = 0.5f;
  bool resetOnClose = false;
  // Items refused until the first fade-in of any item has ended (the flag is never cleared).
  bool itemsWaitForReady = false;

  // Category picture beside the items; empty pattern: none.
  std::string iconPicture = "RD_MainButton_1.png";
  std::string iconPattern;
  engine::Vec2 iconPos;
  int iconZ = 5;

  engine::Vec2 closePos;
  int closeZ = 5;
  int closeOpacity = 0;  // at creation

  engine::Vec2 nextPos, prevPos;
  int arrowZ = 5;
  bool arrowsShownAtStart = false;  // at (scaleX, scaleY), else at scale 0
  bool logPage = false;             // logs the page each arrow leads to
  // A tap on a main button turns the pages back to the first one (the arrows' opacities; the
  // items follow when the category opens).
  bool mainTapResetsArrows = false;
};

class ItemPanel {
 public:
  // What applying item k of category n does (the scene's part of an item tap).
  using ApplyItem = std::function<void(int n, int k)>;

  void setUp(engine::Node* layer, ItemPanelTable table, float scaleX, float scaleY, float scaleAvg,
             ApplyItem apply);

  // Building, in the scene's drawing order.
  void buildIcon();
  void buildMainButtons();
  void buildArrows();
  void buildClose();
  void buildItems();

  // Tap tests on a point in the scene layer's space; each returns whether it took the touch.
  bool tapMainButtons(engine::Vec2 p);
  bool tapArrows(engine::Vec2 p);
  bool tapClose(engine::Vec2 p);
  bool tapItems(engine::Vec2 p);
  // The pulse of an item that was picked: it grows and settles back in 1 s. A page flip ends
  // the pulses, so that only the new page's items show and take taps.
  void pulseItem(engine::Sprite* button) const;

  // Opens the category `whichbutton`; closes the open one.
  void func_openPanel();
  void func_closePanel();
  // Stops all effects and plays one of the five words of praise at random.
  static void func_appriciationVocal();
  // Stops all effects and plays a sound once.
  static void playOnce(const std::string& file);

  static bool tappable(const engine::Sprite* node, engine::Vec2 p);

  int pageCount() const;
  const ItemPanelTable& table() const { return table_; }

  // Nodes (children of the scene layer); 1-based, index 0 unused.
  engine::Sprite* categoryIcon = nullptr;
  engine::Sprite* panelClose = nullptr;
  engine::Sprite* nextArrow = nullptr;
  engine::Sprite* prevArrow = nullptr;
  std::vector<engine::Sprite*> mainButtons;
  std::vector<std::vector<engine::Sprite*>> itemButtons;

  int whichbutton = 0;  // category last opened; never reset by closing
  int whichpage = 1;    // page shown by the arrows; never reset by closing
  bool itemsReady = false;

 private:
  std::vector<std::vector<int>> itemPagesOf(int n) const;
  std::vector<engine::Sprite*> pagedNodes(int page) const;
  std::vector<engine::Sprite*> allPagedNodes() const;
  void flip(int step);
  void showItemPage(int n, int page, float scale);
  engine::Vec2 at(engine::Vec2 design) const;

  engine::Node* layer_ = nullptr;
  ItemPanelTable table_;
  float scaleX_ = 1, scaleY_ = 1, scaleAvg_ = 1;
  ApplyItem apply_;
};
