#include "platform/common/Placeholder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/common/PlaceholderLayout.h"

namespace desktop {

namespace {

// The name's words, read as the guesses of a picture's kind read them.
using namespace placeholder_words;

// The name without its extension, a "(N)" copy number, frame numbers and trailing underscores:
// the frames of one animation ("bird_anim_1.png" ... "bird_anim_5.png") share their colours.
std::string stem(const std::string& name) {
  std::string s = name;
  // The extension goes first, because the digits are stripped from the end: "bird_anim_1.png"
  // becomes "bird_anim_1" and then "bird_anim".
  if (const auto dot = s.rfind('.'); dot != std::string::npos) s.erase(dot);
  // Everything from the first bracket on is cut, so "egg (2)" leaves "egg " and the loop below
  // takes the space.
  if (const auto paren = s.find('('); paren != std::string::npos) s.erase(paren);
  while (!s.empty() && (std::isdigit(static_cast<unsigned char>(s.back())) || s.back() == '_' ||
                        s.back() == ' ')) {
    s.pop_back();
  }
  // A name made of digits alone, such as "12.png", is stripped to nothing. It then falls back to
  // the full name, so that such pictures are still seeded by their own names.
  return s.empty() ? name : s;
}

// What a painter needs to know about one picture's colours and variations. The hash comes from the
// stem, so it is the same for all frames of an animation, while the frame number is what may
// differ between them.
struct Palette {
  Rgba main, light, dark, outline;
  float hue;
  bool deep;  // a deep family ("deep-purple"): boards and skies dark enough for pale text
  std::uint32_t hash;
  int frame;  // the number at the end of the name (a frame of an animation), or 0
};

// Counts the digits at the end of the name without its extension: "clock_3.png" gives 3. A name
// with no dot is read whole, since substr then gets npos as its length.
int frameNumber(const std::string& name) {
  const std::string base = name.substr(0, name.rfind('.'));
  std::size_t digits = base.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(base[digits - 1]))) --digits;
  // Runs of four digits or more count as no frame, so "photo_2048.png" gives 0. The limit also
  // keeps std::stoi within the range of an int, where it would otherwise throw.
  if (digits < base.size() && base.size() - digits < 4) return std::stoi(base.substr(digits));
  return 0;
}

// The colours of a family, with the variations seeded by the picture's own stem.
Palette paletteOf(const std::string& name, const std::string& family) {
  const FamilyColours f = familyColours(family);
  // The values are matched to the fields of Palette by position, so a field added or moved there
  // must be added or moved here too.
  return {f.main,
          f.light,
          f.dark,
          f.outline,
          f.hue,
          isDeepFamily(family),
          nameHash(stem(name)),
          frameNumber(name)};
}

// Turns the hash and a salt into a repeatable number from 0 to 0.9999 in steps of 0.0001. Equal
// salts give equal numbers, so a painter that wants unrelated values for size and position must
// use different salts. Changing a salt or a constant here changes the look of existing pictures.
float unit(std::uint32_t hash, int salt) {
  std::uint32_t x = hash ^ (0x9E3779B9u * static_cast<std::uint32_t>(salt + 1));
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  return static_cast<float>(x % 10000) / 10000.0f;
}

const Rgba kWhite{255, 255, 255, 255};
const Rgba kInk{40, 30, 45, 255};
const Rgba kBeak{250, 160, 40, 255};
const Rgba kGold{250, 205, 60, 255};
// Shared by the princess's face and the lids that paintEyes lays over it. The two must stay the
// same colour or the lids would show as patches.
const Rgba kSkin{248, 208, 170, 255};
// Partly transparent, so the colour of the cheek beneath tints it.
const Rgba kBlush{245, 140, 150, 150};

// Draws an ellipse with a dark rim of width t.
void outlinedEllipse(Canvas& c, float cx, float cy, float rx, float ry, float t, Rgba fill,
                     Rgba rim) {
  // The rim is a full, larger ellipse and the fill covers its middle, which leaves a ring t wide.
  // The shape therefore reaches t beyond rx and ry, which callers must allow for near the edge of
  // the picture.
  c.fillEllipse(cx, cy, rx + t, ry + t, rim);
  c.fillEllipse(cx, cy, rx, ry, fill);
}

// A closed eye is one flat line, 2r long. An open one is stacked from an ink disc, the white, a
// pupil and a glint, and reaches 1.12r from its centre because of the ink rim.
void eye(Canvas& c, float cx, float cy, float r, bool closed = false) {
  if (closed) {
    c.strokeLine({cx - r, cy}, {cx + r, cy}, std::max(1.0f, r * 0.35f), kInk);
    return;
  }
  c.fillCircle(cx, cy, r * 1.12f, kInk);
  c.fillCircle(cx, cy, r, kWhite);
  // The pupil sits a little right of and below the centre, so the figures look to the side instead
  // of staring straight ahead.
  c.fillCircle(cx + r * 0.18f, cy + r * 0.1f, r * 0.55f, kInk);
  c.fillCircle(cx + r * 0.35f, cy - r * 0.15f, r * 0.18f, kWhite);
}

// Paints either a whole sky with a hill, or, for a front layer, just the ground and its bushes.
// The front layer returns before any sky is drawn, because what lies behind it has to show
// through.
void paintBackground(Canvas& c, const Palette& p, bool front) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  if (front) {
    // A front layer over another background: ground and bushes, clear above.
    const Rgba ground = fromHsl(p.hue + 100, 0.45f, 0.55f);
    for (int i = 0; i < 5; ++i) {
      // Five bushes stand at 0.1, 0.3, 0.5, 0.7 and 0.9 of the width with radii from 0.08 to 0.14
      // of the height. The ground is drawn after them and hides their lower parts.
      const float r = h * (0.08f + 0.06f * unit(p.hash, i));
      c.fillCircle(w * (0.1f + 0.2f * static_cast<float>(i)), h * 0.8f, r, shade(ground, -0.15f));
    }
    c.fillEllipse(w * 0.5f, h * 1.1f, w * 0.9f, h * 0.3f, ground);
    return;
  }
  // A deep sky (dusk) carries pale words; the usual one is a light day.
  if (p.deep) {
    c.fillVerticalGradient(fromHsl(p.hue, 0.5f, 0.2f), fromHsl(p.hue + 25, 0.45f, 0.3f));
  } else {
    c.fillVerticalGradient(fromHsl(p.hue, 0.55f, 0.86f), fromHsl(p.hue + 40, 0.5f, 0.7f));
  }
  // White at the usual strength would wash out a dark sky, so a deep family gets a much fainter
  // glow.
  const std::uint8_t glow = p.deep ? 30 : 110;
  // Soft light in the sky. A disc that crosses a side comes back in from the other, so copies of
  // the picture laid side by side (a landscape that scrolls) join without an edge.
  for (int i = 0; i < 4; ++i) {
    // Salts 0 to 3 give the radii, 10 to 13 the horizontal places and 20 to 23 the heights, so the
    // size of a disc says nothing about where it lies.
    const float r = std::min(w, h) * (0.12f + 0.14f * unit(p.hash, i));
    const float x = w * unit(p.hash, i + 10), y = h * 0.55f * unit(p.hash, i + 20);
    c.fillSoftDisc(x, y, r, withAlpha(kWhite, glow));
    // With w = 1000, a disc at x = 50 with r = 200 loses its part from -150 to 0. The copy at x =
    // 1050 covers 850 to 1250, so the lost part appears at 850 to 1000, just where the next
    // picture to the left ends.
    if (x - r < 0) c.fillSoftDisc(x + w, y, r, withAlpha(kWhite, glow));
    if (x + r > w) c.fillSoftDisc(x - w, y, r, withAlpha(kWhite, glow));
  }
  // The hill is centred, so it meets both sides at the same height, about 0.84h against 0.78h in
  // the middle. Moving it sideways would put a step in the join of a scrolling landscape.
  c.fillEllipse(w * 0.5f, h * 1.08f, w * 0.85f, h * 0.3f,
                withAlpha(fromHsl(p.hue + 100, 0.45f, 0.62f), 170));
}

