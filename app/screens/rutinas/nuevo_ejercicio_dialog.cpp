/*
 * Edits a gym's own exercise before it is created: a name, an optional muscle group and an
 * optional photo. Choosing a photo goes through the platform's file dialog and reads the file on a
 * pool thread, keeping its bytes and a small preview. setFoto takes bytes directly and builds the
 * preview on the calling thread. guardar checks the name, sends name, group and photo through the
 * routines repository, and on success stores the result in creado_ and accepts. guardando_ stays
 * set for the whole request; while it is set, a second save is ignored and reject does nothing.
 */
#include "screens/rutinas/nuevo_ejercicio_dialog.h"

#include "core/catalogo/ejercicios.h"
#include "core/network/mensaje_de_respuesta.h"
#include "core/platform/platform.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/fila_formulario.h"
#include "core/widgets/primary_button.h"
#include "providers/rutinas_providers.h"
#include "services/rutinas_repository.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <QCoroFuture>

namespace {

// Height of the preview label in pixels. Decoded images are capped at twice this height, then
// scaled to it for display.
constexpr int kAltoVista = 120;
// Larger files are not read: the server takes photos of a few MB at most.
constexpr qint64 kMaximoArchivo = 20 * 1024 * 1024;

// First entry of the group combo. guardar treats index 0 as "no group" and then sends no group.
const QString kSinGrupo = QStringLiteral("Sin grupo");

// Result of a background read. Empty bytes mean the file was too large, missing or unreadable.
struct ArchivoLeido {
    QByteArray bytes;
    QImage vista;
};

// Runs on a pool thread: the file's bytes and a preview of them.
ArchivoLeido leerFoto(const QString& ruta)
{
    ArchivoLeido out;
    QFile archivo(ruta);
    // The size is checked before opening, so an oversized file is never read. A missing file
    // reports size 0, then fails to open, and both fields stay empty.
    if (archivo.size() > kMaximoArchivo || !archivo.open(QIODevice::ReadOnly)) return out;
    out.bytes = archivo.readAll();
    // The image is decoded from the bytes already in memory, so the file is read only once.
    QBuffer buffer(&out.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize original = reader.size();
    // Only tall images are shrunk while decoding. A 3000x4000 photo fits 960x240 with its aspect
    // kept, so it decodes at 180x240; mostrarFoto later shows it at 90x120. An unknown size skips
    // this and decodes at full size.
    if (original.isValid() && original.height() > kAltoVista * 2)
        reader.setScaledSize(original.scaled(QSize(kAltoVista * 8, kAltoVista * 2), Qt::KeepAspectRatio));
    out.vista = reader.read();
    return out;
}

// Same height cap as leerFoto, but it runs on the calling thread after a full decode. Bytes that
// are not an image give a null image.
QImage vistaDe(const QByteArray& bytes)
{
    QImage imagen = QImage::fromData(bytes);
    if (imagen.height() > kAltoVista * 2) imagen = imagen.scaledToHeight(kAltoVista * 2, Qt::SmoothTransformation);
    return imagen;
}

}  // namespace

NuevoEjercicioDialog::NuevoEjercicioDialog(AppScope& scope, QWidget* parent) : QDialog(parent), scope_(scope)
{
    setObjectName(QStringLiteral("nuevoEjercicioDialog"));
    setWindowTitle(QStringLiteral("Ejercicio propio"));
    setAccessibleName(windowTitle());
    setModal(true);
    setMinimumWidth(400);

    auto* titulo = new QLabel(QStringLiteral("Ejercicio propio"), this);
    app_theme::rol(titulo, "titulo");

    nombre_ = new QLineEdit(this);
    nombre_->setObjectName(QStringLiteral("nombreEjercicio"));
    grupo_ = new QComboBox(this);
    grupo_->setObjectName(QStringLiteral("grupoEjercicio"));
    // "Sin grupo" goes first so that currentIndex 0 means no group.
    grupo_->addItem(kSinGrupo);
    grupo_->addItems(gruposMusculares());
    vista_ = new QLabel(this);
    vista_->setObjectName(QStringLiteral("vistaFoto"));
    vista_->setFixedHeight(kAltoVista);
    vista_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    vista_->hide();
    foto_boton_ = new QPushButton(QStringLiteral("Agregar foto (opcional)"), this);
    foto_boton_->setObjectName(QStringLiteral("elegirFoto"));
    foto_boton_->setAccessibleName(foto_boton_->text());
    foto_boton_->setAutoDefault(false);
    app_theme::rol(foto_boton_, "botonContorno");
    // The click starts elegirFoto through lanzar. A newly chosen photo replaces any earlier one.
    connect(foto_boton_, &QPushButton::clicked, this, [this] { lanzar(this, elegirFoto()); });

    mensaje_ = new QLabel(this);
    mensaje_->setObjectName(QStringLiteral("mensajeEjercicio"));
    mensaje_->setTextFormat(Qt::PlainText);
    mensaje_->setWordWrap(true);
    app_theme::rol(mensaje_, "error");
    mensaje_->hide();

    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("cancelarEjercicio"));
    cancelar_->setAccessibleName(cancelar_->text());
    cancelar_->setAutoDefault(false);
    guardar_ = new PrimaryButton(QStringLiteral("Guardar"), this);
    guardar_->setObjectName(QStringLiteral("guardarEjercicio"));
    guardar_->setDefault(true);
    guardar_->setMinimumWidth(140);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cancelar_);
    botones->addWidget(guardar_);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(titulo);
    layout->addWidget(new FilaFormulario(QStringLiteral("Nombre"), nombre_, this));
    layout->addWidget(new FilaFormulario(QStringLiteral("Grupo muscular"), grupo_, this));
    layout->addWidget(vista_);
    layout->addWidget(foto_boton_, 0, Qt::AlignLeft);
    layout->addWidget(mensaje_);
    layout->addLayout(botones);

    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(guardar_, &QPushButton::clicked, this, [this] { lanzar(this, guardar()); });
    // Enter in the name field saves just like the button. The guardando_ check in guardar stops
    // the two from sending twice.
    connect(nombre_, &QLineEdit::returnPressed, this, [this] { lanzar(this, guardar()); });
    setTabOrder(nombre_, grupo_);
    setTabOrder(grupo_, foto_boton_);
    setTabOrder(foto_boton_, cancelar_);
    setTabOrder(cancelar_, guardar_);
    nombre_->setFocus();
}

