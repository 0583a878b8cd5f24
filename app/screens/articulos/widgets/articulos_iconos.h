#pragma once
// Line icons of the article screens, drawn with QPainter.

#include <QColor>
#include <QIcon>

enum class IconoArticulo { Lupa, Mas, Lapiz, Menu, Celular };

QIcon iconoArticulo(IconoArticulo kind, const QColor& color, int size = 22);
