#include "screens/caja/caja_screen.h"

#include "controllers/caja_controller.h"
#include "core/navigation/navigator.h"
#include "core/navigation/permisos.h"
#include "core/navigation/sesion_shell.h"
#include "core/offline/local_rows.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/iconos.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/snack_bar.h"
#include "core/theme/app_theme.h"
#include "core/tareas/accion_ocupada.h"
#include "core/tareas/lanzar.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/dialogo_esperado.h"
#include "providers/caja_historial_provider.h"
#include "screens/caja/caja_historial_screen.h"
#include "screens/caja/caja_textos.h"
#include "screens/caja/widgets/caja_dialogs.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace caja_ui;

namespace {

QFrame* tarjeta(QWidget* parent, const QString& name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    app_theme::rol(f, "tarjeta");
    return f;
}

QFrame* divisor(QWidget* parent)
{
    auto* d = new QFrame(parent);
    d->setFrameShape(QFrame::HLine);
    app_theme::rol(d, "divisor");
    return d;
}

QLabel* texto(const QString& t, QWidget* parent, const QString& name = {})
{
    auto* l = new QLabel(t, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setAccessibleName(t);
    return l;
}

}  // namespace

QWidget* CajaScreen::nuevoCuerpo()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("cajaCuerpo"));
    return w;
}

CajaScreen::CajaScreen(AppScope& scope, QWidget* parent)
    : AppScaffold(scope, kTitulo, nuevoCuerpo(), AppSection::caja, parent), scope_(scope),
      controller_(scope.get<CajaController>()), cuerpo_(findChild<QWidget*>(QStringLiteral("cajaCuerpo")))
{
    setObjectName(QStringLiteral("cajaScreen"));
    // Opening, a movement and closing: one at a time; failures by the general rule.
    accion_ = new AccionOcupada(this);
    connect(accion_, &AccionOcupada::ocupadaCambio, this, &CajaScreen::setOcupado);
    cuerpoLayout_ = new QVBoxLayout(cuerpo_);
    cuerpoLayout_->setContentsMargins(0, 0, 0, 0);

    const std::optional<UsuarioSesion> usuario = scope.get<SesionShell>().usuario();
    if (usuario && usuario->hasRole()) {
        QToolButton* dispositivos = botonDeBarra(QStringLiteral("Dispositivos"), icono(Icono::PuntoDeVenta, Qt::white),
                                                 QStringLiteral("dispositivos"), this);
        connect(dispositivos, &QToolButton::clicked, this, [this] {
            if (abrirDispositivos) abrirDispositivos(this);
        });
        addAction(dispositivos);
    }
    // Current on every visit and after a run that synchronised cash data (the
    // offline card goes once the shift reached the server).
    CajaController* controller = &controller_;
    mantenerAlDia(*this, scope, {LocalCaja::kTabla, LocalCajaMovimiento::kTabla, LocalVenta::kTabla}, [controller] {
        if (!controller->estado().isLoading()) controller->refresh();
    });
    QToolButton* historial = botonDeBarra(QStringLiteral("Historial"), icono(Icono::Historial, Qt::white),
                                          QStringLiteral("historial"), this);
    connect(historial, &QToolButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->push(new CajaHistorialScreen(scope_));
    });
    addAction(historial);

    connect(&controller_, &CajaController::changed, this, &CajaScreen::render);
    render();
}

bool CajaScreen::ocupado() const
{
    return accion_->ocupada();
}

void CajaScreen::setOcupado(bool ocupado)
{
    for (QPushButton* b : std::as_const(acciones_)) b->setEnabled(!ocupado);
}

