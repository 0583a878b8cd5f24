#include "core/offline/sync_status_indicator.h"

#include "core/offline/operaciones_pendientes_count_provider.h"
#include "core/offline/operaciones_sin_sincronizar_dialog.h"
#include "core/state/app_scope.h"
#include "core/theme/app_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int kDiametro = 10;

QString operaciones(int n)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("operación") : QStringLiteral("operaciones"));
}
}  // namespace

SyncStatusIndicator::SyncStatusIndicator(SyncController& controller, OperacionesPendientesCountProvider& pendientes,
                                         QWidget* parent)
    : QAbstractButton(parent), controller_(controller), provider_(pendientes)
{
    setObjectName(QStringLiteral("syncStatusIndicator"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kDiametro + 6, 2, 2, 2);  // the dot is painted in the left margin
    layout->setSpacing(6);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("syncCount"));
    QFont f = count_->font();
    f.setPointSize(11);
    f.setBold(true);
    count_->setFont(f);
    layout->addWidget(count_);
    countRechazadas_ = new QLabel(this);
    countRechazadas_->setObjectName(QStringLiteral("syncRechazadas"));
    countRechazadas_->setFont(f);
    app_theme::rol(countRechazadas_, "contadorRechazadas");
    countRechazadas_->hide();
    layout->addWidget(countRechazadas_);
    setMinimumSize(kDiametro + 4, kDiametro + 4);

    connect(&controller_, &SyncController::changed, this, &SyncStatusIndicator::actualizar);
    connect(&provider_, &ProviderBase::changed, this, &SyncStatusIndicator::actualizar);
    actualizar();
}

SyncStatusIndicator::SyncStatusIndicator(SyncController& controller, OperacionesPendientesCountProvider& pendientes,
                                         OperacionesRechazadasCountProvider& rechazadas, QWidget* parent)
    : SyncStatusIndicator(controller, pendientes, parent)
{
    rechazadasProvider_ = &rechazadas;
    connect(rechazadasProvider_, &ProviderBase::changed, this, &SyncStatusIndicator::actualizar);
    actualizar();
}

SyncStatusIndicator::SyncStatusIndicator(AppScope& scope, QWidget* parent)
    : SyncStatusIndicator(scope.get<SyncController>(), scope.get<OperacionesPendientesCountProvider>(),
                          scope.get<OperacionesRechazadasCountProvider>(), parent)
{
    AppScope* s = &scope;
    connect(this, &QAbstractButton::clicked, this, [this, s] { abrirOperacionesSinSincronizar(*s, this); });
}

QColor SyncStatusIndicator::colorDe(SyncEstado estado)
{
    switch (estado) {
    case SyncEstado::desconocido: return colores::kLavanda;
    case SyncEstado::sincronizando: return colores::kAlerta;
    case SyncEstado::sincronizado: return colores::kExito;
    case SyncEstado::sinConexion:
    case SyncEstado::error: return colores::kPeligro;
    }
    return {};
}

QColor SyncStatusIndicator::colorDe(const SyncState& state, int pendientes, int rechazadas)
{
    // Refused operations need a person: red whatever the state.
    if (rechazadas > 0) return colores::kPeligro;
    if (state.estado == SyncEstado::sincronizado && pendientes > 0) return colores::kAlerta;
    return colorDe(state.estado);
}

QString SyncStatusIndicator::etiquetaDe(const SyncState& state, int pendientes, int rechazadas)
{
    switch (state.estado) {
    case SyncEstado::desconocido: return QStringLiteral("Iniciando...");
    case SyncEstado::sincronizando: return QStringLiteral("Sincronizando...");
    case SyncEstado::sincronizado:
        if (rechazadas > 0) return QStringLiteral("Sincronizado, con operaciones rechazadas");
        if (pendientes > 0) return QStringLiteral("Sincronizado, con operaciones en espera");
        return QStringLiteral("Sincronizado");
    case SyncEstado::sinConexion: return QStringLiteral("Sin conexión");
    case SyncEstado::error: return QStringLiteral("Error al sincronizar: ") + state.detalleError.value_or(QString());
    }
    return {};
}

QString SyncStatusIndicator::tooltipDe(const SyncState& state, int pendientes, int rechazadas)
{
    QString texto = etiquetaDe(state, pendientes, rechazadas);
    if (pendientes > 0) texto += QLatin1Char('\n') + operaciones(pendientes) + QStringLiteral(" sin sincronizar");
    if (rechazadas > 0)
        texto += QLatin1Char('\n') + operaciones(rechazadas)
            + (rechazadas == 1 ? QStringLiteral(" rechazada") : QStringLiteral(" rechazadas"))
            + QStringLiteral(" por el servidor");
    return texto;
}

void SyncStatusIndicator::actualizar()
{
    const auto& v = provider_.value();
    pendientes_ = v.hasData() ? v.value() : 0;
    rechazadas_ = 0;
    if (rechazadasProvider_) {
        const auto& r = rechazadasProvider_->value();
        rechazadas_ = r.hasData() ? r.value() : 0;
    }
    const SyncState& state = controller_.state();
    color_ = colorDe(state, pendientes_, rechazadas_);
    const QString tip = tooltipDe(state, pendientes_, rechazadas_);
    setToolTip(tip);
    setAccessibleName(tip);
    setAccessibleDescription(QStringLiteral("Muestra las operaciones sin sincronizar"));
    count_->setVisible(pendientes_ > 0);
    count_->setText(pendientes_ > 0 ? QString::number(pendientes_) : QString());
    countRechazadas_->setVisible(rechazadas_ > 0);
    countRechazadas_->setText(rechazadas_ > 0 ? QString::number(rechazadas_) : QString());
    updateGeometry();
    update();
}

void SyncStatusIndicator::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    controller_.iniciar();
}

void SyncStatusIndicator::keyPressEvent(QKeyEvent* event)
{
    // Enter activates it too (Space is the button's own key).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SyncStatusIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        p.setPen(QPen(colores::kLavanda, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    const int y = (height() - kDiametro) / 2;
    p.drawEllipse(QRectF(3, y, kDiametro, kDiametro));
}
