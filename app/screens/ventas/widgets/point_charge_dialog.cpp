#include "screens/ventas/widgets/point_charge_dialog.h"

#include "core/theme/app_theme.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/widgets/iconos_estado.h"
#include "core/widgets/progress_ring.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QPushButton* boton(const QString& texto, const QString& nombre, QWidget* parent)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nombre);
    b->setAccessibleName(texto);
    b->setAutoDefault(false);
    // Room for the longest label of the button ("Activar modo integrado") with the theme's padding.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(texto) + 40);
    return b;
}

}  // namespace

PointChargeDialog::PointChargeDialog(MercadoPagoRepository& repo, qint64 monto, QWidget* parent)
    : PointChargeDialog(repo, monto, PointCobroController::Tiempos(), parent)
{
}

PointChargeDialog::PointChargeDialog(MercadoPagoRepository& repo, qint64 monto, PointCobroController::Tiempos tiempos,
                                     QWidget* parent)
    : QDialog(parent), controller_(new PointCobroController(repo, monto, tiempos, this))
{
    setObjectName(QStringLiteral("pointChargeDialog"));
    setWindowTitle(QString::fromUtf8(kTitulo));
    setAccessibleName(windowTitle());

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 16);
    col->setSpacing(12);

    auto* titulo = new QLabel(QString::fromUtf8(kTitulo), this);
    app_theme::rol(titulo, "titulo");
    col->addWidget(titulo);

    auto* contenido = new QWidget(this);
    contenido->setObjectName(QStringLiteral("contenidoPoint"));
    contenido->setFixedWidth(320);
    auto* cc = new QVBoxLayout(contenido);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(12);
    icono_ = new QLabel(contenido);
    icono_->setObjectName(QStringLiteral("iconoEtapa"));
    icono_->setAlignment(Qt::AlignCenter);
    cc->addWidget(icono_);
    progreso_ = new ProgressRing(36, 3.5, colores::kAzul, contenido);
    progreso_->setObjectName(QStringLiteral("progresoPoint"));
    progreso_->setAccessibleName(QStringLiteral("Cargando"));
    cc->addWidget(progreso_, 0, Qt::AlignHCenter);
    texto_ = new QLabel(contenido);
    texto_->setObjectName(QStringLiteral("textoEtapa"));
    texto_->setTextFormat(Qt::PlainText);
    texto_->setWordWrap(true);
    texto_->setAlignment(Qt::AlignCenter);
    texto_->setFocusPolicy(Qt::NoFocus);
    cc->addWidget(texto_);
    terminales_ = new QListWidget(contenido);
    terminales_->setObjectName(QStringLiteral("terminalesPoint"));
    terminales_->setAccessibleName(QString::fromUtf8(kElegir));
    terminales_->setIconSize(QSize(24, 24));
    cc->addWidget(terminales_);
    col->addWidget(contenido, 0, Qt::AlignHCenter);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    activar_ = boton(QStringLiteral("Activar modo integrado"), QStringLiteral("activarModoIntegrado"), this);
    cancelar_ = boton(QStringLiteral("Cancelar"), QStringLiteral("cancelarCobro"), this);
    registrarSinPoint_ = boton(QStringLiteral("Registrar sin Point"), QStringLiteral("registrarSinPoint"), this);
    cerrar_ = boton(QStringLiteral("Cerrar"), QStringLiteral("cerrarPoint"), this);
    for (QPushButton* b : {activar_, cancelar_, registrarSinPoint_, cerrar_}) botones->addWidget(b);
    col->addLayout(botones);
    setTabOrder(terminales_, activar_);
    setTabOrder(activar_, cancelar_);
    setTabOrder(cancelar_, registrarSinPoint_);
    setTabOrder(registrarSinPoint_, cerrar_);

    connect(terminales_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { controller_->elegir(item->data(Qt::UserRole).toString()); });
    connect(terminales_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { controller_->elegir(item->data(Qt::UserRole).toString()); });
    connect(activar_, &QPushButton::clicked, controller_, &PointCobroController::activar);
    connect(cancelar_, &QPushButton::clicked, controller_, &PointCobroController::cancelar);
    connect(registrarSinPoint_, &QPushButton::clicked, controller_, &PointCobroController::registrarSinPoint);
    connect(cerrar_, &QPushButton::clicked, controller_, &PointCobroController::cerrar);
    connect(controller_, &PointCobroController::changed, this, &PointChargeDialog::mostrar);
    connect(controller_, &PointCobroController::terminado, this, &PointChargeDialog::terminar);

    mostrar();
}

QCoro::Task<std::optional<QString>> PointChargeDialog::cobrar(QWidget* parent, MercadoPagoRepository& repo,
                                                              qint64 monto, PointCobroController::Tiempos tiempos)
{
    auto* dialogo = new PointChargeDialog(repo, monto, tiempos, parent);
    QPointer<PointChargeDialog> d(dialogo);
    co_await esperarDialogo(dialogo);
    // The dialog is deleted only after this turn, so its answer is still there.
    if (!d) co_return std::nullopt;
    co_return d->resultado();
}

void PointChargeDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    controller_->iniciar();
}

QString PointChargeDialog::textoEtapa() const
{
    return texto_->text();
}

void PointChargeDialog::mostrar()
{
    using Etapa = PointCobroController::Etapa;
    const PointCobroController& c = *controller_;
    const Etapa etapa = c.etapa();
    QString texto;
    switch (etapa) {
    case Etapa::cargandoDispositivos: texto = QStringLiteral("Buscando tus terminales Point..."); break;
    case Etapa::eligiendoDispositivo: texto = QString::fromUtf8(kElegir); break;
    case Etapa::activandoModo: texto = QString::fromUtf8(PointCobroController::kActivarModo); break;
    case Etapa::esperandoPago: texto = QString::fromUtf8(kEsperando); break;
    case Etapa::aprobado: texto = QString::fromUtf8(kAprobado); break;
    case Etapa::error: texto = c.mensaje(); break;
    }
    texto_->setText(texto);
    // Loading shows the indicator alone; its text is still the live text.
    texto_->setVisible(etapa != Etapa::cargandoDispositivos);
    app_theme::rol(texto_, etapa == Etapa::aprobado ? "exito" : "textoGrande");
    texto_->style()->unpolish(texto_);
    texto_->style()->polish(texto_);

    progreso_->setVisible(etapa == Etapa::cargandoDispositivos || etapa == Etapa::esperandoPago);
    icono_->setVisible(etapa == Etapa::aprobado || etapa == Etapa::error);
    if (etapa == Etapa::aprobado) {
        icono_->setPixmap(iconoEstado(IconoEstado::Tilde, colores::kExito, 48).pixmap(48, 48));
        icono_->setAccessibleName(QStringLiteral("Aprobado"));
    } else if (etapa == Etapa::error) {
        icono_->setPixmap(iconoEstado(IconoEstado::Error, colores::kError, 48).pixmap(48, 48));
        icono_->setAccessibleName(QStringLiteral("Error"));
    }

    terminales_->setVisible(etapa == Etapa::eligiendoDispositivo);
    if (etapa == Etapa::eligiendoDispositivo && terminales_->count() != c.dispositivos().size()) {
        terminales_->clear();
        const QIcon icono = iconoEstado(IconoEstado::Terminal, colores::kTexto, 24);
        for (const PointDeviceModel& d : c.dispositivos()) {
            auto* item = new QListWidgetItem(icono, d.id, terminales_);
            item->setData(Qt::UserRole, d.id);
        }
        terminales_->setCurrentRow(0);
        terminales_->setFixedHeight(qMin(4, int(terminales_->count())) * terminales_->sizeHintForRow(0)
                                    + 2 * terminales_->frameWidth() + 4);
        terminales_->setFocus();
    }

    activar_->setVisible(etapa == Etapa::activandoModo);
    activar_->setEnabled(!c.activando());
    activar_->setText(c.activando() ? QStringLiteral("Activando...") : QStringLiteral("Activar modo integrado"));
    activar_->setAccessibleName(activar_->text());

    cancelar_->setVisible(etapa == Etapa::esperandoPago);
    cancelar_->setEnabled(c.puedeCancelar());
    cancelar_->setText(c.cancelando() ? QStringLiteral("Cancelando...") : QStringLiteral("Cancelar"));
    cancelar_->setAccessibleName(cancelar_->text());

    registrarSinPoint_->setVisible(etapa == Etapa::error);
    cerrar_->setVisible(etapa != Etapa::esperandoPago && etapa != Etapa::aprobado);

    if (etapa == Etapa::activandoModo && !c.activando()) activar_->setFocus();
    else if (etapa == Etapa::error) registrarSinPoint_->setFocus();
    else if (etapa == Etapa::esperandoPago && c.puedeCancelar()) cancelar_->setFocus();

    // The stage text is the dialog's live text.
    if (texto != anunciado_) {
        anunciado_ = texto;
        texto_->setAccessibleName(texto);
        setAccessibleDescription(texto);
        QAccessibleEvent cambio(texto_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&cambio);
        QAccessibleEvent anuncio(texto_, QAccessible::Alert);
        QAccessible::updateAccessibility(&anuncio);
    }
}

void PointChargeDialog::terminar(std::optional<QString> resultado)
{
    resultado_ = std::move(resultado);
    cerrando_ = true;
    QDialog::done(resultado_ ? QDialog::Accepted : QDialog::Rejected);
}

void PointChargeDialog::keyPressEvent(QKeyEvent* e)
{
    // Enter presses the focused button; the terminal list handles its own.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        auto* b = qobject_cast<QPushButton*>(focusWidget());
        if (b && b->isVisible() && b->isEnabled()) b->click();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void PointChargeDialog::reject()
{
    // Esc and the window's close button: what the stage's own button does.
    controller_->descartar();
}

void PointChargeDialog::done(int r)
{
    if (!cerrando_) {
        // Only the controller ends the charge; anything else counts as dismissal.
        controller_->descartar();
        return;
    }
    controller_->detener();
    QDialog::done(r);
}