void CajaScreen::render()
{
    if (contenido_) {
        contenido_->hide();
        contenido_->deleteLater();
    }
    acciones_.clear();
    contenido_ = new QWidget(cuerpo_);
    contenido_->setObjectName(QStringLiteral("cajaContenido"));
    auto* col = new QVBoxLayout(contenido_);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(16);
    cuerpoLayout_->addWidget(contenido_);

    const EstadoCaja& estado = controller_.estado();
    const std::optional<UsuarioSesion> usuario = scope_.get<SesionShell>().usuario();
    auto puede = [&](const QString& permiso) { return usuario && usuario->hasPermission(permiso); };
    auto boton = [&](const QString& label, const QString& name) {
        auto* b = new QPushButton(label, contenido_);
        b->setObjectName(name);
        b->setAccessibleName(label);
        b->setMinimumHeight(44);
        b->setCursor(Qt::PointingHandCursor);
        app_theme::rol(b, "accion");
        b->setEnabled(!accion_->ocupada());
        acciones_.push_back(b);
        return b;
    };

    if (estado.hasError()) {
        col->addStretch(1);
        QLabel* l
            = texto(QStringLiteral("No pudimos cargar el estado de la caja."), contenido_, QStringLiteral("error"));
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l);
        col->addStretch(1);
        return;
    }
    if (estado.isLoading() && !estado.hasData()) {
        col->addStretch(1);
        auto* ring = new ProgressRing(36, 3.5, colores::kAzul, contenido_);
        ring->setObjectName(QStringLiteral("cargando"));
        col->addWidget(ring, 0, Qt::AlignCenter);
        col->addStretch(1);
        return;
    }

    const std::optional<CajaModel> caja = estado.hasData() ? estado.value() : std::nullopt;
    if (!caja || !caja->estaAbierta()) {
        col->addStretch(1);
        auto* icon = new QLabel(contenido_);
        icon->setPixmap(icono(Icono::CajaRegistradora, colores::kIconoVacio, 96).pixmap(96, 96));
        icon->setAlignment(Qt::AlignCenter);
        col->addWidget(icon);
        QLabel* l = texto(QStringLiteral("No hay una caja abierta."), contenido_, QStringLiteral("sinCaja"));
        l->setAlignment(Qt::AlignCenter);
        app_theme::rol(l, "textoMediano");
        col->addWidget(l);
        if (puede(permisos::kAbrirCaja)) {
            QPushButton* abrir = boton(kAbrirCaja, QStringLiteral("abrirCaja"));
            connect(abrir, &QPushButton::clicked, this, [this] { lanzar(this, abrirCaja()); });
            col->addWidget(abrir, 0, Qt::AlignCenter);
            abrir->setFocus();
        }
        col->addStretch(2);
        return;
    }

    if (caja->pendienteSync) {
        auto* aviso = new QFrame(contenido_);
        aviso->setObjectName(QStringLiteral("avisoSinConexion"));
        app_theme::rol(aviso, "aviso");
        auto* fila = new QHBoxLayout(aviso);
        auto* icon = new QLabel(aviso);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(22, 22));
        fila->addWidget(icon);
        fila->addWidget(texto(QStringLiteral("Caja abierta sin conexión — se sincroniza sola."), aviso), 1);
        col->addWidget(aviso);
    }

    QFrame* card = tarjeta(contenido_, QStringLiteral("resumen"));
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(20, 16, 20, 16);
    QString titulo = QStringLiteral("Resumen");
    if (caja->nombreDispositivo && !caja->nombreDispositivo->isEmpty())
        titulo += QStringLiteral(" — ") + *caja->nombreDispositivo;
    QLabel* tituloLabel = texto(titulo, card, QStringLiteral("resumenTitulo"));
    app_theme::rol(tituloLabel, "titulo");
    cardCol->addWidget(tituloLabel);
    cardCol->addWidget(divisor(card));
    if (!caja->resumen) {
        QLabel* l = texto(QStringLiteral("Sin conexión: el resumen se actualiza al sincronizar."), card,
                          QStringLiteral("resumenSinConexion"));
        app_theme::rol(l, "apagado");
        cardCol->addWidget(l);
    } else {
        const CajaResumenModel& r = *caja->resumen;
        auto* grid = new QGridLayout;
        int row = 0;
        auto fila = [&](const QString& label, qint64 monto, bool destacado) {
            QLabel* a = texto(label, card);
            QLabel* b = texto(pesosPlano(monto), card, QStringLiteral("monto_") + label);
            b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (destacado) {
                app_theme::rol(a, "destacado");
                app_theme::rol(b, "destacado");
            }
            grid->addWidget(a, row, 0);
            grid->addWidget(b, row, 1);
            ++row;
        };
        fila(QStringLiteral("Monto inicial"), r.montoInicial, false);
        fila(QStringLiteral("Ventas"), r.ventas, false);
        fila(QStringLiteral("Ingresos"), r.ingresos, false);
        fila(QStringLiteral("Retiros"), r.retiros, false);
        grid->addWidget(divisor(card), row++, 0, 1, 2);
        fila(QStringLiteral("Total efectivo"), r.totalEfectivo, true);
        fila(QStringLiteral("Total tarjeta"), r.totalTarjeta, true);
        fila(QStringLiteral("Total transferencia"), r.totalTransferencia, true);
        fila(QStringLiteral("Total Mercado Pago"), r.totalMercadoPago, true);
        fila(QStringLiteral("Total cuenta corriente"), r.totalCuentaCorriente, true);
        cardCol->addLayout(grid);
    }
    col->addWidget(card);

    if (puede(permisos::kActualizarCaja)) {
        auto* fila = new QHBoxLayout;
        QPushButton* mov = boton(kRegistrarMovimiento, QStringLiteral("registrarMovimiento"));
        QPushButton* cerrar = boton(kCerrarCaja, QStringLiteral("cerrarCaja"));
        connect(mov, &QPushButton::clicked, this, [this] { lanzar(this, registrarMovimiento()); });
        connect(cerrar, &QPushButton::clicked, this, [this] { lanzar(this, cerrarCaja()); });
        fila->addWidget(mov);
        fila->addWidget(cerrar);
        col->addLayout(fila);
    }
    col->addStretch(1);
}