void paintBird(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // The rim is a fortieth of the shorter side but at least one pixel, so pictures under 40 pixels
  // keep a visible outline.
  const float m = std::min(w, h), t = std::max(1.0f, m * 0.025f);
  // Tail, feet, body, belly, wing, head, beak, eye.
  c.fillPolygon({{w * 0.2f, h * 0.55f}, {w * 0.03f, h * 0.42f}, {w * 0.08f, h * 0.7f}}, p.outline);
  c.fillPolygon({{w * 0.19f, h * 0.56f}, {w * 0.06f, h * 0.46f}, {w * 0.1f, h * 0.66f}}, p.dark);
  c.strokeLine({w * 0.4f, h * 0.85f}, {w * 0.38f, h * 0.96f}, t * 1.6f, kBeak);
  c.strokeLine({w * 0.55f, h * 0.85f}, {w * 0.57f, h * 0.96f}, t * 1.6f, kBeak);
  outlinedEllipse(c, w * 0.46f, h * 0.6f, w * 0.33f, h * 0.28f, t, p.main, p.outline);
  c.fillEllipse(w * 0.5f, h * 0.68f, w * 0.2f, h * 0.16f, p.light);
  c.fillEllipse(w * 0.36f, h * 0.6f, w * 0.16f, h * 0.12f, p.dark);
  // The head is measured by the shorter side and stays round while the body stretches with the
  // picture. The beak ends 1.5 radii to the right: at most 0.64w + 0.33w = 0.97w, so it stays
  // inside the picture at any proportions.
  const float hx = w * 0.64f, hy = h * 0.36f, hr = m * 0.22f;
  outlinedEllipse(c, hx, hy, hr, hr, t, p.main, p.outline);
  c.fillPolygon({{hx + hr * 0.8f, hy - hr * 0.2f},
                 {hx + hr * 1.5f, hy + hr * 0.12f},
                 {hx + hr * 0.8f, hy + hr * 0.42f}},
                kBeak);
  eye(c, hx + hr * 0.25f, hy - hr * 0.1f, hr * 0.32f);
  c.fillCircle(hx - hr * 0.1f, hy + hr * 0.45f, hr * 0.18f, kBlush);
}

void paintOwl(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h), t = std::max(1.0f, m * 0.025f);
  c.fillPolygon({{w * 0.18f, h * 0.3f}, {w * 0.22f, h * 0.04f}, {w * 0.42f, h * 0.22f}}, p.outline);
  c.fillPolygon({{w * 0.82f, h * 0.3f}, {w * 0.78f, h * 0.04f}, {w * 0.58f, h * 0.22f}}, p.outline);
  // The body comes after the ears, so it covers their lower corners and they seem to grow out of
  // it.
  outlinedEllipse(c, w * 0.5f, h * 0.56f, w * 0.38f, h * 0.4f, t, p.main, p.outline);
  c.fillEllipse(w * 0.5f, h * 0.72f, w * 0.24f, h * 0.2f, p.light);
  c.fillEllipse(w * 0.16f, h * 0.6f, w * 0.08f, h * 0.2f, p.dark);
  c.fillEllipse(w * 0.84f, h * 0.6f, w * 0.08f, h * 0.2f, p.dark);
  const float er = m * 0.14f;
  // The gold disc reaches 1.3er and the eye with its rim 1.12er, which leaves a gold ring 0.18er
  // wide around each eye.
  c.fillCircle(w * 0.35f, h * 0.38f, er * 1.3f, kGold);
  c.fillCircle(w * 0.65f, h * 0.38f, er * 1.3f, kGold);
  eye(c, w * 0.35f, h * 0.38f, er);
  eye(c, w * 0.65f, h * 0.38f, er);
  c.fillPolygon({{w * 0.45f, h * 0.47f}, {w * 0.55f, h * 0.47f}, {w * 0.5f, h * 0.56f}}, kBeak);
}

// `faceDrop`: how much lower (a share of the height) her face sits, so that her eyes fall inside
// the blink picture that the popups lay over her.
void paintPrincess(Canvas& c, const Palette& p, float faceDrop) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h), t = std::max(1.0f, m * 0.02f);
  // A tall figure with her face near the top of the picture (her eyes a tenth of the way down,
  // where the blinking eyelids are laid over her), a small tiara on her hair.
  const float hr = std::min(w * 0.16f, h * 0.085f), hx = w * 0.5f;
  // The eyes are drawn 0.05hr above the centre of the head, and the same amount is added here, so
  // they land at exactly h * (0.105 + faceDrop). With h = 1000 that is 105, or 117 for a faceDrop
  // of 0.012. Change this together with the eye calls below.
  const float hy = h * (0.105f + faceDrop) + hr * 0.05f;
  // This is the lowest point of the head, whose vertical radius is 1.05hr. The top of the dress,
  // the belt and the arms are measured from here and follow the head when the face drops, while
  // the hem stays fixed to the picture.
  const float neck = hy + hr * 1.05f;
  const Rgba hair{150, 90, 50, 255};
  // Hair behind, dress, sleeves and arms, head, tiara, face.
  c.fillEllipse(hx, hy + hr * 0.7f, hr * 1.3f, hr * 1.8f, hair);
  c.fillPolygon(
      {{w * 0.14f, h * 0.98f}, {w * 0.86f, h * 0.98f}, {w * 0.62f, neck}, {w * 0.38f, neck}},
      p.outline);
  c.fillPolygon({{w * 0.17f, h * 0.965f},
                 {w * 0.83f, h * 0.965f},
                 {w * 0.605f, neck + t},
                 {w * 0.395f, neck + t}},
                p.main);
  c.fillRoundRect(w * 0.16f, h * 0.9f, w * 0.68f, h * 0.035f, h * 0.017f, p.light);
  c.fillRoundRect(w * 0.4f, neck + h * 0.13f, w * 0.2f, h * 0.03f, h * 0.015f, p.light);
  const float arm = std::max(2.0f, m * 0.06f);
  c.strokeLine({w * 0.41f, neck + h * 0.04f}, {w * 0.27f, neck + h * 0.25f}, arm, kSkin);
  c.strokeLine({w * 0.59f, neck + h * 0.04f}, {w * 0.73f, neck + h * 0.25f}, arm, kSkin);
  outlinedEllipse(c, hx, hy, hr, hr * 1.05f, t, kSkin, Rgba{120, 70, 40, 255});
  c.fillEllipse(hx, hy - hr * 0.75f, hr * 0.95f, hr * 0.35f, hair);
  // Three spikes for the tiara, the middle one higher (0.55hr against 0.38hr). The band drawn
  // after the loop runs from 0.9hr to 0.72hr above the centre and hides their bases at 0.8hr.
  for (int i = -1; i <= 1; ++i) {
    const float x = hx + static_cast<float>(i) * hr * 0.4f, peak = i == 0 ? 0.55f : 0.38f;
    c.fillPolygon({{x - hr * 0.2f, hy - hr * 0.8f},
                   {x + hr * 0.2f, hy - hr * 0.8f},
                   {x, hy - hr * (0.8f + peak)}},
                  kGold);
  }
  c.fillRoundRect(hx - hr * 0.65f, hy - hr * 0.9f, hr * 1.3f, hr * 0.18f, hr * 0.09f, kGold);
  eye(c, hx - hr * 0.38f, hy - hr * 0.05f, hr * 0.2f);
  eye(c, hx + hr * 0.38f, hy - hr * 0.05f, hr * 0.2f);
  c.fillCircle(hx - hr * 0.55f, hy + hr * 0.35f, hr * 0.15f, kBlush);
  c.fillCircle(hx + hr * 0.55f, hy + hr * 0.35f, hr * 0.15f, kBlush);
  c.strokeLine({hx - hr * 0.25f, hy + hr * 0.5f}, {hx + hr * 0.25f, hy + hr * 0.5f},
               std::max(1.0f, hr * 0.08f), Rgba{200, 60, 80, 255});
}

