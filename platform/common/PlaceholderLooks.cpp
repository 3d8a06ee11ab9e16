/*
 * Reads the table and the icons from the asset folder on demand and keeps them for the life of the
 * object. A look is found in three steps: the table row for the name, the icon that row names,
 * then lookOf on both. Failed reads are remembered too, so a missing file is tried and reported
 * once.
 */
#include "platform/common/PlaceholderLooks.h"

#include "engine/base/FileRead.h"

namespace desktop {

namespace {
// The placeholder table and an icon are a few kilobytes of text.
constexpr std::size_t kTableMaxBytes = 1u << 20;

// Only a regular file, opened without blocking and read up to the cap.
bool readWhole(const std::string& path, std::string& out) {
  engine::FileRead file = engine::readRegularFile(path, kTableMaxBytes);
  if (!file.ok()) return false;
  out = std::move(file.text);
  return true;
}
}  // namespace

const PlaceholderTable& PlaceholderLooks::table() {
  if (tableRead_) return table_;
  // Set before the read, so that after a failure later calls return the empty table without trying
  // again.
  tableRead_ = true;
  const std::string path = assetDir_ + "/placeholders.tsv";
  std::string text;
  if (!readWhole(path, text)) {
    report(path + ": cannot read the placeholder table; guessing every picture from its name");
    return table_;
  }
  PlaceholderTableParse parsed = parsePlaceholderTable(text, path);
  for (const std::string& e : parsed.errors) report(e);
  table_ = PlaceholderTable(std::move(parsed.rows));
  return table_;
}

const Icon* PlaceholderLooks::icon(const std::string& name) {
  if (auto it = icons_.find(name); it != icons_.end()) return it->second.get();
  // The null slot goes in before any check, which is what caches a failure. References into a
  // std::map survive later insertions.
  std::unique_ptr<Icon>& slot = icons_[name];
  // Checked before the path is built: a name with a slash or a dot never becomes part of it.
  if (!isIconName(name)) return nullptr;
  const std::string path = assetDir_ + "/icons/" + name + ".icon";
  std::string text;
  if (!readWhole(path, text)) {
    report(path + ": cannot read the icon; the pictures that name it go without");
    return nullptr;
  }
  IconParse parsed = parseIcon(text, path);
  for (const std::string& e : parsed.errors) report(e);
  slot = std::make_unique<Icon>(std::move(parsed.icon));
  return slot.get();
}

PlaceholderLook PlaceholderLooks::look(const std::string& name, int width, int height) {
  const PlaceholderRow* row = table().find(name);
  const Icon* sign = row && !row->icon.empty() ? icon(row->icon) : nullptr;
  return lookOf(name, width, height, row, sign);
}

}  // namespace desktop