void CajaScreen::invalidarHistorial()
{
    // The history is reloaded only where it has been shown.
    if (scope_.has<CajaHistorialProvider>()) scope_.get<CajaHistorialProvider>().invalidate();
}

QCoro::Task<> CajaScreen::abrirCaja()
{
    QPointer<CajaScreen> self(this);
    SecureStorageService* storage = &scope_.get<SecureStorageService>();
    CajaController* controller = &controller_;
    std::function<QCoro::Task<>()> trabajo = [self, storage, controller]() -> QCoro::Task<> {
        const std::optional<QString> guardado = co_await storage->getDeviceNombre();
        if (!self) co_return;
        QPointer<AbrirCajaDialog> dlg = new AbrirCajaDialog(guardado, self);
        co_await esperarDialogo(dlg.data());
        if (!self || !dlg) co_return;
        const auto r = dlg->resultado();
        if (!r) co_return;
        co_await storage->saveDeviceNombre(r->nombreTipeado);
        if (!self) co_return;
        co_await controller->abrir(r->montoInicial);
        if (self) self->invalidarHistorial();
    };
    co_await accion_->ejecutar(std::move(trabajo));
}

QCoro::Task<> CajaScreen::registrarMovimiento()
{
    QPointer<CajaScreen> self(this);
    CajaController* controller = &controller_;
    std::function<QCoro::Task<>()> trabajo = [self, controller]() -> QCoro::Task<> {
        QPointer<MovimientoDialog> dlg = new MovimientoDialog(self);
        co_await esperarDialogo(dlg.data());
        if (!self || !dlg) co_return;
        const auto r = dlg->resultado();
        if (!r) co_return;
        co_await controller->registrarMovimiento(r->monto, r->nota, r->tipo);
        if (self) self->invalidarHistorial();
    };
    co_await accion_->ejecutar(std::move(trabajo));
}

QCoro::Task<> CajaScreen::cerrarCaja()
{
    QPointer<CajaScreen> self(this);
    CajaController* controller = &controller_;
    std::optional<CajaResumenModel> resumen;
    if (controller_.estado().hasData() && controller_.estado().value()) resumen = controller_.estado().value()->resumen;
    // The closed shift, shown once the action is over.
    auto cerrada = std::make_shared<std::optional<CajaModel>>();
    std::function<QCoro::Task<>()> trabajo = [self, controller, resumen, cerrada]() -> QCoro::Task<> {
        QPointer<CerrarCajaDialog> dlg = new CerrarCajaDialog(resumen, self);
        co_await esperarDialogo(dlg.data());
        if (!self || !dlg) co_return;
        const auto monto = dlg->resultado();
        if (monto) *cerrada = co_await controller->cerrar(*monto);
    };
    co_await accion_->ejecutar(std::move(trabajo));
    if (!self) co_return;
    if (*cerrada) {
        invalidarHistorial();
        auto* res = new CajaCerradaDialog(**cerrada, this);
        res->setAttribute(Qt::WA_DeleteOnClose);
        res->open();
    }
}
