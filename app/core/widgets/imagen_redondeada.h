#pragma once
// A picture with rounded corners, scaled smoothly (article pictures, the gym's
// logo on the kiosk).

#include <QByteArray>
#include <QPixmap>

#include <optional>

// bytes decoded and scaled to the given width (or, when ancho is 0, to alto),
// clipped to corners of radio. None when the bytes are not an image.
std::optional<QPixmap> imagenRedondeada(const QByteArray& bytes, int ancho, int alto, qreal radio);