void paintSpider(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h);
  const Rgba body = shade(p.main, -0.55f);
  const float cx = w * 0.5f, cy = h * 0.55f;
  // Four pairs of legs leave the body at 0.4h, 0.5h, 0.6h and 0.7h. Each goes up to a knee and
  // down to a foot, mirrored left and right, and the body drawn afterwards covers the inner ends.
  for (int i = 0; i < 4; ++i) {
    const float y = cy - h * 0.15f + h * 0.1f * static_cast<float>(i);
    const float lw = std::max(1.0f, m * 0.035f);
    c.strokeLine({cx, y}, {w * 0.22f, y - h * 0.12f}, lw, body);
    c.strokeLine({w * 0.22f, y - h * 0.12f}, {w * 0.06f, y + h * 0.08f}, lw, body);
    c.strokeLine({cx, y}, {w * 0.78f, y - h * 0.12f}, lw, body);
    c.strokeLine({w * 0.78f, y - h * 0.12f}, {w * 0.94f, y + h * 0.08f}, lw, body);
  }
  c.fillEllipse(cx, cy + h * 0.08f, w * 0.22f, h * 0.22f, body);
  c.fillEllipse(cx, cy - h * 0.17f, w * 0.15f, h * 0.14f, shade(body, 0.15f));
  c.fillCircle(cx, cy + h * 0.1f, m * 0.08f, p.main);
  eye(c, cx - w * 0.06f, cy - h * 0.19f, m * 0.06f);
  eye(c, cx + w * 0.06f, cy - h * 0.19f, m * 0.06f);
}

void paintWorm(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h);
  const int n = 5;
  // The radius is 0.3h or, for n = 5, an eighth of the width, whichever is smaller, so the worm
  // fits both long and nearly square pictures.
  const float r = std::min(h * 0.3f, w / (n + 1.0f) * 0.75f);
  float hx = 0, hy = 0;
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 puts the first centre at r and the last at w - r. With w = 600 and h =
    // 200, r is 60 and the centres lie at 60, 180, 300, 420 and 540.
    const float x = r + (w - 2 * r) * static_cast<float>(i) / (n - 1);
    const float y = h * 0.55f + std::sin(static_cast<float>(i) * 1.3f) * h * 0.12f;
    // The segments grow from 0.8r at the tail to r at the head, which is the last one drawn and so
    // lies on top of its neighbour.
    const float ri = r * (0.8f + 0.2f * static_cast<float>(i) / (n - 1));
    outlinedEllipse(c, x, y, ri, ri, std::max(1.0f, m * 0.03f), i % 2 ? p.main : p.light,
                    p.outline);
    // Overwritten on each pass, so after the loop these hold the centre of the last segment, where
    // the face goes.
    hx = x;
    hy = y;
  }
  eye(c, hx - r * 0.3f, hy - r * 0.25f, r * 0.28f);
  eye(c, hx + r * 0.3f, hy - r * 0.25f, r * 0.28f);
  c.strokeLine({hx - r * 0.25f, hy + r * 0.4f}, {hx + r * 0.25f, hy + r * 0.4f},
               std::max(1.0f, r * 0.1f), kInk);
}

void paintEgg(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h);
  const Rgba shell = fromHsl(p.hue, 0.55f, 0.9f);
  outlinedEllipse(c, w * 0.5f, h * 0.54f, w * 0.4f, h * 0.44f, std::max(1.0f, m * 0.03f), shell,
                  shade(p.main, -0.4f));
  for (int i = 0; i < 4; ++i) {
    // Salts 0 to 3, 5 to 8 and 9 to 12 do not overlap, so place and size vary separately. The
    // centres stay within 0.3 to 0.7 of the width and 0.3 to 0.5 of the height, above the band.
    c.fillCircle(w * (0.3f + 0.4f * unit(p.hash, i)), h * (0.3f + 0.2f * unit(p.hash, i + 5)),
                 m * (0.04f + 0.04f * unit(p.hash, i + 9)), p.light);
  }
  c.fillRoundRect(w * 0.12f, h * 0.72f, w * 0.76f, h * 0.07f, h * 0.035f, p.main);
  eye(c, w * 0.38f, h * 0.55f, m * 0.07f);
  eye(c, w * 0.62f, h * 0.55f, m * 0.07f);
  c.fillCircle(w * 0.3f, h * 0.64f, m * 0.05f, kBlush);
  c.fillCircle(w * 0.7f, h * 0.64f, m * 0.05f, kBlush);
}

// Expects a name already in lower case, since it is searched for lower-case pieces. Paints a pair
// of eyes, open or shut, with skin behind the lids for the princess alone.
void paintEyes(Canvas& c, const std::string& lowered) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // The ink rim reaches 1.12r: at most 0.47h up and down from the middle, and 0.224w sideways from
  // centres 0.28w away from the edges. Neither limit lets an eye be cut off.
  const float r = std::min(h * 0.42f, w * 0.2f);
  // The princess's blink pictures are shown only while she blinks: shut lids on her skin over the
  // open eyes of the figure beneath. The popups lay theirs to the right of her eyes: there each
  // lid is a disc of skin just larger than her eye, where her eye falls, so nothing sticks out
  // past her face; on the title a patch as wide as the picture stays inside her face.
  const bool princess = contains(lowered, "princess");
  // A princess's eyes are shut even if her file name does not say "close", because the open ones
  // belong to the figure beneath.
  const bool closed = contains(lowered, "close") || princess;
  if (princess && contains(lowered, "popup")) {
    // The lid is sized by the height and its places by the width, so these numbers suit the
    // proportions of the popups' blink picture. They go with the faceDrop that paintLook gives the
    // popup princess; moving one means checking the other.
    const float lid = h * 0.46f;
    for (const float x : {w * 0.155f, w * 0.555f}) {
      c.fillCircle(x, h * 0.53f, lid, kSkin);
      eye(c, x, h * 0.56f, lid * 0.8f, true);
    }
    return;
  }
  // The skin has to be laid before the two shut lines. Other closed eyes get no patch and are just
  // lines on a clear picture.
  if (closed && princess) c.fillRoundRect(0, 0, w, h, h * 0.2f, kSkin);
  eye(c, w * 0.28f, h * 0.5f, r, closed);
  eye(c, w * 0.72f, h * 0.5f, r, closed);
}

