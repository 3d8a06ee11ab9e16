/*
 * Decides from a picture's name, its size and an optional table row what kind of placeholder it
 * gets and which colours it shares with related pictures. Names are first broken into lower-case
 * words, and both the kind and the colour family are read from these. lookOf joins the parts: what
 * a row states wins, and the name fills in the rest. familyColours then turns a family into
 * shades, by a fixed palette for plain colour words and by a hash for everything else. Nothing
 * here keeps state between calls, so the same input gives the same look each time.
 */
#include "platform/common/PlaceholderKind.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/common/PlaceholderTable.h"

namespace desktop {

namespace placeholder_words {

// The cast to unsigned char is needed because std::tolower is undefined for the negative values a
// plain char may hold in non-ASCII names.
std::string lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Ends a word at anything that is not a letter and where a capital follows a small letter.
// "LS_Button_3" gives "ls" and "button", and "closeEye" gives "close" and "eye". Digits are
// dropped, and a file extension counts as a word.
std::vector<std::string> words(const std::string& name) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) out.push_back(lower(cur));
    cur.clear();
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalpha(c)) {
      flush();
      continue;
    }
    // A run of capitals is not split: "RDBird" stays one word, "rdbird".
    if (std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]))) flush();
    cur += static_cast<char>(c);
  }
  flush();
  return out;
}

// Matches whole words, unlike contains below, which finds its text anywhere. Short words such as
// "up", "no" or "bar" are looked up this way so that they do not match inside longer ones.
bool hasWord(const std::vector<std::string>& ws, const char* w) {
  return std::find(ws.begin(), ws.end(), w) != ws.end();
}

bool contains(const std::string& haystack, const char* needle) {
  return haystack.find(needle) != std::string::npos;
}

bool isDeepFamily(const std::string& family) { return family.rfind("deep-", 0) == 0; }

}  // namespace placeholder_words

namespace {

using namespace placeholder_words;

// Backgrounds by their name alone: numbered ones are different places, coloured apart.
bool isBackgroundName(const std::string& name) {
  const std::vector<std::string> ws = words(name);
  // "bg." catches names where the letters are run together before the extension, as in
  // "nightbg.png", whose word is "nightbg".
  return hasWord(ws, "bg") || hasWord(ws, "background") || contains(lower(name), "bg.");
}

// Words that say which side a creature faces or what it is doing, not which creature it is.
bool isSideOrPoseWord(const std::string& w) {
  static const char* const kWords[] = {
      "anim", "animation", "frame", "left",   "right",    "l",   "r",    "fly",   "flying", "hand",
      "open", "opened",    "close", "closed", "closeeye", "eye", "eyes", "blink", "idle",   "pose"};
  for (const char* k : kWords) {
    if (w == k) return true;
  }
  return false;
}

}  // namespace

// These words are also what kindFromName accepts, so renaming one changes which words are
// understood there.
const char* kindName(PlaceholderKind kind) {
  switch (kind) {
    case PlaceholderKind::Veil:
      return "veil";
    case PlaceholderKind::Background:
      return "background";
    case PlaceholderKind::Bird:
      return "bird";
    case PlaceholderKind::Owl:
      return "owl";
    case PlaceholderKind::Princess:
      return "princess";
    case PlaceholderKind::Spider:
      return "spider";
    case PlaceholderKind::Worm:
      return "worm";
    case PlaceholderKind::Egg:
      return "egg";
    case PlaceholderKind::Eyes:
      return "eyes";
    case PlaceholderKind::Wing:
      return "wing";
    case PlaceholderKind::Tree:
      return "tree";
    case PlaceholderKind::Nest:
      return "nest";
    case PlaceholderKind::Cloud:
      return "cloud";
    case PlaceholderKind::Glow:
      return "glow";
    case PlaceholderKind::Clock:
      return "clock";
    case PlaceholderKind::Bar:
      return "bar";
    case PlaceholderKind::Button:
      return "button";
    case PlaceholderKind::Arrow:
      return "arrow";
    case PlaceholderKind::Hand:
      return "hand";
    case PlaceholderKind::Particle:
      return "particle";
    case PlaceholderKind::Card:
      return "card";
    case PlaceholderKind::Plate:
      return "plate";
    case PlaceholderKind::Panel:
      return "panel";
    case PlaceholderKind::Object:
      return "object";
    case PlaceholderKind::Ring:
      return "ring";
    case PlaceholderKind::Words:
      return "words";
    case PlaceholderKind::Scenery:
      return "scenery";
    case PlaceholderKind::Frame:
      return "frame";
    case PlaceholderKind::Fill:
      return "fill";
    case PlaceholderKind::Plank:
      return "plank";
  }
  return "card";
}

// Case matters. When the word is unknown, `out` is left untouched and the result is false.
bool kindFromName(std::string_view word, PlaceholderKind& out) {
  // A tool is an object: its icon drawn large.
  if (word == "tool") {
    out = PlaceholderKind::Object;
    return true;
  }
  // Walks the kinds by number up to Plank, so a kind numbered after Plank would not be found until
  // this bound moves.
  for (int k = 0; k <= static_cast<int>(PlaceholderKind::Plank); ++k) {
    const auto kind = static_cast<PlaceholderKind>(k);
    if (word == kindName(kind)) {
      out = kind;
      return true;
    }
  }
  return false;
}

