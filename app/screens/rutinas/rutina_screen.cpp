/*
 * Builds the page of one routine and keeps it in step with rutinaProvider: each change runs
 * mostrar, which empties contenido_ and refills it with a loading ring, an error line or the
 * routine itself (mostrarRutina). The buttons start coroutines through lanzar. Print, save,
 * WhatsApp and copy each run inside their own AccionOcupada, and the first two build the document
 * with pdfDeRutina. Borrar confirms, deletes, reloads the member's list and pops the page. After
 * each await, the coroutines that go back to the page check a QPointer to it, because the page can
 * close while they wait.
 */
#include "screens/rutinas/rutina_screen.h"

#include "core/documento/archivo_documento.h"
#include "core/enlace_externo.h"
#include "core/navigation/navigator.h"
#include "core/navigation/permisos.h"
#include "core/navigation/sesion_shell.h"
#include "core/network/api_error.h"
#include "core/platform/platform.h"
#include "core/state/app_scope.h"
#include "core/tareas/accion_ocupada.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/dialogo_confirmacion.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/widgets/iconos.h"
#include "core/widgets/pagina_desplazable.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/snack_bar.h"
#include "providers/rutinas_providers.h"
#include "screens/rutinas/rutina_form_screen.h"
#include "screens/rutinas/rutina_pdf.h"
#include "screens/rutinas/widgets/ejercicio_imagen.h"
#include "services/rutinas_repository.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Shown both when the link request fails (pedirEnlace) and when the WhatsApp address cannot be
// opened (enviarWhatsApp).
const QString kSinEnlace = QStringLiteral("No pudimos crear el enlace. Revisá la conexión.");
// Failure text handed to both documento::imprimir and documento::guardar.
const QString kNoSeGuardo = QStringLiteral("No se pudo guardar el PDF de la rutina.");

// A wrapping, mouse-selectable label. The object name lets the page's parts be found by name, and
// the theme role is applied only when one is given.
QLabel* texto(const QString& t, QWidget* parent, const QString& nombre, const char* rol = nullptr)
{
    auto* l = new QLabel(t, parent);
    l->setObjectName(nombre);
    l->setTextFormat(Qt::PlainText);  // names and notes show as typed
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (rol) app_theme::rol(l, rol);
    return l;
}

// An outlined button whose accessible name is its own text.
QPushButton* boton(const QString& t, const QString& nombre, QWidget* parent)
{
    auto* b = new QPushButton(t, parent);
    b->setObjectName(nombre);
    b->setAccessibleName(t);
    b->setCursor(Qt::PointingHandCursor);
    app_theme::rol(b, "botonContorno");
    return b;
}

// The exercise's picture source: the catalogue picture, else the own photo.
FuenteImagenEjercicio fuenteDe(const RutinaItemModel& i)
{
    // tieneImagen is true for any item with an own exercise id. When the item also has a catalogue
    // asset, vistaDe uses the asset first.
    FuenteImagenEjercicio f;
    f.imagenAsset = i.imagenAsset();
    f.propioId = i.ejercicioId;
    f.tieneImagen = i.ejercicioId.has_value();
    return f;
}