// Three stacked rounded boxes make the body, a pale ellipse gives the shine, and one white sign
// goes on top. The sign is picked from the words in `ws`, which the caller replaces when the table
// already supplies a sign.
void paintButton(Canvas& c, const Palette& p, const std::string& name,
                 const std::vector<std::string>& ws, bool signedByTable) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h);
  const float inset = std::max(1.0f, m * 0.04f);
  const float r = m * 0.32f;
  // This box sits lower than the ones above it. With m = 100 the inset is 4: the outline spans 8
  // to h - 4, the white 6.4 to h - 9.6 and the colour 9.6 to h - 12.8, so the outline shows mostly
  // below, like a shadowed edge.
  c.fillRoundRect(inset, inset * 2, w - 2 * inset, h - 3 * inset, r, p.outline);
  c.fillRoundRect(inset * 1.6f, inset * 1.6f, w - 3.2f * inset, h - 4 * inset, r, kWhite);
  c.fillRoundRectGradient(inset * 2.4f, inset * 2.4f, w - 4.8f * inset, h - 5.6f * inset, r * 0.9f,
                          p.light, p.main);
  c.fillEllipse(w * 0.5f, h * 0.3f, w * 0.32f, h * 0.1f, withAlpha(kWhite, 110));
  // A sign that says what the button does.
  const float cx = w * 0.5f, cy = h * 0.52f, s = m * 0.2f, lw = std::max(2.0f, m * 0.07f);
  // The first matching word wins, so a name holding both "play" and "next" gets the triangle.
  // Whole words are compared here, not pieces of the name.
  if (hasWord(ws, "play")) {
    c.fillPolygon({{cx - s * 0.7f, cy - s}, {cx + s, cy}, {cx - s * 0.7f, cy + s}}, kWhite);
  } else if (hasWord(ws, "close") || hasWord(ws, "no")) {
    c.strokeLine({cx - s, cy - s}, {cx + s, cy + s}, lw, kWhite);
    c.strokeLine({cx - s, cy + s}, {cx + s, cy - s}, lw, kWhite);
  } else if (hasWord(ws, "yes")) {
    c.strokeLine({cx - s, cy}, {cx - s * 0.2f, cy + s * 0.8f}, lw, kWhite);
    c.strokeLine({cx - s * 0.2f, cy + s * 0.8f}, {cx + s, cy - s * 0.8f}, lw, kWhite);
  } else if (hasWord(ws, "next")) {
    c.strokeLine({cx - s * 0.4f, cy - s}, {cx + s * 0.5f, cy}, lw, kWhite);
    c.strokeLine({cx + s * 0.5f, cy}, {cx - s * 0.4f, cy + s}, lw, kWhite);
  } else if (hasWord(ws, "back")) {
    c.strokeLine({cx + s * 0.4f, cy - s}, {cx - s * 0.5f, cy}, lw, kWhite);
    c.strokeLine({cx - s * 0.5f, cy}, {cx + s * 0.4f, cy + s}, lw, kWhite);
  } else if (hasWord(ws, "more")) {
    for (int i = -1; i <= 1; ++i)
      c.fillCircle(cx + s * 0.8f * static_cast<float>(i), cy, lw * 0.6f, kWhite);
  } else if (buttonNumber(name) < 0 && !signedByTable) {
    // A plain dot marks a button that no word explains. It is left out when buttonNumber gives
    // zero or more, or when the table has a sign, since it would lie beneath that.
    c.fillCircle(cx, cy, s * 0.5f, withAlpha(kWhite, 200));
  }
}

void paintArrow(Canvas& c, const Palette& p, const std::vector<std::string>& ws) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // Drawn pointing right on a unit square, then turned.
  int turns = 0;  // quarter turns clockwise from "right"
  // These tests are not exclusive and the last match counts: "up" beats "left", which beats
  // "down". A name with none of them leaves the arrow pointing right.
  if (hasWord(ws, "down")) turns = 1;
  if (hasWord(ws, "left")) turns = 2;
  if (hasWord(ws, "up")) turns = 3;
  // Turning happens on the unit square and scaling afterwards, so an arrow pointing up or down
  // still fills a picture that is not square.
  auto at = [&](float u, float v) {
    // (u, v) in 0..1 with the arrow pointing right; turned about the centre.
    float x = u - 0.5f, y = v - 0.5f;
    for (int i = 0; i < turns; ++i) {
      // One quarter turn maps (x, y) to (-y, x). The tip at (0.96, 0.5) is (0.46, 0) from the
      // centre, becomes (0, 0.46) and lands at (0.5, 0.96), which is the bottom, since y grows
      // downwards.
      const float nx = -y, ny = x;
      x = nx;
      y = ny;
    }
    return Point{(x + 0.5f) * w, (y + 0.5f) * h};
  };
  // Draws the shaft and the head, both pushed outwards by `grow` in unit coordinates. The shaft's
  // right end does not grow: it runs to 0.58, under the head that starts at 0.5, so no gap opens
  // between them.
  auto arrow = [&](float grow, Rgba col) {
    c.fillPolygon({at(0.05f - grow, 0.36f - grow), at(0.58f, 0.36f - grow), at(0.58f, 0.64f + grow),
                   at(0.05f - grow, 0.64f + grow)},
                  col);
    c.fillPolygon({at(0.5f - grow, 0.1f - grow * 1.6f), at(0.96f + grow * 1.4f, 0.5f),
                   at(0.5f - grow, 0.9f + grow * 1.6f)},
                  col);
  };
  arrow(0.035f, p.outline);
  arrow(0.0f, p.main);
  // The shine goes through the same turning function as the arrow and so stays on the shaft
  // whichever way it points.
  c.fillPolygon({at(0.08f, 0.4f), at(0.55f, 0.4f), at(0.55f, 0.47f), at(0.08f, 0.47f)},
                withAlpha(kWhite, 120));
}

void paintHand(Canvas& c) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h);
  const Rgba rim{150, 95, 60, 255};
  const float fw = w * 0.2f, t = std::max(1.0f, m * 0.03f);
  // Index finger up, three folded fingers, thumb, palm: rim first, then skin.
  auto shapes = [&](float g, Rgba col) {
    // `g` widens a shape on each side, hence 2 * g on the widths. Every part of the hand must use
    // it, or that part would have no rim.
    c.strokeLine({w * 0.42f, h * 0.12f}, {w * 0.42f, h * 0.55f}, fw + 2 * g, col);
    for (int i = 0; i < 3; ++i) {
      const float x = w * (0.57f + 0.13f * static_cast<float>(i));
      c.strokeLine({x, h * 0.5f}, {x, h * 0.62f}, fw * 0.9f + 2 * g, col);
    }
    c.strokeLine({w * 0.3f, h * 0.66f}, {w * 0.16f, h * 0.52f}, fw * 0.85f + 2 * g, col);
    c.fillRoundRect(w * 0.3f - g, h * 0.52f - g, w * 0.55f + 2 * g, h * 0.42f + 2 * g, w * 0.16f,
                    col);
  };
  // The whole hand is drawn in the rim colour before any skin. Rimming finger by finger would
  // leave dark lines where the fingers meet the palm.
  shapes(t, rim);
  shapes(0, kSkin);
  c.fillEllipse(w * 0.42f, h * 0.16f, fw * 0.25f, fw * 0.2f, Rgba{255, 235, 225, 255});
}

