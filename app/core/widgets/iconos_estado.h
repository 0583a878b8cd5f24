#pragma once
// Line icons of a membership's state and its actions, drawn like the others
// (core/widgets/iconos.h): a snowflake (frozen, "Congelar"), a check (in
// force) and a play sign ("Descongelar").

#include <QColor>
#include <QIcon>

enum class IconoEstado { Copo, Tilde, Reproducir };

QIcon iconoEstado(IconoEstado kind, const QColor& color, int size = 24);