// Gives pictures of the same thing one shared key: "bt_BirdRed_left.png" and "bt_BirdRed_fly2.png"
// both become "bt bird red". The extension, everything from the first '(' on, digits and pose
// words play no part.
std::string familyOfName(const std::string& name) {
  std::string s = name;
  if (const auto dot = s.rfind('.'); dot != std::string::npos) s.erase(dot);
  if (const auto paren = s.find('('); paren != std::string::npos) s.erase(paren);
  const std::vector<std::string> ws = words(s);
  std::string out;
  for (std::size_t i = 0; i < ws.size(); ++i) {
    // The first word is the scene's prefix ("bt", "ms"); it stays.
    if (i > 0 && isSideOrPoseWord(ws[i])) continue;
    if (!out.empty()) out += ' ';
    out += ws[i];
  }
  // A name without letters, such as "123.png", has no words and falls back to its own text, "123".
  return out.empty() ? lower(s) : out;
}

// The whole family must equal a palette word: "red" takes the palette's red, while "bt bird red"
// goes on to the hash.
FamilyColours familyColours(const std::string& family) {
  struct Named {
    const char* word;
    float hue, saturation, lightness;
  };
  static const Named kNamed[] = {
      {"red", 2, 0.7f, 0.56f},      {"orange", 28, 0.85f, 0.56f}, {"yellow", 50, 0.85f, 0.55f},
      {"green", 115, 0.5f, 0.5f},   {"teal", 172, 0.55f, 0.45f},  {"blue", 212, 0.65f, 0.56f},
      {"purple", 275, 0.5f, 0.58f}, {"pink", 330, 0.7f, 0.68f},   {"brown", 26, 0.45f, 0.42f},
      {"grey", 220, 0.08f, 0.6f},   {"white", 220, 0.2f, 0.93f},  {"black", 250, 0.15f, 0.2f},
      {"gold", 44, 0.85f, 0.55f},
  };
  const std::string f = lower(family);
  // "deep-WORD": the family WORD, dark, for boards and skies that carry pale words.
  if (isDeepFamily(f)) {
    // Cuts off the five characters of "deep-" and works out the rest as a family in its own right,
    // so any family can be darkened, not just palette words. The other shades are then taken from
    // the darkened main colour, and the hue stays that of the base.
    const FamilyColours base = familyColours(f.substr(5));
    const Rgba main = shade(base.main, -0.55f);
    return {main, shade(main, 0.1f), shade(main, -0.35f), shade(main, -0.65f), base.hue};
  }
  for (const Named& n : kNamed) {
    if (f == n.word) {
      const Rgba main = fromHsl(n.hue, n.saturation, n.lightness);
      // Of the palette only white, at 0.93, is pale enough for the larger amount.
      const float lightAmount = n.lightness > 0.85f ? 0.5f : 0.45f;
      return {main, shade(main, lightAmount), shade(main, -0.3f), shade(main, -0.65f), n.hue};
    }
  }
  // Any other family gets a hue from 0 to 359 out of its hash, with fixed saturation and
  // lightness, so unnamed families differ in hue alone. Two families can land on the same hue.
  const float hue = static_cast<float>(nameHash(f) % 360);
  const Rgba main = fromHsl(hue, 0.62f, 0.58f);
  return {main, shade(main, 0.45f), shade(main, -0.3f), shade(main, -0.65f), hue};
}