void paintWing(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h), t = std::max(1.0f, m * 0.02f);
  // Feathers fanning out from the shoulder at the top left.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 4; ++i) {
      // Runs from 0 to 1 over the four feathers. Their centres move from (0.35w, 0.4h) to (0.53w,
      // 0.54h) while they become slightly shorter and thicker.
      const float k = static_cast<float>(i) / 3.0f;
      const float cx = w * (0.35f + 0.18f * k), cy = h * (0.4f + 0.14f * k);
      const float rx = w * (0.3f - 0.04f * k), ry = h * (0.16f + 0.02f * k);
      // All rims are drawn in the first pass, so the second covers them wherever feathers overlap
      // and the outline is left around the wing as a whole.
      if (pass == 0) {
        c.fillEllipse(cx, cy, rx + t, ry + t, p.outline);
      } else {
        c.fillEllipse(cx, cy, rx, ry, i % 2 ? p.light : p.main);
      }
    }
  }
}

void paintTree(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h), t = std::max(1.0f, m * 0.02f);
  const Rgba bark{140, 90, 50, 255}, barkRim{80, 50, 25, 255};
  // The leaves take a hue from 85 to 134 whatever the family, so a tree stays green and its name
  // varies just the shade.
  const Rgba leaves = fromHsl(85.0f + static_cast<float>(p.hash % 50), 0.5f, 0.45f);
  c.fillRoundRect(w * 0.41f - t, h * 0.5f, w * 0.18f + 2 * t, h * 0.5f, w * 0.04f, barkRim);
  c.fillRoundRect(w * 0.41f, h * 0.5f, w * 0.18f, h * 0.5f - t, w * 0.04f, bark);
  const struct {
    float x, y, r;
  } blobs[] = {{0.5f, 0.25f, 0.22f}, {0.3f, 0.38f, 0.2f}, {0.7f, 0.38f, 0.2f}, {0.5f, 0.45f, 0.2f}};
  // The darker, larger discs all come before the plain ones, so the crown gets one outline around
  // it and no circles inside. The crown also hides the top of the trunk, which begins at 0.5h.
  for (const auto& b : blobs) c.fillCircle(w * b.x, h * b.y, m * b.r + t, shade(leaves, -0.45f));
  for (const auto& b : blobs) c.fillCircle(w * b.x, h * b.y, m * b.r, leaves);
  c.fillCircle(w * 0.42f, h * 0.2f, m * 0.08f, shade(leaves, 0.3f));
  c.fillCircle(w * 0.63f, h * 0.33f, m * 0.05f, shade(leaves, 0.3f));
}

void paintNest(Canvas& c) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h);
  const Rgba straw{185, 130, 70, 255}, dark{110, 70, 35, 255};
  // Back to front: the dark far rim, the straw bowl, then the hollow on top of both.
  c.fillEllipse(w * 0.5f, h * 0.45f, w * 0.44f, h * 0.2f, dark);
  c.fillEllipse(w * 0.5f, h * 0.58f, w * 0.46f, h * 0.32f, straw);
  c.fillEllipse(w * 0.5f, h * 0.42f, w * 0.36f, h * 0.12f, Rgba{80, 50, 25, 255});
  for (int i = 0; i < 6; ++i) {
    const float y = h * (0.5f + 0.06f * static_cast<float>(i));
    // Each straw starts 0.02w further in at both ends than the one above it, from 0.12w to 0.88w
    // for the first and 0.22w to 0.78w for the sixth. This follows the bowl as it narrows.
    c.strokeLine({w * 0.12f + static_cast<float>(i) * w * 0.02f, y},
                 {w * 0.88f - static_cast<float>(i) * w * 0.02f, y + h * 0.03f},
                 std::max(1.0f, m * 0.025f), withAlpha(dark, 160));
  }
}

void paintCloud(Canvas& c) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h), t = std::max(1.0f, m * 0.03f);
  const Rgba rim{170, 190, 215, 255};
  const struct {
    float x, y, r;
  } puffs[] = {{0.3f, 0.55f, 0.28f}, {0.5f, 0.4f, 0.34f}, {0.72f, 0.55f, 0.26f}};
  // Draws three puffs and a flat base, all grown by `g`. It runs once with the rim and once
  // without, so the rim shows around the joined shape and not between the puffs.
  auto cloud = [&](float g, Rgba col) {
    for (const auto& b : puffs)
      c.fillEllipse(w * b.x, h * b.y, w * b.r * 0.8f + g, h * b.r + g, col);
    c.fillRoundRect(w * 0.1f - g, h * 0.55f - g, w * 0.8f + 2 * g, h * 0.3f + 2 * g, h * 0.15f,
                    col);
  };
  cloud(t, rim);
  cloud(0, Rgba{252, 253, 255, 255});
}

void paintGlow(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
  const Rgba warm = shade(fromHsl(40.0f + static_cast<float>(p.hash % 30), 0.9f, 0.6f), 0.2f);
  for (int i = 0; i < 12; ++i) {
    // Twelve rays, one every 30 degrees. Each is 0.12 radians wide, about 7 degrees, which leaves
    // gaps of about 23 degrees between them.
    const float a = static_cast<float>(i) * 3.14159265f / 6.0f;
    const float b = a + 0.12f;
    c.fillPolygon({{cx, cy},
                   {cx + std::cos(a) * r, cy + std::sin(a) * r},
                   {cx + std::cos(b) * r, cy + std::sin(b) * r}},
                  withAlpha(warm, 110));
  }
  // Drawn last to soften the centre, where the points of all the rays meet.
  c.fillSoftDisc(cx, cy, r * 0.7f, withAlpha(shade(warm, 0.5f), 200));
}

void paintClock(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float r = std::min(w, h) * 0.45f, cx = w / 2, cy = h / 2, lw = std::max(1.5f, r * 0.08f);
  c.fillCircle(cx, cy, r, p.outline);
  c.fillCircle(cx, cy, r * 0.88f, Rgba{255, 252, 240, 255});
  for (int i = 0; i < 12; ++i) {
    // A twelfth of a full turn, 30 degrees, for each hour mark.
    const float a = static_cast<float>(i) * 0.5235988f;
    c.fillCircle(cx + std::cos(a) * r * 0.72f, cy + std::sin(a) * r * 0.72f, lw * 0.6f, p.dark);
  }
  // The hands turn with the frame number, so a frame animation ticks.
  const float turn = static_cast<float>(p.frame) * 1.0471976f;
  // Sine for x and minus cosine for y make a turn of 0 point straight up and larger ones go
  // clockwise. Each frame adds 60 degrees: frame 1 points at two o'clock, and frame 6 is back at
  // the top, where frame 0 also stands.
  c.strokeLine({cx, cy}, {cx + std::sin(turn) * r * 0.6f, cy - std::cos(turn) * r * 0.6f}, lw,
               kInk);
  // The shorter hand stays at three o'clock in every frame, so the moving one is easy to follow.
  c.strokeLine({cx, cy}, {cx + r * 0.35f, cy}, lw * 1.3f, kInk);
  c.fillCircle(cx, cy, lw, p.main);
}

