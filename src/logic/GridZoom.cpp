// SPDX-License-Identifier: MIT
#include "GridZoom.h"

#include <algorithm>

namespace {
// As other programs zoom their documents, up to three times the actual size.
constexpr int ZOOM_STEPS[] = {25, 33, 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, MAX_ZOOM};
} // namespace

int ZoomedCell(int actual, int percent)
{
    return std::max(LEAST_CELL, (actual * percent + 50) / 100);
}

int NextZoom(int actual, int cell, bool in)
{
    int found = 0;
    for (const int step : ZOOM_STEPS) {
        const int side = ZoomedCell(actual, step);
        if (in && side > cell)
            return step;
        if (!in && side < cell)
            found = step;
    }
    return found;
}

int FitCell(TRoom window, TRoom chrome, int cols, int rows)
{
    if (cols < 1 || rows < 1)
        return LEAST_CELL;
    // A grid of side s takes cols * s + 1 pixels: the squares share their lines.
    const int across = (window.Width - chrome.Width - 1) / cols;
    const int down = (window.Height - chrome.Height - 1) / rows;
    return std::max(LEAST_CELL, std::min(across, down));
}

TRoom WindowFor(int cell, int cols, int rows, TRoom chrome, TRoom least, TRoom screen)
{
    const int width = std::max(least.Width, chrome.Width + cols * cell + 1);
    const int height = std::max(least.Height, chrome.Height + rows * cell + 1);
    return {std::min(width, std::max(screen.Width, least.Width)),
            std::min(height, std::max(screen.Height, least.Height))};
}
