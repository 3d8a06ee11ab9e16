/*
 * Runs a category panel on a layer: a main button picks a category, its items appear page by page,
 * and a tapped item goes to the callback. setUp() must come first, then the build methods, since
 * opening and closing use the arrows and buttons without checking them. The tap methods take a
 * point and report whether they used it. Sprites carry their own state: scale 0 or an opacity
 * other than 255 keeps them from taking taps. whichbutton and whichpage, both counted from 1, link
 * the taps to the paging.
 */
#include "game/overlay/ItemPanel.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
constexpr int kItemPulseTag = 0x50756c73;  // marks the pulse of a picked item
}  // namespace

// Only stores the settings; no sprite is made here. The layer is kept as a plain pointer, so it
// has to be alive whenever a build method adds to it.
void ItemPanel::setUp(Node* layer, ItemPanelTable table, float scaleX, float scaleY, float scaleAvg,
                      ApplyItem apply) {
  layer_ = layer;
  table_ = std::move(table);
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  scaleAvg_ = scaleAvg;
  apply_ = std::move(apply);
}

Vec2 ItemPanel::at(Vec2 design) const { return {design.x * scaleX_, design.y * scaleY_}; }

// Opacity must be exactly 255. That is how an arrow dimmed to 150, an item held at 254 and a
// button in mid-fade are all refused while still visible.
bool ItemPanel::tappable(const Sprite* node, Vec2 p) {
  // A node at scale 0 is put away: its box shrinks to a point, which must not take a tap.
  return node && node->getOpacity() == 255 && node->getScaleX() != 0 && node->getScaleY() != 0 &&
         node->getBoundingBox().containsPoint(p);
}

void ItemPanel::playOnce(const std::string& file) {
  // Stops all effects, looped ones included, so that the new sound plays alone.
  audio().stopAllEffects();
  audio().playEffect(file);
}

void ItemPanel::func_appriciationVocal() {
  const std::uint32_t r = engine::random().next();
  // The remainder plus one gives 1 to 5: r = 13 leaves 3 and picks Sound_4.mp3.
  playOnce(numberedPicture("Sound_%d.mp3", static_cast<int>(r % 5 + 1)));
}

// --- Building ------------------------------------------------------------------------------

void ItemPanel::buildIcon() {
  // An empty pattern means a panel without an icon; opening and closing test categoryIcon before
  // they use it.
  if (table_.iconPattern.empty()) return;
  categoryIcon = Sprite::create(table_.iconPicture);
  categoryIcon->setPosition(at(table_.iconPos));
  categoryIcon->setScale(scaleX_, scaleY_);
  categoryIcon->setOpacity(0);
  layer_->addChild(categoryIcon, table_.iconZ);
}

void ItemPanel::buildMainButtons() {
  // Slot 0 stays null so that the index equals the category number. The table's own lists start at
  // 0, hence the i - 1 below.
  mainButtons.assign(static_cast<size_t>(table_.categories) + 1, nullptr);
  for (int i = 1; i <= table_.categories; ++i) {
    Sprite* b = Sprite::create(table_.mainPictures[static_cast<size_t>(i - 1)]);
    b->setPosition(at(table_.mainPos[static_cast<size_t>(i - 1)]));
    // A mainPerPage of 0 means no paging, so every button shows. With 4 per page and 6 categories,
    // buttons 5 and 6 start at scale 0 until flip() brings them up.
    const bool firstPage = table_.mainPerPage == 0 || i <= table_.mainPerPage;
    b->setScale(firstPage ? table_.mainScale : 0.0f);
    layer_->addChild(b, table_.mainZ);
    mainButtons[static_cast<size_t>(i)] = b;
  }
}

void ItemPanel::buildArrows() {
  nextArrow = Sprite::create("RD_Next.png");
  nextArrow->setPosition(at(table_.nextPos));
  // Both arrows use the same picture; the next arrow is turned half round.
  nextArrow->setRotation(180);
  nextArrow->setOpacity(255);
  prevArrow = Sprite::create("RD_Next.png");
  prevArrow->setPosition(at(table_.prevPos));
  // The panel starts on page 1, so the previous arrow is dimmed, which also keeps it from taking
  // taps.
  prevArrow->setOpacity(150);
  for (Sprite* a : {nextArrow, prevArrow}) {
    if (table_.arrowsShownAtStart) {
      a->setScale(scaleX_, scaleY_);
    } else {
      a->setScale(0);
    }
  }
  layer_->addChild(nextArrow, table_.arrowZ);
  layer_->addChild(prevArrow, table_.arrowZ);
}

