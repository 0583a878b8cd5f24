/*
 * Shows one day's check-ins for one filter, with each day-and-filter pair served by its own
 * IngresosDelDiaProvider, kept in porClave_ and created on first use by actual(). Choosing a date
 * or a filter both end in elegirFiltro. It points mostrado_ at that pair's provider, reloads it if
 * it has already settled, redraws, and starts or stops the timer. Only changes from the provider
 * in mostrado_ redraw the list, and mostrados_ records the provider and reply last drawn so
 * identical replies are skipped. The coroutines for the date picker and the manual let-in guard
 * against reentry.
 */
#include "screens/ingresos/ingresos_screen.h"

#include "core/formato.h"
#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/campo_fecha.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/widgets/iconos.h"
#include "core/widgets/snack_bar.h"
#include "providers/ingresos_providers.h"
#include "screens/ingresos/configuracion_ingreso_screen.h"
#include "screens/ingresos/widgets/dejar_pasar_dialog.h"
#include "screens/ingresos/widgets/ingreso_item.h"
#include "screens/socios/socio_detail_screen.h"
#include "services/ingresos_repository.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keeps the accessible name equal to the visible text, because the date chip's text changes with
// the day chosen.
void rotular(QAbstractButton* b, const QString& texto)
{
    b->setText(texto);
    b->setAccessibleName(texto);
}

QPushButton* chip(const QString& texto, const QString& nombre, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(nombre);
    rotular(b, texto);
    b->setCursor(Qt::PointingHandCursor);
    // Enter chooses it too, like Space.
    b->setAutoDefault(true);
    app_theme::rol(b, "chip");
    return b;
}

}  // namespace

IngresosScreen::IngresosScreen(AppScope& scope, QWidget* parent) : IngresosScreen(scope, new QWidget, parent) {}

IngresosScreen::IngresosScreen(AppScope& scope, QWidget* body, QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Ingresos"), body, AppSection::ingresos, parent), scope_(scope),
      filtro_(IngresosRepository::kTodos), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("ingresosScreen"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    const std::optional<UsuarioSesion> usuario = scope.get<SesionShell>().usuario();
    // The configuration button is added only when there is a signed-in user and hasRole() holds
    // for that user.
    if (usuario && usuario->hasRole()) {
        QToolButton* configurar
            = botonDeBarra(kConfigurar, icono(Icono::Celular, Qt::white), QStringLiteral("configurarIngresos"), this);
        connect(configurar, &QToolButton::clicked, this, &IngresosScreen::abrirConfiguracion);
        addAction(configurar);
    }

    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    chipFecha_ = chip(QStringLiteral("Hoy"), QStringLiteral("chipFecha"), body);
    chipFecha_->setIcon(icono(Icono::Calendario, colores::kTextoSecundario, 16));
    chipFecha_->setAccessibleDescription(QStringLiteral("Elegir el día"));
    connect(chipFecha_, &QPushButton::clicked, this, [this] { lanzar(this, elegirDia()); });
    fila->addWidget(chipFecha_);
    fila->addSpacing(8);
    filtros_ = new QButtonGroup(this);
    filtros_->setExclusive(true);
    const QList<QPair<QString, QString>> opciones{{IngresosRepository::kTodos, QStringLiteral("Todos")},
                                                  {IngresosRepository::kAvisos, QStringLiteral("Avisos")},
                                                  {IngresosRepository::kRechazados, QStringLiteral("Rechazados")}};
    for (const auto& [clave, texto] : opciones) {
        QPushButton* b = chip(texto, QStringLiteral("filtro_") + clave, body);
        b->setCheckable(true);
        // chipFiltro finds a button by this property.
        b->setProperty("filtro", clave);
        filtros_->addButton(b);
        fila->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, clave] { elegirFiltro(clave); });
    }
    fila->addStretch(1);
    col->addLayout(fila);

    resumen_ = new QLabel(body);
    resumen_->setObjectName(QStringLiteral("resumenIngresos"));
    resumen_->setTextFormat(Qt::PlainText);
    app_theme::rol(resumen_, "secundario");
    col->addWidget(resumen_);

    lista_ = new ListaIngresos(QStringLiteral("listaIngresos"), body);
    connect(lista_, &ListaIngresos::abrir, this, &IngresosScreen::abrirSocio);
    col->addWidget(lista_, 1);

    timer_->setObjectName(QStringLiteral("recargaIngresos"));
    timer_->setInterval(kIntervaloRecarga);
    connect(timer_, &QTimer::timeout, this, &IngresosScreen::alTic);
    controlActualizar(*this, [this] { recargar(); });
    setFocusProxy(chipFecha_);
    // Runs last, once lista_ and timer_ exist, because it draws the list and starts the timer.
    elegirFiltro(IngresosRepository::kTodos);
}

