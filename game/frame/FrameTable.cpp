/*
 * Keeps one fixed row of frame settings for each of the fourteen activity scenes and finds a row
 * by scene name. A row writes out just the fields it sets, and the rest keep the defaults that
 * FrameParams gives them. The lookup hands out references into the table, so callers share the
 * rows instead of owning them. The table is constant, so a row read twice is the same both times.
 */
#include "game/frame/FrameTable.h"

#include <array>
#include <utility>

namespace {

using CacheAds = FrameParams::CacheAds;

// The activity scenes and where each departs from the common frame (FrameParams' defaults),
// one row a scene.
const std::array<std::pair<std::string_view, FrameParams>, 14> kRows = {{
    {"FindTheBird",
     {.level = 1,
      .introText = 1,
      .cornerButtonY = 700,
      .cacheAds = CacheAds::DoesNothing,
      .completionInterstitial = true}},
    {"TreeCleaning",
     {.level = 2,
      .introText = 2,
      .cacheAds = CacheAds::LogLine,
      .completionInterstitial = true,
      .hintLayer = false,
      .keyListener = false}},
    {"RoomDecoration", {.level = 3, .introText = 3, .cornerButtonY = 670, .hintLayer = false}},
    {"DancingView", {.level = 4, .introText = 4, .cornerButtonY = 670, .hintLayer = false}},
    {"Dressup", {.level = 5, .introText = 5, .cornerButtonY = 670, .hintLayer = false}},
    {"EggBreakView",
     {.level = 6,
      .introText = 6,
      .cornerButtonY = 670,
      .overlayDown70 = true,
      .bannerPeriod = 0.2f,
      .cacheAds = CacheAds::LogLine,
      .touchOnAtEnd = true,
      .completionInterstitial = true}},
    {"FindBird_View1",
     {.level = 8,
      .introText = 8,
      .cornerButtonY = 670,
      .overlayDown70 = true,
      .bannerPeriod = 0.5f,
      .touchOnAtEnd = true}},
    {"FindBird_View2",
     {.level = 8,
      .introText = 0,
      .cornerButtonY = 670,
      .overlayDown70 = true,
      .entryInterstitial = false,
      .touchOnAtEnd = true}},
    {"FindBird_View3",
     {.level = 8,
      .introText = 0,
      .overlayDown70 = true,
      .entryInterstitial = false,
      .touchOnAtEnd = true,
      .completionInterstitial = true,
      .hintLayer = false}},
    {"BirdTraining",
     {.level = 9,
      .introText = 9,
      .cornerButtonY = 700,
      .cacheAds = CacheAds::LogLine,
      .completionInterstitial = true}},
    {"BathView",
     {.level = 10,
      .introText = 10,
      .setsWhichLevel = true,
      .cornerButtonY = 670,
      .overlayDown70 = true,
      .overlayZ = 400,
      .cacheAds = CacheAds::DoesNothing,
      .touchOnAtEnd = true,
      .completionInterstitial = true}},
    {"FeedView",
     {.level = 11,
      .introText = 11,
      .setsWhichLevel = true,
      .cornerButtonY = 700,
      .touchOnAtEnd = true}},
    {"SleepView",
     {.level = 12,
      .introText = 12,
      .setsWhichLevel = true,
      .cornerButtonY = 670,
      .overlayDown70 = true,
      .cacheAds = CacheAds::LogLine,
      .touchOnAtEnd = true,
      .completionInterstitial = true}},
    {"MinigameView",
     {.level = 13,
      .introText = 13,
      .setsWhichLevel = true,
      .cornerButtonY = 700,
      .touchOnAtEnd = true,
      .hintLayer = false}},
}};

}  // namespace

// Compares the names in table order and needs an exact match, capitals and underscores included.
// "FindBird_View2" gives the row with level 8 and introText 0, while a misspelt name quietly gets
// the defaults instead of an error.
const FrameParams& frameRow(std::string_view scene) {
  // The pair is bound by reference on purpose: with a copy here, the returned row would dangle as
  // soon as the function ended.
  for (const auto& [name, row] : kRows) {
    if (name == scene) return row;
  }
  // Static, so that the returned reference outlives the call; unmatched names all share this one
  // object.
  static const FrameParams none;
  return none;
}
