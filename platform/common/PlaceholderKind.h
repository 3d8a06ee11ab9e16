// What a placeholder picture is meant to show, told from its name (and, for backgrounds, its
// size) or written down in the placeholder table (assets/placeholders.tsv, see
// PlaceholderTable.h): its kind, its colour family, the words it carries and a small icon. The
// colours come from the picture's family, so the same creature looks the same in all its
// pictures, on every run and machine. Placeholder.h paints a look; PlaceholderLayout.h says
// where its caption, icon and printed name go.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Canvas.h"
#include "platform/common/PlaceholderIcon.h"

namespace desktop {

enum class PlaceholderKind {
  Veil,  // a see-through darkening laid over a scene (popup dimming, night)
  Background,
  Bird,
  Owl,
  Princess,
  Spider,
  Worm,
  Egg,
  Eyes,
  Wing,
  Tree,
  Nest,
  Cloud,
  Glow,
  Clock,
  Bar,
  Button,
  Arrow,
  Hand,
  Particle,
  Card,
  Plate,    // a title plate or banner, its caption large
  Panel,    // a popup board
  Object,   // the icon itself drawn large (a tool, a piece of food, a garment)
  Ring,     // a ring marking a place, clear inside
  Words,    // the caption alone, as large as it fits (a title's words)
  Scenery,  // a band of a landscape that joins the bands above and below without a seam
  Frame,    // the rim of a popup laid over its board, clear inside
  Fill,     // the icon stretched over the whole picture (a wallpaper, a rug, a garland)
  Plank,    // a wooden plank with grain along the bottom of the picture, clear above (a shelf)
};

const char* kindName(PlaceholderKind kind);
// The kind a table names ("bird", "plate", ...); false for an unknown word.
bool kindFromName(std::string_view word, PlaceholderKind& out);

// What a picture is meant to show, guessed from its name (and, for backgrounds, its size).
PlaceholderKind classifyPicture(const std::string& name, int width, int height);

// A stable hash of the name (FNV-1a), the seed of every colour and variation.
std::uint32_t nameHash(const std::string& name);

// The family a picture belongs to when the table does not name one: the name without its
// extension, copy and frame numbers and the words that say a side or a pose ("left", "anim",
// "fly", "closed"...), in lower case: "BT_LeftHandBird_anim_3.png" -> "bt bird".
std::string familyOfName(const std::string& name);
// The colours of a family: a colour word ("red", "gold", ...) gives that colour, any other word
// a colour derived from the word.
FamilyColours familyColours(const std::string& family);

// The main colour of a picture's placeholder (without a table row).
Rgba placeholderColour(const std::string& name);

// The number a button is labelled with ("LS_Button_3.png" -> 3), or -1 when it has a sign of its
// own or no number.
int buttonNumber(const std::string& name);

struct PlaceholderRow;

// Everything that decides how a placeholder looks.
struct PlaceholderLook {
  PlaceholderKind kind = PlaceholderKind::Card;
  std::string family;                // the colour family (never empty)
  std::vector<std::string> caption;  // lines of words to print; empty: none
  const Icon* icon = nullptr;        // the sign to draw; null: none (or the guessed one)
  float share = 1;                   // drawn at this share of the picture's size, centred
};

// The look of a picture from its table row (null: none) and its name and size.
PlaceholderLook lookOf(const std::string& name, int width, int height, const PlaceholderRow* row,
                       const Icon* icon);

// How a picture's name is read, by the guesses above and by the painters that vary a drawing
// with the name's words.
namespace placeholder_words {
std::string lower(const std::string& s);
// Words of a name: split at '_', spaces, digits, dots and lower-to-upper changes ("playBtn").
std::vector<std::string> words(const std::string& name);
bool hasWord(const std::vector<std::string>& ws, const char* w);
bool contains(const std::string& haystack, const char* needle);
// A deep family ("deep-purple"): the family's colours darkened, for boards and skies that carry
// pale words.
bool isDeepFamily(const std::string& family);
}  // namespace placeholder_words

}  // namespace desktop