void ItemPanel::buildClose() {
  panelClose = Sprite::create("RD_Close.png");
  panelClose->setPosition(at(table_.closePos));
  panelClose->setScale(scaleX_, scaleY_);
  // With a value below 255 the close button takes no taps until func_openPanel() has faded it in.
  panelClose->setOpacity(table_.closeOpacity);
  layer_->addChild(panelClose, table_.closeZ);
}

void ItemPanel::buildItems() {
  itemButtons.assign(static_cast<size_t>(table_.categories) + 1, {});
  for (int n = 1; n <= table_.categories; ++n) {
    auto& row = itemButtons[static_cast<size_t>(n)];
    row.assign(static_cast<size_t>(table_.itemsPerCategory) + 1, nullptr);
    for (int k = 1; k <= table_.itemsPerCategory; ++k) {
      // The inner call fills in the category number and the outer one the item number, so the
      // pattern needs them in that order.
      Sprite* b = Sprite::create(numberedPicture(numberedPicture(table_.itemPattern, n), k));
      b->setPosition(at(table_.itemPos[static_cast<size_t>(n - 1)][static_cast<size_t>(k - 1)]));
      b->setScale(0);
      // 254 looks solid but fails tappable(), so an item cannot be picked until func_openPanel()
      // brings it to 255.
      b->setOpacity(254);
      layer_->addChild(b, table_.itemZ);
      row[static_cast<size_t>(k)] = b;
    }
  }
}

// --- Pages ---------------------------------------------------------------------------------

std::vector<std::vector<int>> ItemPanel::itemPagesOf(int n) const {
  // A category listed in the table uses its own pages. Any other gets a single page with all its
  // items: with 3 items that is {{1, 2, 3}}.
  for (const auto& [category, pages] : table_.itemPages) {
    if (category == n) return pages;
  }
  std::vector<int> all;
  for (int k = 1; k <= table_.itemsPerCategory; ++k) all.push_back(k);
  return {all};
}

int ItemPanel::pageCount() const {
  if (table_.mainPerPage > 0) {
    // Division rounded up, so a part-filled last page counts: 7 categories at 3 per page give (7 +
    // 2) / 3 = 3.
    return (table_.categories + table_.mainPerPage - 1) / table_.mainPerPage;
  }
  if (whichbutton == 0) return 1;
  return static_cast<int>(itemPagesOf(whichbutton).size());
}

// Main buttons are paged when mainPerPage is set, otherwise the items of the chosen category. With
// 3 per page, button 4 falls on page (4 - 1) / 3 + 1 = 2. With no category chosen, or an item page
// out of range, the list is empty.
std::vector<Sprite*> ItemPanel::pagedNodes(int page) const {
  std::vector<Sprite*> nodes;
  if (table_.mainPerPage > 0) {
    for (int i = 1; i <= table_.categories; ++i) {
      if ((i - 1) / table_.mainPerPage + 1 == page)
        nodes.push_back(mainButtons[static_cast<size_t>(i)]);
    }
    return nodes;
  }
  if (whichbutton == 0) return nodes;
  const auto pages = itemPagesOf(whichbutton);
  if (page < 1 || page > static_cast<int>(pages.size())) return nodes;
  for (int k : pages[static_cast<size_t>(page - 1)]) {
    nodes.push_back(itemButtons[static_cast<size_t>(whichbutton)][static_cast<size_t>(k)]);
  }
  return nodes;
}

std::vector<Sprite*> ItemPanel::allPagedNodes() const {
  std::vector<Sprite*> nodes;
  if (table_.mainPerPage > 0) {
    // Starting at begin() + 1 skips the null slot 0, which callers would otherwise dereference.
    nodes.assign(mainButtons.begin() + 1, mainButtons.end());
  } else if (whichbutton != 0) {
    const auto& row = itemButtons[static_cast<size_t>(whichbutton)];
    nodes.assign(row.begin() + 1, row.end());
  }
  return nodes;
}

