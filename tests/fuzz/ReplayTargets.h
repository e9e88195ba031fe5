// SPDX-License-Identifier: MIT
// The fuzz targets that the replay program knows, by name (see replay.cmake).
#pragma once

#include <cstddef>
#include <cstdint>

using TFuzzTarget = int (*)(const uint8_t *data, size_t size);

// Records `target` under `name`; the value only serves to run this at start-up.
int RegisterReplayTarget(const char *name, TFuzzTarget target);