void paintBar(Canvas& c, const Palette& p, bool filling) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float t = std::max(1.0f, h * 0.1f);
  // The filling covers the picture edge to edge and has no rim. The empty bar below it has both a
  // rim and a pale trough.
  if (filling) {
    c.fillRoundRectGradient(0, 0, w, h, h / 2, shade(p.main, 0.35f), p.main);
    c.fillRoundRect(h * 0.3f, h * 0.15f, w - h * 0.6f, h * 0.25f, h * 0.12f,
                    withAlpha(kWhite, 120));
    return;
  }
  c.fillRoundRect(0, 0, w, h, h / 2, p.outline);
  // The radius shrinks with the inset so that the round ends stay concentric: with h = 40, t is 4,
  // the outer radius 20 and the inner one 16.
  c.fillRoundRect(t, t, w - 2 * t, h - 2 * t, (h - 2 * t) / 2, fromHsl(p.hue, 0.3f, 0.88f));
}

// A bordered, rounded card in pale tints of the family's hue, or in its own stronger colours when
// the family is deep. The two discs in the middle are for a card with no icon or caption, which
// would otherwise look blank.
void paintCard(Canvas& c, const Palette& p, bool decorated) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h);
  const float r = m * 0.18f, t = std::max(1.0f, m * 0.035f);
  c.fillRoundRect(0.5f, 0.5f, w - 1, h - 1, r, p.dark);
  if (p.deep) {
    // The inner corner radius is r - t to keep the border equally wide around the corners: with m
    // = 100 that is 18 - 3.5 = 14.5.
    c.fillRoundRectGradient(t, t, w - 2 * t, h - 2 * t, r - t, shade(p.light, 0.1f), p.main);
  } else {
    c.fillRoundRectGradient(t, t, w - 2 * t, h - 2 * t, r - t, fromHsl(p.hue, 0.5f, 0.86f),
                            fromHsl(p.hue, 0.5f, 0.72f));
  }
  if (!decorated) return;
  c.fillCircle(w * 0.5f, h * 0.45f, m * 0.18f, withAlpha(p.main, 150));
  c.fillCircle(w * 0.5f, h * 0.45f, m * 0.09f, withAlpha(kWhite, 150));
}

void paintPlate(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h), r = m * 0.3f, t = std::max(1.5f, m * 0.05f);
  c.fillRoundRect(0.5f, 0.5f, w - 1, h - 1, r, p.outline);
  c.fillRoundRectGradient(t, t, w - 2 * t, h - 2 * t, r - t, p.light, p.main);
  // A faint shine over the upper part of the plate, drawn last and mostly transparent so that the
  // gradient still shows.
  c.fillRoundRect(t * 2, t * 1.6f, w - 4 * t, (h - 2 * t) * 0.3f, r * 0.6f, withAlpha(kWhite, 70));
}

void paintPanel(Canvas& c, const Palette& p, bool titled) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h), r = m * 0.1f, t = std::max(2.0f, m * 0.025f);
  c.fillRoundRect(0.5f, 0.5f, w - 1, h - 1, r, p.outline);
  // A deep family is lightened by just 0.05 where others get 0.5, so its board stays dark enough
  // for pale text.
  c.fillRoundRectGradient(t, t, w - 2 * t, h - 2 * t, r - t, shade(p.light, p.deep ? 0.05f : 0.5f),
                          p.light);
  if (!titled) return;
  // A band for the title along the top.
  c.fillRoundRect(t * 2, t * 2, w - 4 * t, h * 0.26f, r * 0.8f, p.main);
  c.fillRoundRect(t * 3, t * 2.5f, w - 6 * t, h * 0.08f, r * 0.5f, withAlpha(kWhite, 60));
}

// A band of a landscape that continues in the pictures above and below it: one even colour from
// edge to edge, with soft clouds that stay inside the band, so that stacked bands meet without a
// seam.
void paintScenery(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // A corner radius of 0 matters here: rounded corners would leave notches where the bands meet.
  c.fillRoundRect(0, 0, w, h, 0, shade(p.light, 0.3f));
  for (int i = 0; i < 5; ++i) {
    const float r = std::min(w, h) * (0.08f + 0.1f * unit(p.hash, i));
    // The centre keeps a full radius away from every side. With w = 400 and r = 50 it falls
    // between 50 and 350, so no cloud is cut by a seam.
    c.fillSoftDisc(r + (w - 2 * r) * unit(p.hash, i + 10), r + (h - 2 * r) * unit(p.hash, i + 20),
                   r, withAlpha(kWhite, 120));
  }
}

// The rim of a popup laid over its board: a rounded border, clear inside.
void paintFrame(Canvas& c, const Palette& p) {
  // The border is computed pixel by pixel from distances to rounded boxes, because filled shapes
  // painted over each other could not leave the middle clear.
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h), t = std::max(3.0f, m * 0.045f), r = m * 0.12f;
  Canvas band(c.width(), c.height());
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      // Inside the outer rounded box and outside the inner one.
      auto inside = [&](float inset) {
        // The corner radius shrinks with the inset and stops at 0, so the boxes share their corner
        // centres until the corner becomes square.
        const float rr = std::max(0.0f, r - inset);
        const float qx = std::fabs(fx - w / 2) - (w / 2 - inset) + rr;
        const float qy = std::fabs(fy - h / 2) - (h / 2 - inset) + rr;
        // The distance from the pixel's centre to the edge of the box, negative inside. The square
        // root handles the corners and the min term the interior.
        const float d = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) +
                                  std::max(qy, 0.0f) * std::max(qy, 0.0f)) +
                        std::min(std::max(qx, qy), 0.0f) - rr;
        // Turns distance into coverage: half a pixel or more inside gives 1, half a pixel or more
        // outside gives 0, and the edge itself gives 0.5, which smooths the border.
        return std::clamp(0.5f - d, 0.0f, 1.0f);
      };
      const float outer = inside(0.5f), inner = inside(t), rim = inside(t * 0.35f);
      // Outer minus inner is the coverage of the ring. On a 200 x 200 picture t is 9: at x = 4,
      // halfway down, outer and rim are 1 and inner is 0, so the outline is laid and the main
      // colour goes over it. At x = 1 rim is still 0 and the outline stays. In the middle all
      // three are 1 and nothing is drawn.
      if (outer - inner > 0) c.blend(x, y, p.outline, outer - inner);
      if (rim - inner > 0) c.blend(x, y, p.main, (rim - inner) * 0.9f);
    }
  }
}

