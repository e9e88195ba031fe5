// SPDX-License-Identifier: MIT
// The fuzz targets that the replay program knows, by name (see replay.cmake).
#pragma once

#include "NamedEntries.h"

#include <cstddef>
#include <cstdint>

using TFuzzTarget = int (*)(const uint8_t *data, size_t size);
using TReplayTargets = TNamedEntries<TFuzzTarget>;
