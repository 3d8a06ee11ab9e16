// Fuzz target for the picture header reader that runs before any decoder: any bytes must be
// measured or refused without crashing, and a size it accepts is within the limit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/common/PictureSize.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const desktop::PictureSize s = desktop::checkPictureSize(bytes);
  if (s.ok() && (s.width <= 0 || s.height <= 0 || s.width > desktop::kMaxPictureSide ||
                 s.height > desktop::kMaxPictureSide))
    __builtin_trap();
  if (!s.ok() && (s.width != 0 || s.height != 0)) __builtin_trap();
  return 0;
}
