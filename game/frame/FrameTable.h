// The frame's row of every activity scene: its level, its intro text, where its corner buttons
// sit, how often it refits the banner, which advertising rules it applies and which layers and
// listeners it leaves out. The scenes read their row here, so the differences between them stand
// side by side in one table.
#pragma once

#include <string_view>

#include "game/frame/ActivityScene.h"

// The row of the scene with that class name; the frame's defaults for a name without a row.
const FrameParams& frameRow(std::string_view scene);
