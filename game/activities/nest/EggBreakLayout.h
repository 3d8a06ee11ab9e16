// Where everything of the nest scene stands and how its creatures move: design-canvas points
// (multiplied by the scene's scale factors when placed), kept as data so the scene's code reads
// as its stages. Rows are numbered from 1, as the game numbers its spiders, worms and drops.
#pragma once

#include <array>

#include "engine/base/Geometry.h"
#include "game/app/ScreenKit.h"

namespace eggbreak {

using engine::Vec2;

// A row of things numbered 1..N; a number outside that range throws.
template <class T, int N>
struct Numbered {
  std::array<T, N> items{};
  constexpr T& operator[](int number) { return items.at(static_cast<std::size_t>(number - 1)); }
  constexpr const T& operator[](int number) const {
    return items.at(static_cast<std::size_t>(number - 1));
  }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
  static constexpr int size() { return N; }
};

// Far outside the canvas: where spent hit boxes are parked.
using screenkit::kParked;

// The scene layer sits this much higher than the canvas (screen units); the background, the
// overlay and the tool docks of the lower row make up for it.
inline constexpr float kRaise = 70;

inline constexpr Vec2 kBackground{512, 384};
inline constexpr Vec2 kEgg{514, 432};
inline constexpr Vec2 kNest{533, 235};
inline constexpr Vec2 kWoodenShelf{511, 164};

inline constexpr Numbered<Vec2, 6> kEggDirt{
    {{{524, 574}, {420, 503}, {435, 386}, {522, 501}, {618, 472}, {587, 329}}}};

inline constexpr Numbered<Vec2, 20> kWaterDrops{
    {{{457, 559}, {425, 515}, {408, 440}, {399, 384}, {448, 454}, {481, 447}, {525, 424},
      {541, 491}, {566, 476}, {584, 541}, {624, 416}, {556, 369}, {497, 321}, {584, 324},
      {583, 415}, {523, 598}, {626, 475}, {628, 351}, {489, 393}, {477, 513}}}};

inline constexpr Numbered<Vec2, 3> kLeaves{{{{338, 292}, {690, 259}, {575, 163}}}};
inline constexpr Numbered<Vec2, 4> kFeathers{{{{268, 225}, {666, 205}, {319, 378}, {740, 376}}}};
inline constexpr Numbered<Vec2, 4> kWorms{{{{266, 302}, {725, 325}, {428, 193}, {801, 221}}}};
inline constexpr float kWormMarkerRise = 35;  // screen units above its worm

inline constexpr Numbered<Vec2, 2> kWebs{{{{216, 402}, {836, 391}}}};
inline constexpr Numbered<Vec2, 2> kWebMarkers{{{{193, 450}, {830, 450}}}};
inline constexpr Numbered<Vec2, 2> kSpiders{{{{55, 450}, {1014, 471}}}};

// The worm tray waits off screen at the left and slides in to the right of its rest x.
inline constexpr Vec2 kWormTrayOut{-220, 101};
inline constexpr Vec2 kWormTrayIn{220, 101};
inline constexpr Numbered<Vec2, 4> kTrayWorms{{{{156, 133}, {201, 71}, {289, 133}, {305, 69}}}};
// Where a worm held in the tongs is put down, whether or not the tray has slid in yet.
inline constexpr engine::Rect kWormDropArea{121, 55, 214, 89};

inline constexpr Vec2 kBasketFront{183, 117};  // in the basket
inline constexpr Numbered<Vec2, 3> kBasketLeaves{{{{87, 155}, {108, 197}, {141, 160}}}};
inline constexpr Numbered<Vec2, 4> kBasketFeathers{
    {{{112, 176}, {71, 153}, {143, 144}, {121, 123}}}};
inline constexpr Vec2 kBasketDrop{822, 250};  // where litter lands before it vanishes inside

inline constexpr Vec2 kSprayMist{-133, 218};  // at the bottle's nozzle

// A tool: where it waits off screen, where it rests while in play and whether the rest height is
// counted from the bottom of the screen (the lower row, which stays put while the layer is
// raised).
struct ToolPlace {
  Vec2 start;
  Vec2 dock;
  bool dockOnScreenBottom;
};
inline constexpr Numbered<ToolPlace, 6> kTools{{{
    {{1463, 255}, {863, 255}, false},  // 1 duster
    {{-302, 242}, {302, 242}, false},  // 2 tongs
    {{1484, 97}, {884, 97}, true},     // 3 basket
    {{1471, 191}, {871, 191}, true},   // 4 spray bottle
    {{1436, 145}, {836, 145}, true},   // 5 towel
    {{-155, 447}, {155, 447}, false},  // 6 heater
}}};

// Tool offsets from the finger (screen units): where the tool is held and where its working spot
// (the probe) is, and how large the spot is.
struct Grip {
  Vec2 tool;
  Vec2 probe;
  float probeScaleX, probeScaleY;
};
inline constexpr Grip kDusterGrip{{40, 50}, {40, 120}, 1.5f, 3};
inline constexpr Grip kTongsGrip{{-80, -80}, {-170, -180}, 1, 1};
inline constexpr Grip kSprayGrip{{0, 0}, {-190, 100}, 4, 1};
inline constexpr Grip kTowelGrip{{0, 0}, {0, 0}, 2, 2};
inline constexpr float kLitterLift = 50;  // a leaf or feather is held above the finger

// The heater, its switch and its heat waves for the two heatings.
inline constexpr Vec2 kHeaterSwitch{213, 538};
inline constexpr Vec2 kHeaterSwitchSecond{919, 552};
inline constexpr Vec2 kHeaterDockSecond{880, 459};
inline constexpr Vec2 kHeatWaveStart{174, 127};        // in the heater
inline constexpr Vec2 kHeatWaveFirst{230, 128};        // in the heater
inline constexpr Vec2 kHeatWaveSecondStart{-13, 120};  // in the mirrored heater
inline constexpr Vec2 kHeatWaveSecond{-70, 112};

// The clock is laid out on its own layer and shown at 0.6 about the canvas centre; the offsets
// (screen units) put it in the lower right corner.
inline constexpr Vec2 kClockOffset{556, -410};
inline constexpr float kClockShownScale = 0.6f;
inline constexpr Vec2 kClockFace{517, 423};
inline constexpr Vec2 kClockGlass{517, 424};
struct Hand {
  Vec2 position;
  Vec2 anchor;
};
inline constexpr Numbered<Hand, 3> kClockHands{{{
    {{517, 426}, {0.9f, 0.15f}},
    {{516, 422}, {0.1f, 0.1f}},
    {{518, 428}, {0.34f, 0.42f}},
}}};
inline constexpr float kHeatingSeconds = 10;

// The cracked egg and the tray its loose pieces go to.
inline constexpr Vec2 kPieceTarget{867, 518};
inline constexpr Numbered<Vec2, 4> kShellPieces{{{{513, 432}, {513, 434}, {513, 434}, {515, 430}}}};
inline constexpr Vec2 kPieceTrayOut{1874, 429};
inline constexpr Vec2 kPieceTrayIn{874, 429};
inline constexpr Numbered<Vec2, 3> kTrayPieces{{{{205, 99}, {253, 124}, {93, 24}}}};  // pieces 2..4
inline constexpr Vec2 kBird{513, 431};
// The opacity the shell pieces fade to after the crack; a piece can be carried at exactly this
// opacity once its fade has ended, 0.8 s after the crack.
inline constexpr int kPieceMovable = 253;
// Marks that fade, which the opacity test alone would see ended halfway through.
inline constexpr int kPieceFadeTag = 0x46616465;

// One leg of a spider's crawl: a move to a point or a turn to an angle, over some seconds.
struct Crawl {
  enum Kind { Move, Turn } kind;
  float seconds;
  Vec2 to;        // Move
  float degrees;  // Turn
};
inline constexpr Crawl move(float s, float x, float y) { return {Crawl::Move, s, {x, y}, 0}; }
inline constexpr Crawl turn(float s, float d) { return {Crawl::Turn, s, {}, d}; }

inline constexpr Numbered<Crawl, 12> kSpider1Crawl{{{
    move(0.5f, 55, 450),
    move(3, 195, 398),
    move(3, 248, 381),
    move(1.5f, 305, 345),
    move(1.5f, 363, 288),
    turn(1.5f, -190),
    move(0.5f, 354, 297),
    move(3, 302, 352),
    move(1.5f, 231, 383),
    move(3, 138, 420),
    move(3, 41, 465),
    turn(3, 0),
}}};
inline constexpr Numbered<Crawl, 13> kSpider2Crawl{{{
    move(3, 955, 437),
    move(3, 889, 406),
    move(1.5f, 807, 379),
    move(1.5f, 741, 356),
    move(1.5f, 690, 335),
    turn(1.5f, -150),
    move(0.5f, 700, 324),
    move(3, 754, 356),
    move(1.5f, 819, 379),
    move(3, 881, 402),
    move(3, 937, 426),
    move(3, 979, 444),
    turn(3, 0),
}}};
// The spiders breathe while they crawl: spider 1 flattens, spider 2 narrows.
inline constexpr Numbered<Vec2, 2> kSpiderBreath{{{{1, 0.9f}, {0.9f, 1}}}};

// Random rhythms, drawn once per creature from the engine's seeded numbers (seconds).
inline constexpr float kWriggleMin = 0.5f, kWriggleMax = 1.0f;
inline constexpr float kDripMin = 0.8f, kDripMax = 1.0f;
inline constexpr float kDripPauseMin = 0.5f, kDripPauseMax = 0.8f;
inline constexpr float kDripFall = 30;  // screen units

// Rubbing steps: a cobweb fades by this much per rub and goes once below kWebGone.
inline constexpr int kWebRub = 2;
inline constexpr int kWebGone = 3;
inline constexpr int kDrops = 20;

}  // namespace eggbreak