// The 32-bit FNV-1a hash, with overflow wrapping as unsigned arithmetic does. Unlike std::hash,
// its result does not depend on the standard library, so colours stay the same across platforms.
// Changing it would recolour every family outside the palette.
std::uint32_t nameHash(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// The first rule that matches wins, so the order of the tests is part of the result. Whole-picture
// kinds come first, then parts of a creature, then creatures, then things, and a name that matches
// nothing becomes a card.
PlaceholderKind classifyPicture(const std::string& name, int width, int height) {
  std::string l = lower(name);
  if (l.rfind("particle_", 0) == 0) return PlaceholderKind::Particle;
  std::vector<std::string> ws = words(name);
  // Pictures that darken what lies beneath: the popups' dimming and the night's darkness.
  if (hasWord(ws, "dark") || hasWord(ws, "dim") ||
      l.rfind("loading_landscape_background", 0) == 0) {
    return PlaceholderKind::Veil;
  }
  // Size alone is enough: a picture of at least 900 x 600 counts as a background whatever it is
  // called, unless a rule above has taken it.
  if (isBackgroundName(name) || (width >= 900 && height >= 600)) return PlaceholderKind::Background;
  // The lost-baby scenes put "FindBird" in front of every picture; it says nothing about what
  // the picture shows.
  if (l.rfind("findbird_", 0) == 0) {
    l.erase(0, 9);
    // Both forms of the name must lose the prefix. "FindBird_Egg.png" leaves "egg.png" and the
    // words "egg" and "png"; with the prefix still there, the bird test below would match before
    // the egg test.
    ws.erase(ws.begin(), ws.begin() + std::min<std::size_t>(2, ws.size()));
  }
  if (contains(l, "roundhint") || hasWord(ws, "ring")) return PlaceholderKind::Ring;
  // Parts are tested before their owners, so "BirdEye" gives eyes and "BirdWing" a wing instead of
  // a whole bird.
  if (contains(l, "eye")) return PlaceholderKind::Eyes;
  if (contains(l, "handhint") || (!ws.empty() && ws.back() == "hand")) return PlaceholderKind::Hand;
  if (contains(l, "wing")) return PlaceholderKind::Wing;
  if (contains(l, "princess")) return PlaceholderKind::Princess;
  if (contains(l, "owl")) return PlaceholderKind::Owl;
  if (contains(l, "spider")) return PlaceholderKind::Spider;
  if (contains(l, "worm")) return PlaceholderKind::Worm;
  // Comes before egg, nest and tree, so "BirdNest" is drawn as a bird.
  if (contains(l, "bird")) return PlaceholderKind::Bird;
  if (contains(l, "egg")) return PlaceholderKind::Egg;
  if (contains(l, "nest")) return PlaceholderKind::Nest;
  if (contains(l, "tree")) return PlaceholderKind::Tree;
  if (contains(l, "cloud")) return PlaceholderKind::Cloud;
  if (contains(l, "arrow") || hasWord(ws, "up") || hasWord(ws, "down")) {
    return PlaceholderKind::Arrow;
  }
  static const char* const kButtonWords[] = {"btn", "button", "close", "next",   "yes",
                                             "no",  "more",   "play",  "setting"};
  for (const char* w : kButtonWords) {
    if (hasWord(ws, w)) return PlaceholderKind::Button;
  }
  // Tested before the bar, so a name with both "timer" and "bar" becomes a clock.
  if (contains(l, "timer") || contains(l, "clock")) return PlaceholderKind::Clock;
  if (contains(l, "progress") || hasWord(ws, "bar")) return PlaceholderKind::Bar;
  static const char* const kGlowWords[] = {"ray", "rays", "light", "glow", "shine", "sparkle"};
  for (const char* w : kGlowWords) {
    if (hasWord(ws, w)) return PlaceholderKind::Glow;
  }
  return PlaceholderKind::Card;
}

// Returns the number at the end of a button's name, or -1 when there is none to show.
// "LS_Button_3.png" gives 3.
int buttonNumber(const std::string& name) {
  const std::vector<std::string> ws = words(name);
  // Only buttons called so ("LS_Button_3", "RD_btn_2_"): a settings picture's number is not a
  // level.
  if (!hasWord(ws, "button") && !hasWord(ws, "btn")) return -1;
  // A button with a sign of its own shows no number, even when its name ends in one: "BtnPlay2"
  // gives -1.
  for (const char* sign : {"play", "close", "no", "yes", "next", "back", "more"}) {
    if (hasWord(ws, sign)) return -1;
  }
  std::string s = name;
  if (const auto dot = s.rfind('.'); dot != std::string::npos) s.erase(dot);
  while (!s.empty() && (s.back() == '_' || s.back() == ' ' || s.back() == ')')) s.pop_back();
  std::size_t end = s.size(), begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(s[begin - 1]))) --begin;
  // At most three digits are accepted, which also keeps std::stoi far from overflowing. Leading
  // zeros vanish: "007" gives 7.
  if (begin == end || end - begin > 3) return -1;
  return std::stoi(s.substr(begin, end - begin));
}

namespace {
// Numbered backgrounds are different places, so each one is a family of its own.
std::string defaultFamily(const std::string& name, bool background) {
  // "Bg2.png" becomes "bg2" here, whereas familyOfName would drop the digit and give all such
  // backgrounds one colour. A name without a dot is kept whole.
  return background ? lower(name.substr(0, name.rfind('.'))) : familyOfName(name);
}
}  // namespace

// Uses the name alone, with no size or table row, so it can be asked before either is known.
Rgba placeholderColour(const std::string& name) {
  return familyColours(defaultFamily(name, isBackgroundName(name))).main;
}

// Both `row` and `icon` may be null; without a row, the kind and family come from the name and
// size.
PlaceholderLook lookOf(const std::string& name, int width, int height, const PlaceholderRow* row,
                       const Icon* icon) {
  PlaceholderLook look;
  look.kind = row && row->hasKind ? row->kind : classifyPicture(name, width, height);
  if (row && !row->family.empty()) {
    look.family = row->family;
  } else {
    // Depends on the kind chosen just above, so the kind has to be settled first.
    look.family = defaultFamily(name, look.kind == PlaceholderKind::Background);
  }
  if (row) look.caption = row->caption;
  // The row's share counts only when the row also names a kind, and is held between 0.5 and 1: a
  // value of 0.2 becomes 0.5. Otherwise the look keeps its default.
  if (row && row->hasKind) look.share = std::clamp(row->share, 0.5f, 1.0f);
  look.icon = icon;
  return look;
}

}  // namespace desktop