// A wooden plank along the bottom of the picture, a fifth of its height, with its grain and a
// knot or two; everything above it stays clear, so what stands behind the shelf still shows.
void paintPlank(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // With h = 200 the board is 40 high, starts at y = 160 and has a corner radius of 8. The lower
  // limit of 8 pixels keeps a board visible in very flat pictures, where it takes more than a
  // fifth of the height.
  const float ph = std::max(8.0f, h * 0.2f), top = h - ph, r = std::min(ph * 0.25f, 8.0f);
  const float edge = std::max(1.5f, ph * 0.06f);
  c.fillRoundRect(0, top, w, ph, r, p.outline);
  c.fillRoundRectGradient(edge, top + edge, w - 2 * edge, ph - 2 * edge, r * 0.7f,
                          shade(p.main, 0.12f), shade(p.main, -0.08f));
  // The lit top face of the board.
  c.fillRoundRect(edge, top + edge, w - 2 * edge, ph * 0.22f, r * 0.5f, shade(p.main, 0.3f));
  // Grain: long gently waving lines, each with its own phase.
  const Rgba grain = withAlpha(shade(p.main, -0.35f), 200);
  const int lines = 3;
  for (int i = 0; i < lines; ++i) {
    const float y0 = top + ph * (0.4f + 0.17f * static_cast<float>(i));
    // Salts 40 to 42 for the grain and 50 and 51 for the knots are kept apart, so moving one does
    // not move the other.
    const float phase = 6.2831853f * unit(p.hash, 40 + i);
    const float amp = ph * 0.05f;
    // About one segment for every 24 pixels and never fewer than 8, so the wave looks smooth on
    // long boards: a width of 960 gives 40 segments.
    const int steps = std::max(8, static_cast<int>(w / 24));
    Point prev{edge * 2, y0 + amp * std::sin(phase)};
    for (int s = 1; s <= steps; ++s) {
      const float x = edge * 2 + (w - 4 * edge) * static_cast<float>(s) / static_cast<float>(steps);
      // Dividing x by a share of the width makes the number of waves independent of the size,
      // about 1.8 across any board.
      const Point next{x, y0 + amp * std::sin(phase + x / (w * 0.09f))};
      c.strokeLine(prev, next, std::max(1.0f, ph * 0.035f), grain);
      prev = next;
    }
  }
  // Knots, away from the ends.
  for (int i = 0; i < 2; ++i) {
    // Knots fall between 0.2 and 0.8 of the width.
    const float kx = w * (0.2f + 0.6f * unit(p.hash, 50 + i)), ky = top + ph * 0.62f;
    c.fillEllipse(kx, ky, ph * 0.16f, ph * 0.09f, shade(p.main, -0.4f));
    c.fillEllipse(kx, ky, ph * 0.08f, ph * 0.04f, shade(p.main, -0.15f));
  }
  // The board's joints: a board that long is made of planks.
  const int planks = std::max(1, static_cast<int>(w / (ph * 7)));
  // Starts at 1 because a joint belongs between two planks. With w = 1500 and a board 40 high
  // there are 5 planks and joints at 300, 600, 900 and 1200; a short board has one plank and no
  // joint.
  for (int i = 1; i < planks; ++i) {
    const float x = w * static_cast<float>(i) / static_cast<float>(planks);
    c.strokeLine({x, top + edge * 1.5f}, {x, h - edge * 1.5f}, std::max(1.0f, edge * 0.8f),
                 withAlpha(p.outline, 180));
  }
}

void paintRing(Canvas& c, const Palette& p) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float m = std::min(w, h), r = m * 0.4f, t = std::max(2.0f, m * 0.08f);
  // The outline is the wider ring and goes first. With m = 200 it is 22 thick against 16 for the
  // light ring laid over it, and the difference is what stays visible.
  c.fillRing(w / 2, h / 2, r, t + 2 * std::max(1.0f, m * 0.015f), p.outline);
  c.fillRing(w / 2, h / 2, r, t, p.light);
}

// Chooses the painter for the look's kind and settles the few details that depend on the name or
// on the table's icon and caption. It does not draw the icon; paintPlaceholder does so afterwards,
// so kinds that are nothing but an icon leave the canvas untouched here.
void paintLook(Canvas& c, const std::string& name, const PlaceholderLook& look, const Palette& p) {
  const std::vector<std::string> ws = words(name);
  const int width = c.width(), height = c.height();
  // True when the table gives this picture an icon or a caption. Buttons and cards then drop their
  // own decoration, which would lie beneath it.
  const bool signed_ = look.icon != nullptr || !look.caption.empty();
  switch (look.kind) {
    case PlaceholderKind::Veil:
      c.fillRoundRect(0, 0, static_cast<float>(width), static_cast<float>(height), 0,
                      {24, 18, 48, 150});
      break;
    case PlaceholderKind::Background:
      paintBackground(c, p, hasWord(ws, "front"));
      break;
    case PlaceholderKind::Bird:
      paintBird(c, p);
      break;
    case PlaceholderKind::Owl:
      paintOwl(c, p);
      break;
    case PlaceholderKind::Princess:
      // The popups' princess has her face a little lower, where their blink picture sits.
      paintPrincess(c, p, hasWord(ws, "popup") ? 0.012f : 0.0f);
      break;
    case PlaceholderKind::Spider:
      paintSpider(c, p);
      break;
    case PlaceholderKind::Worm:
      paintWorm(c, p);
      break;
    case PlaceholderKind::Egg:
      paintEgg(c, p);
      break;
    case PlaceholderKind::Eyes:
      paintEyes(c, lower(name));
      break;
    case PlaceholderKind::Wing:
      paintWing(c, p);
      break;
    case PlaceholderKind::Tree:
      paintTree(c, p);
      break;
    case PlaceholderKind::Nest:
      paintNest(c);
      break;
    case PlaceholderKind::Cloud:
      paintCloud(c);
      break;
    case PlaceholderKind::Glow:
      paintGlow(c, p);
      break;
    case PlaceholderKind::Clock:
      paintClock(c, p);
      break;
    case PlaceholderKind::Bar:
      // Looks for "front" anywhere in the name, unlike the background above, which wants it as a
      // separate word.
      paintBar(c, p, contains(lower(name), "front"));
      break;
    case PlaceholderKind::Button:
      // A button with a sign of its own from the table shows that instead of a guessed one.
      paintButton(c, p, name, signed_ ? std::vector<std::string>{"btn"} : ws, signed_);
      break;
    case PlaceholderKind::Arrow:
      paintArrow(c, p, ws);
      break;
    case PlaceholderKind::Hand:
      paintHand(c);
      break;
    case PlaceholderKind::Particle:
      // The particle comes back as a canvas of its own, a square with the shorter side, and
      // replaces `c` instead of being drawn into it.
      c = paintParticle(name, std::min(width, height));
      break;
    case PlaceholderKind::Card:
      // A card is decorated just when nothing from the table will be placed on it.
      paintCard(c, p, !signed_);
      break;
    case PlaceholderKind::Plate:
      paintPlate(c, p);
      break;
    case PlaceholderKind::Panel:
      paintPanel(c, p, !look.caption.empty());
      break;
    case PlaceholderKind::Object:
      break;  // the icon is the picture
    case PlaceholderKind::Ring:
      paintRing(c, p);
      break;
    case PlaceholderKind::Words:
      break;  // the caption alone
    case PlaceholderKind::Scenery:
      paintScenery(c, p);
      break;
    case PlaceholderKind::Frame:
      paintFrame(c, p);
      break;
    case PlaceholderKind::Plank:
      paintPlank(c, p);
      break;
    case PlaceholderKind::Fill:
      break;  // the icon, stretched, is the picture
  }
}

}  // namespace

