/*
 * Chooses and paints an exercise's picture. vistaDe reads a catalogue picture from the
 * application's resources, or an own photo from imagenEjercicioProvider, and keeps each decoded
 * image in an ImagenesDecodificadas shared through the scope. pintar draws, inside a white rounded
 * frame, the image, a spinner or a placeholder. EjercicioImagen listens to the photo's provider,
 * asks vistaDe again on each change, and turns the spinner with a timer only while the photo
 * loads.
 */
#include "screens/rutinas/widgets/ejercicio_imagen.h"

#include "core/state/app_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/iconos.h"
#include "models/rutina_borrador.h"
#include "providers/rutinas_providers.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

// Photos are decoded once, at most this tall: enough for the largest picture
// shown, and a large JPEG decodes scaled (fast) instead of whole.
constexpr int kAltoDecodificado = 360;

// Decodes at most 360 px tall, within a 1440 × 360 box that keeps the aspect. A 1200 × 1600 photo
// decodes as 270 × 360, and a 4000 × 1000 one as 1440 × 360. Bytes that do not decode give a null
// image.
QImage decodificar(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize original = reader.size();
    if (original.isValid() && original.height() > kAltoDecodificado)
        reader.setScaledSize(original.scaled(QSize(kAltoDecodificado * 4, kAltoDecodificado), Qt::KeepAspectRatio));
    return reader.read();
}

// The decoded pictures of the run: catalogue pictures by path, photos by id.
struct ImagenesDecodificadas {
    // Takes the scope only to match how it is created and ignores it.
    explicit ImagenesDecodificadas(AppScope&) {}
    QHash<QString, QImage> catalogo;
    QHash<QString, QImage> fotos;  // a photo that does not decode is kept as a null image
};

}  // namespace

FuenteImagenEjercicio FuenteImagenEjercicio::de(const EjercicioElegido& e)
{
    // A temporary item is built only so the code-to-resource mapping of imagenAsset can be reused.
    RutinaItemModel item;
    item.ejercicioCodigo = e.codigo;
    return FuenteImagenEjercicio{item.imagenAsset(), e.propioId, e.tieneImagen};
}

FuenteImagenEjercicio FuenteImagenEjercicio::de(const RutinaItemBorrador& b)
{
    RutinaItemModel item;
    item.ejercicioCodigo = b.codigo;
    return FuenteImagenEjercicio{item.imagenAsset(), b.propioId, b.tieneImagen};
}

namespace ejercicio_imagen {

Vista vistaDe(AppScope& scope, const FuenteImagenEjercicio& fuente)
{
    auto& cache = scope.get<ImagenesDecodificadas>();
    if (fuente.imagenAsset) {
        auto it = cache.catalogo.find(*fuente.imagenAsset);
        // A missing resource is cached as a null image, so it is not loaded again.
        if (it == cache.catalogo.end())
            it = cache.catalogo.insert(*fuente.imagenAsset, QImage(QStringLiteral(":/") + *fuente.imagenAsset));
        if (it->isNull()) return {};
        return {Vista::Estado::Imagen, *it};
    }
    if (fuente.propioId && fuente.tieneImagen) {
        // The first read starts the download; a failure is fetched again only
        // when a picture is shown again (EjercicioImagen, the picker's grid).
        const auto& v = imagenEjercicioProvider(scope, *fuente.propioId).value();
        if (v.hasData()) {
            auto it = cache.fotos.find(*fuente.propioId);
            // Each id's bytes are decoded once and then served from the cache.
            if (it == cache.fotos.end()) it = cache.fotos.insert(*fuente.propioId, decodificar(v.value()));
            if (it->isNull()) return {};
            return {Vista::Estado::Imagen, *it};
        }
        if (v.isLoading()) return {Vista::Estado::Cargando, {}};
        return {};
    }
    return {};
}

void pintar(QPainter& p, const QRectF& rect, const Vista& vista, int angulo)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath marco;
    // The corner radius is 10 or an eighth of the height, whichever is smaller; a 64 px cell gets
    // 8.
    const qreal radio = qMin<qreal>(10.0, rect.height() / 8.0);
    marco.addRoundedRect(rect, radio, radio);
    p.fillPath(marco, Qt::white);
    p.setClipPath(marco);
    switch (vista.estado) {
    case Vista::Estado::Imagen: {
        // Scaled to fit with its aspect kept and centred, so the white fill shows at the sides or
        // the top and bottom.
        QSizeF tam = QSizeF(vista.imagen.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        QRectF destino(QPointF(0, 0), tam);
        destino.moveCenter(rect.center());
        p.drawImage(destino, vista.imagen);
        break;
    }
    case Vista::Estado::Cargando: {
        // Diameter min(22, 0.35 × height); 64 px gives 22. A 270° arc starting at -angulo, given
        // in sixteenths of a degree, turns clockwise as angulo grows.
        const qreal d = qMin<qreal>(22.0, rect.height() * 0.35);
        QRectF aro(0, 0, d, d);
        aro.moveCenter(rect.center());
        p.setPen(QPen(colores::kAzul, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(aro, -angulo * 16, 270 * 16);
        break;
    }
    case Vista::Estado::Marcador: {
        // Side max(8, 0.4 × height); 64 px gives 25.
        const int lado = qMax(8, int(rect.height() * 0.4));
        QRect icono_(0, 0, lado, lado);
        icono_.moveCenter(rect.center().toPoint());
        icono(Icono::Pesa, colores::kBorde.darker(115), lado).paint(&p, icono_);
        break;
    }
    }
    p.restore();
}

}  // namespace ejercicio_imagen

EjercicioImagen::EjercicioImagen(AppScope& scope, FuenteImagenEjercicio fuente, const QString& nombre, int alto,
                                 QWidget* parent)
    : QWidget(parent), scope_(scope), fuente_(std::move(fuente)), alto_(alto)
{
    setObjectName(QStringLiteral("ejercicioImagen"));
    setAccessibleName(nombre);
    setFixedHeight(alto);
    setMinimumWidth(alto);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Subscribes only in the own-photo case, the one where vistaDe reads the provider.
    if (fuente_.propioId && fuente_.tieneImagen && !fuente_.imagenAsset) {
        auto& foto = imagenEjercicioProvider(scope_, *fuente_.propioId);
        volverAPedirSiFallo(foto);
        connect(&foto, &ProviderBase::changed, this, &EjercicioImagen::actualizar);
    }
    actualizar();
}

QSize EjercicioImagen::sizeHint() const
{
    return {alto_, alto_};
}

void EjercicioImagen::actualizar()
{
    vista_ = ejercicio_imagen::vistaDe(scope_, fuente_);
    const bool cargando = vista_.estado == ejercicio_imagen::Vista::Estado::Cargando;
    // The timer is made once, the first time the picture loads: 12° every 40 ms is one turn every
    // 1.2 s. Once the picture stops loading, the timer stops.
    if (cargando && !giro_) {
        giro_ = new QTimer(this);
        giro_->setInterval(40);
        connect(giro_, &QTimer::timeout, this, [this] {
            angulo_ = (angulo_ + 12) % 360;
            update();
        });
    }
    if (giro_) {
        if (cargando) giro_->start();
        else giro_->stop();
    }
    update();
}

void EjercicioImagen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    ejercicio_imagen::pintar(p, QRectF(rect()), vista_, angulo_);
}
