#pragma once
// A line icon: a 24 × 24 canvas scaled to size (drawn at twice the pixels for
// sharp edges), a round-capped 1.8 stroke of the given colour and no fill;
// dibujo draws on it in canvas units.

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <functional>

class QPainter;

QIcon iconoTrazado(const QColor& color, int size, const std::function<void(QPainter&)>& dibujo);

// A row's round badge: dibujo, ladoDibujo across and centred, on a light disc
// of color, lado across; painted at twice the pixels.
QPixmap insigniaRedonda(const QColor& color, int lado, const QPixmap& dibujo, int ladoDibujo);