// Hides all paged nodes, then shows those of the new page. The page number is not clamped here:
// the opacities set at the end switch off the arrow that would lead past the first or last page.
void ItemPanel::flip(int step) {
  playOnce("btnClick.mp3");
  whichpage += step;
  if (table_.logPage) log().writef("value of whichpage is-->%d", whichpage);
  for (Sprite* s : allPagedNodes()) {
    // A pulse still running would scale the item up again after it has been hidden.
    if (table_.mainPerPage == 0) s->stopActionByTag(kItemPulseTag);
    s->setScale(0);
  }
  // A page flip shows the page at scale 1, whatever scale the buttons first had.
  for (Sprite* s : pagedNodes(whichpage)) s->setScale(1);
  prevArrow->setOpacity(whichpage > 1 ? 255 : 150);
  nextArrow->setOpacity(whichpage < pageCount() ? 255 : 150);
}

// page counts from 1 and must exist for this category; unlike pagedNodes(), there is no range
// check. All items are hidden first, so nothing from another page stays behind.
void ItemPanel::showItemPage(int n, int page, float scale) {
  const auto pages = itemPagesOf(n);
  for (int k = 1; k <= table_.itemsPerCategory; ++k) {
    itemButtons[static_cast<size_t>(n)][static_cast<size_t>(k)]->setScale(0);
  }
  for (int k : pages[static_cast<size_t>(page - 1)]) {
    itemButtons[static_cast<size_t>(n)][static_cast<size_t>(k)]->setScale(scale);
  }
}

void ItemPanel::pulseItem(Sprite* button) const {
  Action* pulse =
      Sequence::create(ScaleTo::create(0.5f, 1.1f * scaleAvg_), ScaleTo::create(0.5f, scaleAvg_));
  // The tag lets flip() stop this pulse alone and leave an item's other actions, such as its fade,
  // running.
  pulse->setTag(kItemPulseTag);
  button->runAction(pulse);
}

// --- Taps ----------------------------------------------------------------------------------

bool ItemPanel::tapMainButtons(Vec2 p) {
  bool took = false;
  for (int i = 1; i <= table_.categories; ++i) {
    Sprite* b = mainButtons[static_cast<size_t>(i)];
    if (!tappable(b, p)) continue;
    // Puts the paging back to page 1 and gives the arrows the matching look before the panel
    // opens.
    if (table_.mainTapResetsArrows) {
      whichpage = 1;
      nextArrow->setOpacity(255);
      prevArrow->setOpacity(150);
    }
    playOnce("btnClick.mp3");
    whichbutton = i;
    if (table_.logMainPress) log().writef("Value of whichbutton press is-->%d", i);
    took = true;
    if (table_.mainPulseThenOpen) {
      // The panel opens when the pulse ends, on the category chosen last.
      b->runAction(Sequence::create(ScaleTo::create(0.5f, 1.1f * scaleAvg_),
                                    ScaleTo::create(0.5f, scaleAvg_),
                                    CallFunc::create([this] { func_openPanel(); })));
      // The search goes on here, so where buttons overlap, a later one under the point takes over
      // whichbutton. The direct path below stops at the first hit.
      continue;
    }
    func_openPanel();
    break;
  }
  return took;
}

bool ItemPanel::tapArrows(Vec2 p) {
  if (tappable(nextArrow, p)) {
    flip(+1);
    return true;
  }
  if (tappable(prevArrow, p)) {
    flip(-1);
    return true;
  }
  return false;
}

bool ItemPanel::tapClose(Vec2 p) {
  if (!tappable(panelClose, p)) return false;
  playOnce("btnClick.mp3");
  // The fade takes the opacity below 255, so further taps on the button are refused while it
  // disappears.
  panelClose->runAction(FadeTo::create(0.5f, 0));
  func_closePanel();
  return true;
}

