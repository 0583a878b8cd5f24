#include "screens/ventas/widgets/venta_resultado_dialog.h"

#include "core/formato.h"
#include "core/theme/app_theme.h"
#include "models/arca_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString VentaResultadoDialog::titulo(const VentaModel& venta)
{
    return venta.sinConexion ? QStringLiteral("Venta guardada sin conexión") : QStringLiteral("¡Venta registrada!");
}

QString VentaResultadoDialog::texto(const VentaModel& venta)
{
    const QString total = QStringLiteral("Total: ") + pesosDeCentavos(venta.total);
    if (venta.sinConexion) return QStringLiteral("Se sincroniza sola apenas vuelva internet.\n") + total;
    return QStringLiteral("Venta #") + QString::number(venta.numero) + QLatin1Char('\n') + total;
}

std::pair<QString, const char*> VentaResultadoDialog::textoFactura(const VentaModel& venta, bool facturaAlSincronizar)
{
    if (venta.comprobanteArca) {
        std::optional<ComprobanteArcaModel> c;
        try {
            c = ComprobanteArcaModel::fromJson(*venta.comprobanteArca);
        } catch (const std::exception&) {
        }
        if (c && c->autorizado())
            return {c->nombreTipo + QLatin1Char(' ') + c->numeroCompleto.value_or(QString()) + QStringLiteral("\nCAE ")
                        + c->cae.value_or(QString()),
                    "exitoFuerte"};
        if (c && c->rechazado())
            return {QStringLiteral("ARCA rechazó la factura: ") + c->error.value_or(QString()), "error"};
        return {QStringLiteral("La factura queda pendiente: se pide sola apenas ARCA responda."), "alertaFuerte"};
    }
    if (venta.sinConexion && facturaAlSincronizar) return {QStringLiteral("La factura se hace al sincronizar."), ""};
    return {QString(), ""};
}

VentaResultadoDialog::VentaResultadoDialog(const VentaModel& venta, bool facturaAlSincronizar, Acciones acciones,
                                           QWidget* parent)
    : QDialog(parent), acciones_(std::move(acciones))
{
    setObjectName(QStringLiteral("ventaResultadoDialog"));
    setWindowTitle(titulo(venta));
    setMinimumWidth(360);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 16);
    col->setSpacing(12);

    titulo_ = new QLabel(titulo(venta), this);
    titulo_->setObjectName(QStringLiteral("tituloResultado"));
    app_theme::rol(titulo_, "tituloGrande");
    col->addWidget(titulo_);

    texto_ = new QLabel(texto(venta), this);
    texto_->setObjectName(QStringLiteral("textoResultado"));
    app_theme::rol(texto_, "textoGrande");
    texto_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(texto_);

    factura_ = new QLabel(this);
    factura_->setObjectName(QStringLiteral("facturaResultado"));
    factura_->setWordWrap(true);
    factura_->setTextFormat(Qt::PlainText);
    factura_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const auto [textoFac, tono] = textoFactura(venta, facturaAlSincronizar);
    factura_->setText(textoFac);
    factura_->setAccessibleName(textoFac);
    if (*tono) app_theme::tono(factura_, tono);
    factura_->setVisible(!textoFac.isEmpty());
    col->addWidget(factura_);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    const bool autorizada = qstrcmp(tono, "exitoFuerte") == 0;
    auto agregar = [&](const QString& texto, const char* nombre) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAccessibleName(texto);
        b->setAutoDefault(false);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(texto) + 48);
        botones->addWidget(b);
        return b;
    };
    if (autorizada) {
        ticket_ = agregar(QStringLiteral("Ticket"), "imprimirTicket");
        a4_ = agregar(QStringLiteral("Factura A4"), "imprimirA4");
        connect(ticket_, &QPushButton::clicked, this, [this] {
            if (acciones_.imprimir) acciones_.imprimir(true);
        });
        connect(a4_, &QPushButton::clicked, this, [this] {
            if (acciones_.imprimir) acciones_.imprimir(false);
        });
    }
    nuevaVenta_ = agregar(QStringLiteral("Nueva venta"), "nuevaVenta");
    nuevaVenta_->setAutoDefault(true);
    nuevaVenta_->setDefault(true);
    col->addLayout(botones);

    connect(nuevaVenta_, &QPushButton::clicked, this, &VentaResultadoDialog::nuevaVenta);
    nuevaVenta_->setFocus();
}

void VentaResultadoDialog::nuevaVenta()
{
    if (cerrando_) return;
    cerrando_ = true;
    if (acciones_.nuevaVenta) acciones_.nuevaVenta();
    accept();
}

void VentaResultadoDialog::reject()
{
    if (cerrando_) {
        QDialog::reject();
        return;
    }
    nuevaVenta();
}
