#pragma once
// The picture of an exercise: the catalogue's picture scaled to fit (the
// placeholder when it cannot be loaded); else, for an own exercise with a
// photo, the downloaded photo (a small spinner while it loads, the
// placeholder on failure or when the bytes do not decode); else the
// placeholder, a fitness icon at 40% of the height in light grey. All on
// white with rounded corners. The widget's accessible name is the
// exercise's name. The painting is shared with the picker's cards
// (ejercicio_imagen::pintar).

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class AppScope;
class QPainter;
class QTimer;
struct EjercicioElegido;
struct RutinaItemBorrador;

// Where an exercise's picture comes from.
struct FuenteImagenEjercicio {
    std::optional<QString> imagenAsset;  // "assets/ejercicios/<code>.jpg"
    std::optional<QString> propioId;
    bool tieneImagen = false;

    static FuenteImagenEjercicio de(const EjercicioElegido& ejercicio);
    static FuenteImagenEjercicio de(const RutinaItemBorrador& item);
};

namespace ejercicio_imagen {

struct Vista {
    enum class Estado { Imagen, Cargando, Marcador };
    Estado estado = Estado::Marcador;
    QImage imagen;
};

// What the picture shows now. The first read of an own photo starts its
// download; the decoded photo is kept for the run. It never fetches again
// after a failure: a picture shown again does (volverAPedirSiFallo).
Vista vistaDe(AppScope& scope, const FuenteImagenEjercicio& fuente);

// Paints the picture in rect: white, rounded corners, the image scaled to
// fit, a spinner at angle (degrees) while loading, or the placeholder.
void pintar(QPainter& p, const QRectF& rect, const Vista& vista, int angulo = 0);

}  // namespace ejercicio_imagen

class EjercicioImagen : public QWidget {
    Q_OBJECT
public:
    // alto: the height; the width is the same unless set otherwise.
    EjercicioImagen(AppScope& scope, FuenteImagenEjercicio fuente, const QString& nombre, int alto,
                    QWidget* parent = nullptr);

    ejercicio_imagen::Vista::Estado estado() const { return vista_.estado; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void actualizar();

    AppScope& scope_;
    FuenteImagenEjercicio fuente_;
    int alto_;
    ejercicio_imagen::Vista vista_;
    QTimer* giro_ = nullptr;
    int angulo_ = 0;
};
