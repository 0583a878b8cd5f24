/*
 * A dialog that shows the provider's unsynchronised operations as cards and lets a person retry or
 * discard refused ones of this business. The constructor builds a fixed frame, connects mostrar to
 * the provider's changed signal and forces a reload. mostrar rebuilds the cards only when the
 * loaded list differs from the one last shown, and fila builds each card with its buttons.
 * reintentar and descartar share the ocupado_ flag, so only one database action runs at a time.
 * abrirOperacionesSinSincronizar keeps a single dialog per window.
 */
#include "core/offline/operaciones_sin_sincronizar_dialog.h"

#include "core/formato.h"
#include "core/navigation/navigator.h"
#include "core/offline/app_database.h"
#include "core/offline/sync_controller.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/dialogo_confirmacion.h"
#include "core/widgets/dialogo_esperado.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QCoroSignal>

namespace {

// Every label wraps, can be selected with the mouse and uses its own text as its accessible name;
// rol and nombre are applied only when given.
QLabel* etiqueta(const QString& texto, QWidget* parent, const char* rol = nullptr, const QString& nombre = {})
{
    auto* l = new QLabel(texto, parent);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setAccessibleName(texto);
    if (rol) app_theme::rol(l, rol);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

}  // namespace

OperacionesSinSincronizarDialog::OperacionesSinSincronizarDialog(AppDatabase& db,
                                                                 OperacionesSinSincronizarProvider& operaciones,
                                                                 SyncController* sync, QWidget* parent)
    : QDialog(parent), db_(db), provider_(operaciones), sync_(sync)
{
    setObjectName(QStringLiteral("operacionesSinSincronizar"));
    const QString titulo = QStringLiteral("Operaciones sin sincronizar");
    setWindowTitle(titulo);
    setAccessibleName(titulo);
    resize(560, 560);

    auto* encabezado = etiqueta(titulo, this, "titulo");
    auto* explicacion = etiqueta(QStringLiteral("Lo hecho sin conexión espera acá hasta que el servidor lo acepte. "
                                                "Las rechazadas esperan que elijas «Reintentar» o «Descartar»."),
                                 this, "secundario");

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("operacionesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    app_theme::rol(scroll, "transparente");
    // The list widget gets no parent here because setWidget hands it to the scroll area.
    lista_ = new QWidget;
    filas_ = new QVBoxLayout(lista_);
    filas_->setContentsMargins(0, 0, 6, 0);
    filas_->setSpacing(10);
    scroll->setWidget(lista_);
    estado_ = etiqueta(QString(), this, "secundario", QStringLiteral("operacionesEstado"));
    estado_->setAlignment(Qt::AlignCenter);

    aviso_ = etiqueta(QString(), this, "negrita", QStringLiteral("operacionesAviso"));
    aviso_->hide();
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("operacionesCerrar"));
    cerrar->setAccessibleName(cerrar->text());
    cerrar->setMinimumWidth(120);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    auto* pie = new QHBoxLayout;
    pie->addWidget(aviso_, 1);
    pie->addWidget(cerrar, 0, Qt::AlignRight);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(12);
    col->addWidget(encabezado);
    col->addWidget(explicacion);
    col->addWidget(estado_);
    col->addWidget(scroll, 1);
    col->addLayout(pie);

    connect(&provider_, &ProviderBase::changed, this, &OperacionesSinSincronizarDialog::mostrar);
    provider_.invalidate();  // always what the queue holds now
    // mostrar runs once right away so the status label is filled even before changed arrives.
    mostrar();
}

OperacionesSinSincronizarDialog::OperacionesSinSincronizarDialog(AppScope& scope, QWidget* parent)
    : OperacionesSinSincronizarDialog(scope.get<AppDatabase>(), scope.get<OperacionesSinSincronizarProvider>(),
                                      &scope.get<SyncController>(), parent)
{
}

QList<OperacionSinSincronizar> OperacionesSinSincronizarDialog::operaciones() const
{
    const auto& v = provider_.value();
    // Gives the provider's last data whenever it has any, even while loading or with an error, and
    // an empty list otherwise.
    return v.hasData() ? v.value() : QList<OperacionSinSincronizar>{};
}

void OperacionesSinSincronizarDialog::mostrar()
{
    const auto& v = provider_.value();
    // While the list reloads, the rows on screen stay as they are.
    if (v.isLoading() && v.hasData()) return;
    // The same operations again (a reload that changed nothing): the rows,
    // their buttons and the focus stay.
    if (!v.hasError() && v.hasData() && mostradas_ == v.value()) return;
    // An error or missing data clears mostradas_, so the next successful load always rebuilds,
    // even when its list equals the one shown before.
    mostradas_ = v.hasData() && !v.hasError() ? std::optional(v.value()) : std::nullopt;
    // A keyboard user working in the list keeps the focus in it.
    const bool focoEnLista = lista_->isAncestorOf(QApplication::focusWidget());
    // Removes every item, including the previous stretch; widgets are hidden now and deleted
    // through deleteLater, and items without a widget are deleted directly.
    while (QLayoutItem* item = filas_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // An error wins over data, loading without data shows Cargando…, and an empty list shows its
    // own message; only a non-empty list adds cards.
    if (v.hasError()) {
        estado_->setText(QStringLiteral("No pudimos leer las operaciones: ") + v.errorText());
    } else if (!v.hasData()) {
        estado_->setText(QStringLiteral("Cargando…"));
    } else if (v.value().isEmpty()) {
        estado_->setText(QStringLiteral("No hay operaciones sin sincronizar."));
    } else {
        estado_->clear();
        for (const OperacionSinSincronizar& op : v.value()) filas_->addWidget(fila(op, lista_));
    }
    estado_->setAccessibleName(estado_->text());
    // The status line takes no room when empty, which happens only while cards are shown.
    estado_->setVisible(!estado_->text().isEmpty());
    filas_->addStretch(1);
    if (focoEnLista) {
        // Focus goes to the first button found in the cards, the Reintentar of the topmost refused
        // card of this business; with none, it goes to Cerrar.
        QWidget* siguiente = nullptr;
        for (int i = 0; i < filas_->count() && !siguiente; ++i)
            if (QWidget* card = filas_->itemAt(i)->widget()) siguiente = card->findChild<QPushButton*>();
        if (!siguiente) siguiente = findChild<QPushButton*>(QStringLiteral("operacionesCerrar"));
        if (siguiente) siguiente->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* OperacionesSinSincronizarDialog::fila(const OperacionSinSincronizar& op, QWidget* parent)
{
    auto* card = new QFrame(parent);
    // Another business's operations have ids of their own file.
    card->setObjectName(op.negocio ? QStringLiteral("operacionDeOtroNegocio")
                                   : QStringLiteral("operacion%1").arg(op.id));
    app_theme::rol(card, "tarjeta");
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 10, 14, 12);
    col->setSpacing(4);

    QString cabecera = op.titulo;
    if (op.monto) cabecera += QStringLiteral(" · ") + pesosDeCentavos(*op.monto);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(etiqueta(cabecera, card, "negrita", QStringLiteral("operacionTitulo")), 1);
    auto* estado = etiqueta(op.rechazada ? QStringLiteral("Rechazada") : QStringLiteral("En espera"), card, "negrita",
                            QStringLiteral("operacionEstado"));
    estado->setWordWrap(false);
    app_theme::tono(estado, op.rechazada ? "error" : "alertaFuerte");
    arriba->addWidget(estado, 0, Qt::AlignTop);
    col->addLayout(arriba);
    col->addWidget(etiqueta(fechaHoraCorta(op.ocurridaEn), card, "secundario", QStringLiteral("operacionFecha")));
    if (op.negocio)
        col->addWidget(etiqueta(QStringLiteral("De %1: se envía cuando alguien de ese negocio inicie sesión.")
                                    .arg(op.negocio->isEmpty() ? QStringLiteral("otro negocio") : *op.negocio),
                                card, "negrita", QStringLiteral("operacionNegocio")));
    for (const QString& linea : op.lineas)
        col->addWidget(etiqueta(linea, card, nullptr, QStringLiteral("operacionLinea")));
    if (op.respuestaDelServidor)
        col->addWidget(etiqueta(QStringLiteral("Respuesta del servidor: ") + *op.respuestaDelServidor, card, "error",
                                QStringLiteral("operacionRespuesta")));

    // Buttons appear only for refused rows of this business: other businesses' ids belong to their
    // own files, and both actions work on db_.
    if (op.rechazada && !op.negocio) {
        auto* botones = new QHBoxLayout;
        botones->addStretch(1);
        auto* reintentar = new QPushButton(QStringLiteral("Reintentar"), card);
        reintentar->setObjectName(QStringLiteral("reintentar"));
        auto* descartar = new QPushButton(QStringLiteral("Descartar"), card);
        descartar->setObjectName(QStringLiteral("descartar"));
        for (QPushButton* b : {reintentar, descartar}) {
            b->setAccessibleName(b->text());
            b->setAccessibleDescription(cabecera);
            b->setAutoDefault(true);  // Enter presses the one with the focus
            b->setCursor(Qt::PointingHandCursor);
            botones->addWidget(b);
        }
        app_theme::rol(reintentar, "accion");
        const qint64 id = op.id;
        connect(reintentar, &QPushButton::clicked, this, [this, id] { lanzar(this, this->reintentar(id)); });
        // descartar takes the row by value, so the coroutine keeps its text and id even if mostrar
        // replaces the card meanwhile.
        connect(descartar, &QPushButton::clicked, this, [this, op] { lanzar(this, this->descartar(op)); });
        col->addLayout(botones);
    }
    return card;
}

QCoro::Task<> OperacionesSinSincronizarDialog::reintentar(qint64 id)
{
    // A second click while a retry or discard is running does nothing.
    if (ocupado_) co_return;
    ocupado_ = true;
    // Guarded pointers, because the dialog (deleted on close) or the sync controller may be
    // destroyed while the coroutine waits; every member access after an await is checked.
    QPointer<OperacionesSinSincronizarDialog> self(this);
    QPointer<SyncController> sync = sync_;
    bool hecho = false;
    try {
        hecho = co_await reintentarOperacion(db_, id);
    } catch (...) {
        // On an exception the flag is released if the dialog still exists, and the exception goes
        // on to the caller.
        if (self) self->ocupado_ = false;
        throw;
    }
    if (!self) co_return;
    ocupado_ = false;
    aviso_->setText(hecho ? QStringLiteral("Volvió a la cola: se envía ahora.")
                          : QStringLiteral("Esa operación ya no estaba rechazada."));
    aviso_->setAccessibleName(aviso_->text());
    aviso_->show();
    if (!hecho) co_return;
    // A run in progress read the queue before the retry: the next one sends it.
    while (sync && sync->enCurso()) co_await qCoro(sync.data(), &SyncController::terminada);
    // Waits until no run is in progress, checking again after each terminada, then starts one run
    // of its own; with no sync controller the row just waits for the next run.
    if (sync) co_await sync->sincronizar();
}

QCoro::Task<> OperacionesSinSincronizarDialog::descartar(OperacionSinSincronizar op)
{
    // confirmacion_ blocks a second confirmation while one is open; ocupado_ is set only once the
    // person accepts.
    if (ocupado_ || confirmacion_) co_return;
    QPointer<OperacionesSinSincronizarDialog> self(this);
    confirmacion_ = new DialogoConfirmacion(QStringLiteral("¿Descartar la operación?"),
                                            op.alDescartar + QStringLiteral(" Esto no se puede deshacer."),
                                            QStringLiteral("Descartar"), this);
    const int respuesta = co_await esperarDialogo(confirmacion_.data());
    // Any answer other than Accepted, or a dialog closed meanwhile, leaves the operation as it is.
    if (!self || respuesta != QDialog::Accepted) co_return;
    ocupado_ = true;
    bool hecho = false;
    try {
        hecho = co_await descartarOperacion(db_, op.id);
    } catch (...) {
        if (self) self->ocupado_ = false;
        throw;
    }
    if (!self) co_return;
    ocupado_ = false;
    // The notice is shown either way; the list itself refreshes through the provider when the
    // queue table changes.
    aviso_->setText(hecho ? QStringLiteral("Operación descartada.")
                          : QStringLiteral("Esa operación ya no estaba rechazada."));
    aviso_->setAccessibleName(aviso_->text());
    aviso_->show();
}

void abrirOperacionesSinSincronizar(AppScope& scope, QWidget* desde)
{
    // Over the navigator when there is one: it carries the application's style.
    QWidget* ventana = Navigator::of(desde);
    if (!ventana) ventana = desde->window();
    // Only one dialog per window: opening it again brings the existing one forward instead of
    // stacking another.
    if (auto* abierto = ventana->findChild<OperacionesSinSincronizarDialog*>()) {
        abierto->raise();
        abierto->activateWindow();
        return;
    }
    auto* dialogo = new OperacionesSinSincronizarDialog(scope, ventana);
    // WA_DeleteOnClose frees the dialog when it closes, which is why the coroutines guard
    // themselves with QPointer; open() shows it window-modal and returns at once.
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setWindowModality(Qt::WindowModal);
    dialogo->open();
}