// One exercise: picture, name, prescription line and instructions.
QWidget* filaEjercicio(AppScope& scope, const RutinaItemModel& i, QWidget* parent)
{
    // One card per exercise, with a 64 px picture at the top left and the text column taking the
    // rest of the width.
    auto* fila = new QFrame(parent);
    fila->setObjectName(QStringLiteral("filaEjercicio"));
    app_theme::rol(fila, "tarjeta");
    auto* l = new QHBoxLayout(fila);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(12);
    l->addWidget(new EjercicioImagen(scope, fuenteDe(i), i.nombre, 64, fila), 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(texto(i.nombre, fila, QStringLiteral("nombreEjercicio"), "negrita"));
    // The prescription line joins only the non-blank parts with " · ". For example, no sets/reps,
    // weight "20 kg" and rest "60 s" give "20 kg · Descanso 60 s".
    QStringList partes;
    if (const QString sr = i.seriesYRepeticiones(); !sr.isEmpty()) partes << sr;
    if (i.peso && !i.peso->trimmed().isEmpty()) partes << *i.peso;
    if (i.descanso && !i.descanso->trimmed().isEmpty()) partes << QStringLiteral("Descanso ") + *i.descanso;
    if (!partes.isEmpty())
        textos->addWidget(texto(partes.join(QStringLiteral(" · ")), fila, QStringLiteral("dosisEjercicio")));
    if (i.notas && !i.notas->trimmed().isEmpty())
        textos->addWidget(texto(*i.notas, fila, QStringLiteral("notasEjercicio"), "cursiva"));
    textos->addStretch(1);
    l->addLayout(textos, 1);
    return fila;
}

// The loader that pdfDeRutina hands to rutinaPdf. It takes the scope as a pointer so the lambda
// can copy it, and it throws AppError when the provider ends without data. The PDF code counts
// that as a failure and leaves the picture cell empty.
QCoro::Task<QByteArray> fotoDeEjercicio(AppScope* scope, QString id)
{
    ImagenEjercicioProvider& imagen = imagenEjercicioProvider(*scope, id);
    volverAPedirSiFallo(imagen);
    const AsyncValue<QByteArray> v = co_await imagen.future();
    // A photo kept from an earlier download still serves when a later reload failed.
    if (!v.hasData()) throw AppError(QStringLiteral("No se pudo descargar la foto del ejercicio."));
    co_return v.value();
}

}  // namespace

// Delegates with a fresh body widget, which AppScaffold receives as the page's content.
RutinaScreen::RutinaScreen(AppScope& scope, QString rutinaId, QString socioId, QString socioNombre, QWidget* parent)
    : RutinaScreen(scope, std::move(rutinaId), std::move(socioId), std::move(socioNombre), new QWidget, parent)
{
}

