#pragma once
// The scene of each catalogue exercise, by code.

#include "figura.h"

#include <QString>

#include <optional>

namespace escenas {

// Nothing for a code without a drawing.
std::optional<figura::Escena> escena(const QString& codigo);

}  // namespace escenas