void NuevoEjercicioDialog::reject()
{
    if (guardando_) return;  // Esc while saving waits for the answer
    QDialog::reject();
}

void NuevoEjercicioDialog::setMensaje(const QString& texto)
{
    mensaje_->setText(texto);
    mensaje_->setVisible(!texto.isEmpty());
}

void NuevoEjercicioDialog::setFoto(const QByteArray& bytes, const QString& nombreArchivo)
{
    if (bytes.isEmpty()) return;  // a file without its bytes is ignored
    mostrarFoto(FotoEjercicio{bytes, nombreArchivo}, vistaDe(bytes));
}

// Stores the photo that will be sent and shows its preview. A null preview clears the picture but
// still keeps the bytes and relabels the button "Cambiar foto".
void NuevoEjercicioDialog::mostrarFoto(FotoEjercicio foto, const QImage& vista)
{
    foto_ = std::move(foto);
    vista_->setPixmap(vista.isNull() ? QPixmap()
                                     : QPixmap::fromImage(vista).scaledToHeight(kAltoVista, Qt::SmoothTransformation));
    vista_->setAccessibleName(foto_->nombreArchivo);
    vista_->show();
    foto_boton_->setText(QStringLiteral("Cambiar foto"));
    foto_boton_->setAccessibleName(foto_boton_->text());
}

QCoro::Task<> NuevoEjercicioDialog::elegirFoto()
{
    // If this platform has no file-dialog service, the button does nothing.
    FileDialogs* archivos = scope_.platform().files;
    if (!archivos) co_return;
    // The dialog may be closed while the file dialog or the read is pending, so self is checked
    // after each await before any member is touched.
    QPointer<NuevoEjercicioDialog> self(this);
    // Arguments and closures of an awaited call are named locals (a GCC 12
    // coroutine fault destroys such temporaries twice).
    QString titulo = QStringLiteral("Elegir foto");
    QString filtro = QStringLiteral("Imágenes (*.jpg *.jpeg *.png)");
    const std::optional<QString> ruta = co_await archivos->openFile(std::move(titulo), std::move(filtro));
    if (!self || !ruta) co_return;
    const QString camino = *ruta;
    const std::function<ArchivoLeido()> leer = [camino] { return leerFoto(camino); };
    // Reading and decoding run on a pool thread so that a large photo does not block the UI.
    QFuture<ArchivoLeido> lectura = QtConcurrent::run(leer);
    const ArchivoLeido leido = co_await lectura;
    if (!self || leido.bytes.isEmpty()) co_return;  // a file without its bytes is ignored
    mostrarFoto(FotoEjercicio{leido.bytes, QFileInfo(camino).fileName()}, leido.vista);
}

QCoro::Task<> NuevoEjercicioDialog::guardar()
{
    // A second Enter or click while a request is pending is ignored.
    if (guardando_) co_return;
    const QString nombre = nombre_->text().trimmed();
    if (nombre.isEmpty()) {
        setMensaje(QStringLiteral("Poné el nombre del ejercicio."));
        nombre_->setFocus();
        co_return;
    }
    // Index 0 is "Sin grupo", which is sent as no group.
    const std::optional<QString> grupo
        = grupo_->currentIndex() > 0 ? std::optional<QString>(grupo_->currentText()) : std::nullopt;
    // Values are copied before the await, so later edits to the fields don't change what is sent.
    const std::optional<FotoEjercicio> foto = foto_;
    // While guardando_ is set, Cancelar is disabled and reject refuses, so the dialog stays open
    // until the reply arrives.
    guardando_ = true;
    guardar_->setBusy(true);
    cancelar_->setEnabled(false);
    setMensaje(QString());
    QPointer<NuevoEjercicioDialog> self(this);
    AppScope* scope = &scope_;
    std::optional<EjercicioPropioModel> creado;
    QString fallo;
    try {
        QString nombreEnviado = nombre;
        std::optional<QString> grupoEnviado = grupo;
        std::optional<FotoEjercicio> fotoEnviada = foto;
        creado = co_await rutinasRepositoryProvider(*scope).crearEjercicio(
            std::move(nombreEnviado), std::move(grupoEnviado), std::move(fotoEnviada));
    } catch (const std::exception& e) {
        // Uses the reply's own message when it has one, otherwise the fallback text; it is shown
        // under the fields.
        fallo = mensajeDeRespuesta(e, QStringLiteral("No pudimos guardarlo."));
    }
    // If the dialog was destroyed while waiting, none of its members are touched.
    if (!self) co_return;
    guardando_ = false;
    guardar_->setBusy(false);
    cancelar_->setEnabled(true);
    if (!creado) {
        setMensaje(fallo);
        co_return;
    }
    // The created exercise, converted into a chosen exercise, is read through creado() after
    // accept.
    creado_ = EjercicioElegido::dePropio(*creado);
    accept();
}
