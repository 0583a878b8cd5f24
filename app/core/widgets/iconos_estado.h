#pragma once
// Line icons of a membership's state and its actions, drawn like the others
// (core/widgets/iconos.h): a snowflake (frozen, "Congelar"), a check (in
// force) and a play sign ("Descongelar"); and those of card-terminal charges:
// a terminal, an error sign, a cross, a block, an undo arrow and a clock.

#include <QColor>
#include <QIcon>

enum class IconoEstado { Copo, Tilde, Reproducir, Terminal, Error, Cruz, Bloqueo, Deshacer, Reloj };

QIcon iconoEstado(IconoEstado kind, const QColor& color, int size = 24);
