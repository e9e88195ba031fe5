// SPDX-License-Identifier: MIT
// ZIP archives for the tests, written by libzip.
#pragma once

#include <QByteArray>

#include <string>
#include <utility>
#include <vector>

// An archive of the members given (name, content), deflated, or stored as
// they are.
QByteArray Zip(const std::vector<std::pair<std::string, std::string>> &members, bool stored = false);