void IngresosScreen::setIntervaloRecarga(std::chrono::milliseconds intervalo)
{
    timer_->setInterval(intervalo);
}

QPushButton* IngresosScreen::chipFiltro(const QString& filtro) const
{
    for (QAbstractButton* b : filtros_->buttons())
        if (b->property("filtro").toString() == filtro) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

IngresosDelDiaProvider& IngresosScreen::actual()
{
    // Today is keyed by an empty date string, and a past day by its ISO date. Today's provider is
    // therefore the same one across midnight.
    const std::pair<QString, QString> clave{fecha_ ? fecha_->toString(Qt::ISODate) : QString(), filtro_};
    auto it = porClave_.find(clave);
    if (it == porClave_.end()) {
        // Parented to the screen. Only recargarTodos removes providers from the map.
        auto* p = new IngresosDelDiaProvider(scope_, fecha_, filtro_, this);
        // The check ignores providers that are not shown, so a late reply for another day or
        // filter never reaches the list.
        connect(p, &ProviderBase::changed, this, [this, p] {
            if (p == mostrado_) mostrar();
        });
        it = porClave_.emplace(clave, p).first;
    }
    return *it->second;
}

void IngresosScreen::elegirFecha(std::optional<QDate> fecha)
{
    // Today or a later date becomes no date, so choosing today goes back to the live view that
    // reloads itself.
    if (fecha && *fecha >= hoy_()) fecha.reset();
    fecha_ = fecha;
    rotular(chipFecha_, fecha_ ? fechaCorta(*fecha_) : QStringLiteral("Hoy"));
    elegirFiltro(filtro_);
}

void IngresosScreen::elegirFiltro(const QString& filtro)
{
    filtro_ = filtro;
    // Checks the chip when the change comes from code; a user's click has already checked it.
    if (QPushButton* b = chipFiltro(filtro); b && !b->isChecked()) b->setChecked(true);
    IngresosDelDiaProvider& p = actual();
    mostrado_ = &p;
    // Chosen again: load afresh (the rows it held show meanwhile).
    if (p.started() && !p.value().isLoading()) p.invalidate();
    mostrar();
    seguirHoy();
}

void IngresosScreen::seguirHoy()
{
    // Starts the timer only when it is stopped, so changing the filter does not restart the
    // 20-second countdown.
    if (esHoy() && !timer_->isActive()) timer_->start();
    else if (!esHoy()) timer_->stop();
}

void IngresosScreen::alTic()
{
    if (!esHoy()) return;
    IngresosDelDiaProvider& p = actual();
    // Skips the tick while a load runs, so no second request is sent.
    if (p.value().isLoading()) return;
    p.invalidate();
}

void IngresosScreen::recargar()
{
    IngresosDelDiaProvider& p = actual();
    if (!p.value().isLoading()) p.invalidate();
}

void IngresosScreen::recargarTodos()
{
    // Drops every provider except the one shown. Going back to one of those days or filters
    // creates a new provider, which loads from scratch.
    for (auto it = porClave_.begin(); it != porClave_.end();) {
        if (it->second == mostrado_) {
            ++it;
            continue;
        }
        it->second->deleteLater();
        it = porClave_.erase(it);
    }
    if (mostrado_) mostrado_->invalidate();
}

void IngresosScreen::mostrar()
{
    if (!mostrado_) return;
    const auto& v = mostrado_->value();
    // Errors and missing data also clear mostrados_, so the next reply is drawn even if it equals
    // the last one.
    if (v.hasError()) {
        mostrados_.reset();
        resumen_->clear();
        lista_->mensaje(QStringLiteral("No pudimos cargar los ingresos."), true);
        return;
    }
    if (!v.hasData()) {
        mostrados_.reset();
        resumen_->clear();
        lista_->cargando();
        return;
    }
    const IngresosDelDiaModel& m = v.value();
    resumen_->setText(m.resumenTexto());
    resumen_->setAccessibleName(m.resumenTexto());
    // A refresh that brings the same rows leaves them (and the focus, the scroll) alone.
    if (mostrados_ && mostrados_->first == mostrado_ && mostrados_->second == m && lista_->currentIndex() != 0) return;
    mostrados_ = std::make_pair(mostrado_, m);
    if (m.data.isEmpty()) {
        lista_->mensaje(QStringLiteral("No hay ingresos para mostrar."), false);
        return;
    }
    QList<DatosIngreso> filas;
    filas.reserve(m.data.size());
    for (const IngresoModel& i : m.data) filas.append(DatosIngreso::delDia(i, esHoy()));
    const QList<IngresoItem*> items = lista_->mostrar(filas);
    // The items follow the order of m.data, so index n pairs each item with its check-in and the
    // member's name, which is empty when absent. Only rows offering a let-in are connected.
    for (qsizetype n = 0; n < items.size(); ++n) {
        IngresoItem* item = items[n];
        if (!item->datos().dejarPasar) continue;
        const QString socioId = *item->datos().socioId;
        const QString nombre = m.data[n].clienteNombre.value_or(QString());
        connect(item, &IngresoItem::dejarPasar, this,
                [this, socioId, nombre] { lanzar(this, dejarPasar(socioId, nombre)); });
    }
}

QCoro::Task<> IngresosScreen::elegirDia()
{
    if (eligiendoDia_) co_return;
    eligiendoDia_ = true;
    QPointer<IngresosScreen> self(this);
    const QDate hoy = hoy_();
    // The calendar runs from 1 January three years before the current year up to today; a day
    // picked today in year Y can go back to 1 January of Y−3.
    const QDate desde(hoy.year() - 3, 1, 1);
    const QDate inicial = fecha_.value_or(hoy);
    const std::optional<QDate> dia = co_await ::elegirDia(this, QStringLiteral("Fecha"), desde, hoy, inicial);
    if (!self) co_return;
    eligiendoDia_ = false;
    if (dia) elegirFecha(*dia);
    // Focus returns to the chip whether or not a day was chosen.
    chipFecha_->setFocus();
}

// A cancelled dialog clears the flag and does nothing else. The reason is read from the dialog
// after the await. A failed request shows a message; a successful one reloads the shown log and
// drops the other stored ones.
QCoro::Task<> IngresosScreen::dejarPasar(QString socioId, QString nombre)
{
    if (dejandoPasar_) co_return;
    dejandoPasar_ = true;
    QPointer<IngresosScreen> self(this);
    auto* dialogo = new DejarPasarDialog(nombre, this);
    const int respuesta = co_await esperarDialogo(dialogo);
    if (!self) co_return;
    if (respuesta != QDialog::Accepted) {
        dejandoPasar_ = false;
        co_return;
    }
    const QString nota = dialogo->motivo();
    IngresosRepository& repo = ingresosRepositoryProvider(scope_);
    bool hecho = true;
    try {
        co_await repo.dejarPasar(socioId, nota);
    } catch (const std::exception&) {
        hecho = false;
    }
    if (!self) co_return;
    dejandoPasar_ = false;
    if (!hecho) {
        snack_bar::mostrar(this, QStringLiteral("No se pudo registrar."));
        co_return;
    }
    recargarTodos();
}

void IngresosScreen::abrirSocio(const QString& socioId)
{
    Navigator* nav = Navigator::of(this);
    // Opens only when this screen is on top of the navigator, so a click reaching a covered screen
    // does nothing.
    if (!nav || !nav->isTop(this)) return;
    nav->push(new SocioDetailScreen(scope_, socioId));
}

void IngresosScreen::abrirConfiguracion()
{
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->isTop(this)) return;
    nav->push(new ConfiguracionIngresoScreen(scope_));
}
