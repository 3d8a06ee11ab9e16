// The placeholder table and the icons of an asset folder, read on first use, and the look of a
// picture by them: what every renderer that paints placeholders asks before painting one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/common/PlaceholderIcon.h"
#include "platform/common/PlaceholderKind.h"
#include "platform/common/PlaceholderTable.h"

namespace desktop {

class PlaceholderLooks {
 public:
  using Report = std::function<void(const std::string&)>;

  explicit PlaceholderLooks(std::string assetDir) : assetDir_(std::move(assetDir)) {}
  void setReport(Report r) { report_ = std::move(r); }

  // <assetDir>/placeholders.tsv, read on first use (its errors go to the report).
  const PlaceholderTable& table();
  // <assetDir>/icons/NAME.icon, read on first use; null when it cannot be read.
  const Icon* icon(const std::string& name);
  PlaceholderLook look(const std::string& name, int width, int height);

 private:
  void report(const std::string& line) const {
    if (report_) report_(line);
  }

  std::string assetDir_;
  Report report_;
  bool tableRead_ = false;
  PlaceholderTable table_;
  std::map<std::string, std::unique_ptr<Icon>> icons_;  // null: could not be read
};

}  // namespace desktop
