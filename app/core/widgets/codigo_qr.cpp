#include "core/widgets/codigo_qr.h"

#include <QPixmap>

#include <qrencode.h>

#include <memory>

QImage imagenCodigoQr(const QString& texto, int zonaSilenciosa)
{
    const QByteArray datos = texto.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> codigo(
        QRcode_encodeData(int(datos.size()), reinterpret_cast<const unsigned char*>(datos.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!codigo) return {};
    const int ancho = codigo->width;
    const int lado = ancho + 2 * zonaSilenciosa;
    QImage imagen(lado, lado, QImage::Format_Mono);
    imagen.setColor(0, qRgb(255, 255, 255));
    imagen.setColor(1, qRgb(0, 0, 0));
    imagen.fill(0);
    for (int y = 0; y < ancho; ++y)
        for (int x = 0; x < ancho; ++x)
            // Bit 0 of each byte: the module is dark.
            if (codigo->data[y * ancho + x] & 1) imagen.setPixel(x + zonaSilenciosa, y + zonaSilenciosa, 1);
    return imagen;
}

CodigoQr::CodigoQr(int lado, QWidget* parent) : QLabel(parent), lado_(lado)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(lado, lado);
}

void CodigoQr::setTexto(const QString& texto)
{
    texto_ = texto;
    modulos_ = imagenCodigoQr(texto);
    if (modulos_.isNull()) {
        clear();
        return;
    }
    const int escala = std::max(1, lado_ / modulos_.width());
    const QSize tamano = modulos_.size() * escala;
    setPixmap(QPixmap::fromImage(
        modulos_.convertToFormat(QImage::Format_RGB32).scaled(tamano, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}
