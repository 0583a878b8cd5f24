#pragma once
// A QR code drawn with libqrencode: black modules on white with the quiet
// zone of four modules around them that scanners need, scaled by a whole
// number so every module keeps sharp square edges.
//
//   auto* qr = new CodigoQr(200, this);
//   qr->setTexto(QStringLiteral("dorvik-pos:") + token);
//   qr->setAccessibleName(QStringLiteral("Código QR para emparejar el celular"));

#include <QImage>
#include <QLabel>
#include <QString>

// The modules of the code for texto (UTF-8, error correction level M), one
// pixel each, with zonaSilenciosa white modules on every side. A null image
// when the text cannot be encoded (too long).
QImage imagenCodigoQr(const QString& texto, int zonaSilenciosa = 4);

class CodigoQr : public QLabel {
    Q_OBJECT
public:
    // lado: the largest side in logical pixels; the image is the largest whole
    // multiple of its modules that fits.
    explicit CodigoQr(int lado, QWidget* parent = nullptr);

    void setTexto(const QString& texto);
    const QString& texto() const { return texto_; }
    // The modules drawn, quiet zone included (null before setTexto).
    const QImage& modulos() const { return modulos_; }

private:
    int lado_;
    QString texto_;
    QImage modulos_;
};
