#pragma once
// Line icons of the check-in kiosk, drawn with QPainter on a 24 × 24 canvas.

#include <QColor>
#include <QIcon>

enum class IconoKiosco { Check, Cruz, Retroceso, Candado };

QIcon iconoKiosco(IconoKiosco kind, const QColor& color, int size);