// Paints the look's own shape first and its icon over it. A look that fills just a share of the
// picture is painted small by a second call and then copied into place. That call gets `in.whole`,
// whose share has to be 1 or more for the recursion to end.
Canvas paintPlaceholder(const std::string& name, int width, int height,
                        const PlaceholderLook& look) {
  if (look.share < 1) {
    const PlaceholderInset in = insetOf(look, std::max(1, width), std::max(1, height));
    const Canvas inner = paintPlaceholder(name, in.w, in.h, in.whole);
    Canvas c(std::max(1, width), std::max(1, height));
    for (int y = 0; y < in.h; ++y) {
      // Copies one row at four bytes a pixel. With an inset 50 wide at (25, 10) in a canvas 100
      // wide, row 2 is read from byte 400 and written to byte (12 * 100 + 25) * 4 = 4900. The
      // inset must lie fully inside the canvas, since nothing is clipped here.
      std::copy_n(inner.data() + static_cast<std::size_t>(y) * 4 * in.w, 4 * in.w,
                  c.data() + (static_cast<std::size_t>(y + in.y) * c.width() + in.x) * 4);
    }
    return c;
  }
  Canvas c(width, height);
  const Palette p = paletteOf(name, look.family);
  paintLook(c, name, look, p);
  // Particles take their shape from the name and carry no icon, even if the look has one.
  if (look.icon && look.kind != PlaceholderKind::Particle) {
    const Box b = iconBox(look, width, height);
    // Built from the palette so that the icon matches the shape beneath it. The order of the
    // values has to follow the fields of FamilyColours.
    const FamilyColours colours{p.main, p.light, p.dark, p.outline, p.hue};
    // A Fill icon gets both sides of its box and may be distorted. Other icons are given one side
    // and keep their proportions.
    if (look.kind == PlaceholderKind::Fill) {
      drawIconStretched(c, *look.icon, b.x, b.y, b.w, b.h, colours);
    } else {
      drawIcon(c, *look.icon, b.x, b.y, b.w, colours);
    }
  }
  return c;
}

// For callers without a look of their own: the look is worked out from the name and the size
// alone.
Canvas paintPlaceholder(const std::string& name, int width, int height) {
  return paintPlaceholder(name, width, height, lookOf(name, width, height, nullptr, nullptr));
}

// Draws one white shape on a clear square, scaled to `side`. The name is searched in lower case
// for pieces of text and the first match wins, so a name with both "star" and "leaf" gives a star.
Canvas paintParticle(const std::string& name, int side) {
  Canvas c(side, side);
  const std::string l = lower(name);
  const float s = static_cast<float>(c.width()), m = s / 2;
  const Rgba white = kWhite;
  if (contains(l, "star")) {
    std::vector<Point> inner;
    for (int i = 0; i < 5; ++i) {
      // Begins at minus 90 degrees, which is straight up, and goes on by 72 degrees for each tip.
      // The notches lie 36 degrees to either side, at 0.4 of the half side against 0.95 for the
      // tips.
      const float a = -1.5707963f + static_cast<float>(i) * 1.2566371f;
      const float b = a + 0.6283185f;
      const Point tip{m + std::cos(a) * m * 0.95f, m + std::sin(a) * m * 0.95f};
      const Point left{m + std::cos(a - 0.6283185f) * m * 0.4f,
                       m + std::sin(a - 0.6283185f) * m * 0.4f};
      const Point right{m + std::cos(b) * m * 0.4f, m + std::sin(b) * m * 0.4f};
      c.fillPolygon({left, tip, right, {m, m}}, white);
      // The right notch of one ray is the left notch of the next, so storing one per ray collects
      // all five without repeats.
      inner.push_back(right);
    }
    // The rays meet along lines that run to the centre. This pentagon covers those seams, where
    // smoothed edges could let the background through.
    c.fillPolygon(inner, white);
  } else if (contains(l, "note")) {
    c.fillEllipse(s * 0.36f, s * 0.74f, s * 0.2f, s * 0.15f, white);
    c.strokeLine({s * 0.53f, s * 0.72f}, {s * 0.53f, s * 0.12f}, s * 0.08f, white);
    c.strokeLine({s * 0.53f, s * 0.12f}, {s * 0.78f, s * 0.3f}, s * 0.08f, white);
  } else if (contains(l, "leaf")) {
    std::vector<Point> leaf;
    // The upper edge runs from right to left and the lower one, further down, from left to right
    // between the same two ends. With a side of 100 the ends are at x = 95 and 5, and the leaf
    // reaches from y = 30 to 75.
    for (int i = 0; i <= 16; ++i) {
      const float t = static_cast<float>(i) / 16.0f * 3.14159265f;
      leaf.push_back({m + std::cos(t) * m * 0.9f, m - std::sin(t) * m * 0.45f + m * 0.05f});
    }
    c.fillPolygon(leaf, white);
    std::vector<Point> under;
    for (int i = 0; i <= 16; ++i) {
      const float t = static_cast<float>(i) / 16.0f * 3.14159265f;
      under.push_back({m - std::cos(t) * m * 0.9f, m + std::sin(t) * m * 0.45f + m * 0.05f});
    }
    c.fillPolygon(under, white);
  } else if (contains(l, "drop")) {
    c.fillCircle(m, s * 0.64f, s * 0.3f, white);
    // The base of the point is 0.27s to each side at 0.52s, where the circle is about 0.275s wide
    // on each side. The corners therefore disappear just inside it and the outline has no step.
    c.fillPolygon({{m, s * 0.06f}, {m + s * 0.27f, s * 0.52f}, {m - s * 0.27f, s * 0.52f}}, white);
  } else if (contains(l, "bubble")) {
    c.fillCircle(m, m, m * 0.9f, withAlpha(white, 70));
    for (int i = 0; i < 32; ++i) {
      // 32 straight pieces of 11.25 degrees make the ring. Each ends at the angle where the next
      // begins, so it closes after a full turn.
      const float a = static_cast<float>(i) * 0.19634954f, b = a + 0.19634954f;
      c.strokeLine({m + std::cos(a) * m * 0.88f, m + std::sin(a) * m * 0.88f},
                   {m + std::cos(b) * m * 0.88f, m + std::sin(b) * m * 0.88f}, s * 0.05f, white);
    }
    c.fillCircle(m - m * 0.35f, m - m * 0.35f, m * 0.15f, white);
  } else if (contains(l, "zzz")) {
    const float w = s * 0.1f;
    c.strokeLine({s * 0.25f, s * 0.25f}, {s * 0.75f, s * 0.25f}, w, white);
    c.strokeLine({s * 0.75f, s * 0.25f}, {s * 0.25f, s * 0.75f}, w, white);
    c.strokeLine({s * 0.25f, s * 0.75f}, {s * 0.75f, s * 0.75f}, w, white);
  } else {
    // Any other name gives a soft round spot that fills the square.
    c.fillSoftDisc(m, m, m, white);
  }
  return c;
}

}  // namespace desktop