bool ItemPanel::tapItems(Vec2 p) {
  if (whichbutton == 0) return false;
  // For tables that ask for it, items wait until a fade has run to its end and set itemsReady.
  if (table_.itemsWaitForReady && !itemsReady) return false;
  const auto& row = itemButtons[static_cast<size_t>(whichbutton)];
  for (int k = 1; k <= table_.itemsPerCategory; ++k) {
    if (!tappable(row[static_cast<size_t>(k)], p)) continue;
    // Without a callback the tap still counts as taken, so the caller does not pass it on.
    if (apply_) apply_(whichbutton, k);
    return true;
  }
  return false;
}

// --- Opening and closing -------------------------------------------------------------------

void ItemPanel::func_openPanel() {
  const int n = whichbutton;
  // 0 means that no category has been chosen yet; there is nothing to open.
  if (n < 1 || n > table_.categories) return;
  const bool pagesMain = table_.mainPerPage > 0;
  panelClose->runAction(FadeTo::create(0.5f, 255));
  if (categoryIcon) {
    categoryIcon->runAction(FadeTo::create(0.5f, 255));
    categoryIcon->setTexture(numberedPicture(table_.iconPattern, n));
  }
  for (int i = 1; i <= table_.categories; ++i) {
    Sprite* b = mainButtons[static_cast<size_t>(i)];
    // Transparent keeps the buttons' scale and hides them by opacity; the other way sets scale 0.
    // Both make tappable() refuse them, and func_closePanel() must undo the same property.
    if (table_.mainAway == ItemPanelTable::MainAway::Transparent) {
      b->setOpacity(0);
    } else {
      b->setScale(0);
    }
  }

  // Items of a category opened earlier are put away so that they do not lie under the new ones.
  for (int c = 1; c <= table_.categories; ++c) {
    if (c == n) continue;
    for (int k = 1; k <= table_.itemsPerCategory; ++k) {
      itemButtons[static_cast<size_t>(c)][static_cast<size_t>(k)]->setScale(0);
    }
  }
  showItemPage(n, 1, table_.itemOpenScale);
  for (int k = 1; k <= table_.itemsPerCategory; ++k) {
    Sprite* item = itemButtons[static_cast<size_t>(n)][static_cast<size_t>(k)];
    // A negative fadeTime means no fade: the items can be tapped at once, and itemsReady is left
    // as it was. Items on later pages are raised to 255 as well, since flip() changes only their
    // scale.
    if (table_.fadeTime < 0) {
      item->setOpacity(255);
      continue;
    }
    item->runAction(Sequence::create(DelayTime::create(table_.fadeDelay),
                                     FadeTo::create(table_.fadeTime, 255),
                                     CallFunc::create([this] { itemsReady = true; })));
  }

  // The arrows page the main buttons while the panel is closed, or the open category's items
  // when it has more than one page.
  const bool arrowsShown = !pagesMain && itemPagesOf(n).size() > 1;
  for (Sprite* a : {nextArrow, prevArrow}) a->setScale(arrowsShown ? 1.0f : 0.0f);
}

// Puts the items away and brings the main buttons back. whichbutton keeps its value; the items are
// out of reach because their scale is 0.
void ItemPanel::func_closePanel() {
  const bool pagesMain = table_.mainPerPage > 0;
  for (size_t n = 1; n < itemButtons.size(); ++n) {
    for (size_t k = 1; k < itemButtons[n].size(); ++k) {
      Sprite* item = itemButtons[n][k];
      if (table_.resetOnClose) {
        // Ends unfinished fades and pulses, which could otherwise raise the opacity or scale again
        // after closing. Back at 254, the items go through the fade anew at the next opening.
        item->stopAllActions();
        item->setOpacity(254);
      }
      item->setScale(0);
    }
  }
  for (size_t i = 1; i < mainButtons.size(); ++i) {
    if (table_.mainAway == ItemPanelTable::MainAway::Transparent) {
      mainButtons[i]->setOpacity(255);
    } else {
      mainButtons[i]->setScale(table_.mainScale);
    }
  }
  // With the panel closed, the arrows are of use only if the main buttons themselves have pages.
  for (Sprite* a : {nextArrow, prevArrow}) a->setScale(pagesMain ? 1.0f : 0.0f);
  if (categoryIcon) categoryIcon->runAction(FadeTo::create(0.5f, 0));
}