RutinaScreen::RutinaScreen(AppScope& scope, QString rutinaId, QString socioId, QString socioNombre, QWidget* body,
                           QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Rutina"), body, AppSection::clientes, parent), scope_(scope),
      rutinaId_(std::move(rutinaId)), socioId_(std::move(socioId)), socioNombre_(std::move(socioNombre))
{
    setObjectName(QStringLiteral("rutinaScreen"));
    // contenido_ is the only widget that mostrar empties and refills. The stretch below it keeps
    // the content at the top of the page.
    const auto [scroll, pagina, col] = paginaDesplazable(body, 860);
    scroll->setObjectName(QStringLiteral("rutinaScroll"));
    contenido_ = new QWidget(pagina);
    contenido_->setObjectName(QStringLiteral("rutinaContenido"));
    col->addWidget(contenido_);
    col->addStretch(1);

    editar_ = botonDeBarra(QStringLiteral("Editar"), icono(Icono::Lapiz, Qt::white, 22), QStringLiteral("editarRutina"),
                           this);
    connect(editar_, &QToolButton::clicked, this, &RutinaScreen::editar);
    addAction(editar_);
    borrar_ = botonDeBarra(QStringLiteral("Borrar"), icono(Icono::Cruz, Qt::white, 22), QStringLiteral("borrarRutina"),
                           this);
    // Borrar is a coroutine (it awaits a dialog and the server), so it goes through lanzar. Editar
    // only pushes a page and runs directly.
    connect(borrar_, &QToolButton::clicked, this, [this] { lanzar(this, borrar()); });
    addAction(borrar_);

    // One AccionOcupada per button, so a press is ignored only while that button's own work runs.
    // Sending and copying get no message prefix because pedirEnlace catches their failures itself
    // and shows kSinEnlace.
    imprimiendo_ = new AccionOcupada(this, QStringLiteral("No pudimos imprimir la rutina: "));
    guardando_ = new AccionOcupada(this, QStringLiteral("No pudimos guardar el PDF: "));
    enviando_ = new AccionOcupada(this);
    copiando_ = new AccionOcupada(this);

    auto& rutina = rutinaProvider(scope_, rutinaId_);
    connect(&rutina, &ProviderBase::changed, this, &RutinaScreen::mostrar);
    connect(&scope.get<SesionShell>(), &SesionShell::cambio, this, &RutinaScreen::actualizarPermisos);
    // "Actualizar" only invalidates the provider. The resulting change reaches mostrar, which
    // keeps the routine on screen while it reloads.
    controlActualizar(*this, [this] { rutinaProvider(scope_, rutinaId_).invalidate(); });
    // Fresh on every opening, and never what another sign-in was allowed to see.
    rutina.reiniciar();
}

bool RutinaScreen::puedeArmar() const
{
    const auto u = scope_.get<SesionShell>().usuario();
    return u && u->hasPermission(permisos::kArmarRutinas);
}

// Gives a routine only when the value has data and no error. Every action and both bar buttons
// need it, so a stale copy with a failed reload is not printed, edited or deleted.
std::optional<RutinaModel> RutinaScreen::cargada() const
{
    const auto& v = rutinaProvider(scope_, rutinaId_).value();
    if (!v.hasData() || v.hasError()) return std::nullopt;
    return v.value();
}

void RutinaScreen::actualizarPermisos()
{
    const bool visibles = puedeArmar() && cargada().has_value();
    editar_->setVisible(visibles);
    borrar_->setVisible(visibles);
}

void RutinaScreen::mostrar()
{
    const auto& v = rutinaProvider(scope_, rutinaId_).value();
    actualizarPermisos();
    // The first load has no data and falls through to the ring. A reload of a routine already
    // shown returns here, so the page does not flicker.
    if (v.isLoading() && v.hasData()) return;  // the routine stays on screen while it reloads
    // The old layout must be deleted too: a widget keeps its first layout, and the new QVBoxLayout
    // below (or in mostrarRutina) would not be installed otherwise.
    for (QWidget* hijo : contenido_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete hijo;
    delete contenido_->layout();
    if (v.hasData() && !v.hasError()) {
        mostrarRutina(v.value());
        return;
    }
    auto* l = new QVBoxLayout(contenido_);
    if (v.hasError()) {
        auto* error = texto(QStringLiteral("No pudimos cargar la rutina."), contenido_, QStringLiteral("errorRutina"));
        error->setAlignment(Qt::AlignCenter);
        l->addWidget(error);
    } else {
        // Reached only while loading with no data and no error.
        auto* anillo = new ProgressRing(36, 3.5, colores::kAzul, contenido_);
        anillo->setObjectName(QStringLiteral("cargandoRutina"));
        l->addWidget(anillo, 0, Qt::AlignHCenter);
    }
}

void RutinaScreen::mostrarRutina(const RutinaModel& r)
{
    auto* col = new QVBoxLayout(contenido_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(texto(r.nombre, contenido_, QStringLiteral("nombreRutina"), "nombreFicha"));
    col->addWidget(texto(socioNombre_, contenido_, QStringLiteral("socioRutina"), "secundario"));
    if (r.objetivo && !r.objetivo->trimmed().isEmpty())
        col->addWidget(texto(QStringLiteral("Objetivo: ") + *r.objetivo, contenido_, QStringLiteral("objetivoRutina")));
    if (r.notas && !r.notas->trimmed().isEmpty())
        col->addWidget(texto(*r.notas, contenido_, QStringLiteral("notasRutina")));

    auto* botones = new QHBoxLayout;
    botones->setSpacing(8);
    auto* imprimir = boton(QStringLiteral("Imprimir"), QStringLiteral("imprimirRutina"), contenido_);
    auto* whatsapp = boton(QStringLiteral("Enviar por WhatsApp"), QStringLiteral("enviarWhatsApp"), contenido_);
    auto* copiar = boton(QStringLiteral("Copiar enlace"), QStringLiteral("copiarEnlace"), contenido_);
    auto* pdf = boton(QStringLiteral("PDF"), QStringLiteral("pdfRutina"), contenido_);
    // this-> is needed because the local button named imprimir hides the member function.
    connect(imprimir, &QPushButton::clicked, this, [this] { lanzar(this, this->imprimir()); });
    connect(whatsapp, &QPushButton::clicked, this, [this] { lanzar(this, enviarWhatsApp()); });
    connect(copiar, &QPushButton::clicked, this, [this] { lanzar(this, copiarEnlace()); });
    connect(pdf, &QPushButton::clicked, this, [this] { lanzar(this, guardarPdf()); });
    for (QPushButton* b : {imprimir, whatsapp, copiar, pdf}) botones->addWidget(b);
    botones->addStretch(1);
    col->addSpacing(4);
    col->addLayout(botones);
    col->addSpacing(8);

    // Day titles appear only with two or more days. Days {1, 2} give "Día 1" and "Día 2"; a single
    // day 3 shows its exercises with no title.
    const QList<int> dias = r.dias();
    for (const int dia : dias) {
        if (dias.size() > 1) {
            auto* titulo
                = texto(QStringLiteral("Día %1").arg(dia), contenido_, QStringLiteral("tituloDia"), "tituloBloque");
            col->addSpacing(6);
            col->addWidget(titulo);
        }
        for (const RutinaItemModel& i : r.delDia(dia)) col->addWidget(filaEjercicio(scope_, i, contenido_));
    }
    setFocusProxy(imprimir);
    // Takes focus only when the page is visible and nothing in it already holds focus.
    if (isVisible() && !focusWidget()) imprimir->setFocus();
}

void RutinaScreen::editar()
{
    const std::optional<RutinaModel> r = cargada();
    Navigator* nav = Navigator::of(this);
    // Needs a cleanly loaded routine, the permission and the page on top of the navigator. A
    // second press after the editor is pushed finds the page no longer on top and does nothing.
    if (!r || !puedeArmar() || !nav || !nav->isTop(this)) return;
    nav->push(new RutinaFormScreen(scope_, socioId_, r));
}

QCoro::Task<QByteArray> RutinaScreen::pdfDeRutina(AppScope& scope, RutinaModel rutina, QString socioNombre)
{
    const auto u = scope.get<SesionShell>().usuario();
    // With no user or no trade name the business is empty, and rutinaPdf then prints "Gimnasio".
    const QString negocio = u ? u->nombreComercio.value_or(QString()) : QString();
    AppScope* s = &scope;
    CargadorImagenEjercicio cargador = [s](QString id) { return fotoDeEjercicio(s, std::move(id)); };
    co_return co_await rutinaPdf(negocio, std::move(cargador), std::move(rutina), std::move(socioNombre));
}

QCoro::Task<> RutinaScreen::imprimir()
{
    const std::optional<RutinaModel> r = cargada();
    if (!r) co_return;
    // The work captures copies of the routine and the name and a pointer to the scope, never this,
    // so it does not read the page if the page closes while it runs.
    std::function<QCoro::Task<>()> trabajo = [s = &scope_, rutina = *r, socio = socioNombre_]() -> QCoro::Task<> {
        const QString archivo = rutina_pdf::archivo(socio, rutina.nombre);
        const QByteArray pdf = co_await pdfDeRutina(*s, rutina, socio);
        co_await documento::imprimir(s->platform(), pdf, archivo, kNoSeGuardo);
    };
    co_await imprimiendo_->ejecutar(std::move(trabajo));
}

QCoro::Task<> RutinaScreen::guardarPdf()
{
    const std::optional<RutinaModel> r = cargada();
    if (!r) co_return;
    QPointer<RutinaScreen> self(this);
    // Shared so the save's result outlives the lambda and can be read once ejecutar returns. It
    // stays none when the work never ran or the dialog was cancelled.
    auto destino = std::make_shared<std::optional<QString>>();
    std::function<QCoro::Task<>()> trabajo
        = [s = &scope_, rutina = *r, socio = socioNombre_, destino]() -> QCoro::Task<> {
        const QString archivo = rutina_pdf::archivo(socio, rutina.nombre);
        const QByteArray pdf = co_await pdfDeRutina(*s, rutina, socio);
        *destino
            = co_await documento::guardar(s->platform(), pdf, archivo, QStringLiteral("Guardar rutina"), kNoSeGuardo);
    };
    const bool hecho = co_await guardando_->ejecutar(std::move(trabajo));
    if (!self || !hecho || !*destino) co_return;  // closed, busy, failed (shown) or cancelled
    // The path is shown only after the save completed on a page that is still open.
    snack_bar::mostrar(this, QStringLiteral("Guardado en ") + **destino);
}

QCoro::Task<std::optional<EnlaceModel>> RutinaScreen::pedirEnlace(AccionOcupada* accion)
{
    QPointer<RutinaScreen> self(this);
    auto enlace = std::make_shared<std::optional<EnlaceModel>>();
    // The work catches the failure itself and only records it here, so the message comes from this
    // page and not from AccionOcupada.
    auto fallo = std::make_shared<bool>(false);
    std::function<QCoro::Task<>()> trabajo
        = [&repo = rutinasRepositoryProvider(scope_), id = rutinaId_, enlace, fallo]() -> QCoro::Task<> {
        try {
            *enlace = co_await repo.enlace(id);
        } catch (const std::exception&) {
            *fallo = true;
        }
    };
    const bool hecho = co_await accion->ejecutar(std::move(trabajo));
    // A closed page or a busy button gives none without any message.
    if (!self || !hecho) co_return std::nullopt;
    if (*fallo) snack_bar::mostrar(this, kSinEnlace);
    co_return *enlace;
}

QCoro::Task<> RutinaScreen::enviarWhatsApp()
{
    QPointer<RutinaScreen> self(this);
    const std::optional<EnlaceModel> enlace = co_await pedirEnlace(enviando_);
    if (!self || !enlace) co_return;
    // The server's address goes to the system only as a web or WhatsApp address.
    bool abierto = false;
    if (UrlLauncher* urls = scope_.platform().urls) {
        // Copied out of the link before the await.
        const QString whatsapp = enlace->whatsapp;
        abierto = co_await abrirEnlaceExterno(*urls, whatsapp);
    }
    // The page is checked again because abrirEnlaceExterno awaits. With no URL launcher, nothing
    // is opened and kSinEnlace is shown as well.
    if (self && !abierto) snack_bar::mostrar(this, kSinEnlace);
}

QCoro::Task<> RutinaScreen::copiarEnlace()
{
    QPointer<RutinaScreen> self(this);
    const std::optional<EnlaceModel> enlace = co_await pedirEnlace(copiando_);
    if (!self || !enlace) co_return;
    if (UrlLauncher* urls = scope_.platform().urls) urls->setClipboardText(enlace->enlace);
    snack_bar::mostrar(this, QStringLiteral("Enlace copiado"));
}

QCoro::Task<> RutinaScreen::borrar()
{
    // borrando_ is tested here and again after the dialog, because two presses can each open a
    // dialog before either delete starts.
    if (borrando_ || !puedeArmar() || !cargada()) co_return;
    QPointer<RutinaScreen> self(this);
    auto* dialogo = new DialogoConfirmacion(
        QStringLiteral("¿Borrar esta rutina?"), QStringLiteral("El socio deja de tenerla. No se puede deshacer."),
        QStringLiteral("Borrar"), QStringLiteral("Volver"), DialogoConfirmacion::Predeterminado::Cancelar, this);
    dialogo->setObjectName(QStringLiteral("dialogoBorrarRutina"));
    const int respuesta = co_await esperarDialogo(dialogo);
    if (!self || respuesta != QDialog::Accepted || borrando_) co_return;
    borrando_ = true;
    // The bar button stays disabled until the delete ends, but only if the page is still open to
    // re-enable it.
    borrar_->setEnabled(false);
    // What the delete reads is copied now: the page may close meanwhile.
    AppScope* scope = &scope_;
    const QString id = rutinaId_;
    const QString socioId = socioId_;
    bool borrada = false;
    try {
        co_await rutinasRepositoryProvider(*scope).eliminar(id);
        borrada = true;
    } catch (const std::exception&) {
        borrada = false;
    }
    // The member's list is invalidated through the copied scope even if this page has already
    // closed.
    if (borrada) rutinasDelSocioProvider(*scope, socioId).invalidate();
    if (!self) co_return;
    borrando_ = false;
    borrar_->setEnabled(true);
    if (!borrada) {
        snack_bar::mostrar(this, QStringLiteral("No pudimos borrar la rutina."));
        co_return;
    }
    // Closes the page only after a successful delete, and only when it is on top of the navigator.
    if (Navigator* nav = Navigator::of(this); nav && nav->isTop(this)) nav->pop();
}
