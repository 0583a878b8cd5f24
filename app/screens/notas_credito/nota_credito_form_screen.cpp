#include "screens/notas_credito/nota_credito_form_screen.h"

#include "core/navigation/navigator.h"
#include "core/state/app_scope.h"
#include "core/tareas/accion_ocupada.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/fila_formulario.h"
#include "core/widgets/pagina_desplazable.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/snack_bar.h"
#include "models/nota_credito_borrador.h"
#include "providers/notas_credito_providers.h"
#include "services/notas_credito_repository.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

NotaCreditoFormScreen::NotaCreditoFormScreen(AppScope& scope, VentaModel venta, QWidget* parent)
    : NotaCreditoFormScreen(scope, std::move(venta), new QWidget, parent)
{
}

NotaCreditoFormScreen::NotaCreditoFormScreen(AppScope& scope, VentaModel venta, QWidget* cuerpo, QWidget* parent)
    : AppScaffold(scope, QString::fromUtf8("Nota de crédito — venta #%1").arg(venta.numero), cuerpo, AppSection::ventas,
                  parent),
      scope_(scope), venta_(std::move(venta))
{
    setObjectName(QStringLiteral("notaCreditoFormScreen"));
    guardando_ = new AccionOcupada(this, QStringLiteral("No se pudo generar: "));

    const PaginaDesplazable pagina = paginaDesplazable(cuerpo, 640);
    QVBoxLayout* columna = pagina.columna;
    auto* indicacion = new QLabel(QString::fromUtf8(kIndicacion), pagina.pagina);
    indicacion->setObjectName(QStringLiteral("indicacion"));
    app_theme::rol(indicacion, "textoGrande");
    columna->addWidget(indicacion);

    elegidas_ = QList<qint64>(venta_.items.size(), 0);
    for (int i = 0; i < venta_.items.size(); ++i) {
        const VentaItemModel& item = venta_.items[i];
        auto* tarjeta = new QFrame(pagina.pagina);
        tarjeta->setObjectName(QStringLiteral("linea%1").arg(i));
        app_theme::rol(tarjeta, "tarjeta");
        auto* h = new QHBoxLayout(tarjeta);
        h->setContentsMargins(14, 10, 14, 10);
        h->setSpacing(10);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* descripcion = new QLabel(item.descripcion, tarjeta);
        descripcion->setObjectName(QStringLiteral("descripcion"));
        descripcion->setTextFormat(Qt::PlainText);
        descripcion->setWordWrap(true);
        app_theme::rol(descripcion, "negrita");
        Fila fila;
        fila.vendidos = new QLabel(tarjeta);
        fila.vendidos->setObjectName(QStringLiteral("vendidos"));
        app_theme::rol(fila.vendidos, "secundario");
        textos->addWidget(descripcion);
        textos->addWidget(fila.vendidos);
        h->addLayout(textos, 1);

        const auto boton = [&](const QString& signo, const QString& accion, const QString& nombre) {
            auto* b = new QPushButton(signo, tarjeta);
            b->setObjectName(nombre);
            b->setToolTip(accion);
            b->setAccessibleName(accion + QStringLiteral(" ") + item.descripcion);
            b->setAutoDefault(false);
            b->setFixedSize(36, 36);
            b->setCursor(Qt::PointingHandCursor);
            app_theme::rol(b, "botonChico");
            return b;
        };
        fila.restar = boton(QString::fromUtf8("−"), QStringLiteral("Restar"), QStringLiteral("restar"));
        fila.cantidad = new QLabel(tarjeta);
        fila.cantidad->setObjectName(QStringLiteral("cantidad"));
        fila.cantidad->setAlignment(Qt::AlignCenter);
        app_theme::rol(fila.cantidad, "cantidadDevolver");
        fila.sumar = boton(QStringLiteral("+"), QStringLiteral("Sumar"), QStringLiteral("sumar"));
        h->addWidget(fila.restar);
        h->addWidget(fila.cantidad);
        h->addWidget(fila.sumar);
        connect(fila.restar, &QPushButton::clicked, this, [this, i] { cambiar(i, -1); });
        connect(fila.sumar, &QPushButton::clicked, this, [this, i] { cambiar(i, +1); });
        filas_.append(fila);
        columna->addWidget(tarjeta);
    }

    motivo_ = new QLineEdit(pagina.pagina);
    motivo_->setObjectName(QStringLiteral("motivoDevolucion"));
    motivo_->setMaxLength(500);
    columna->addWidget(new FilaFormulario(QString::fromUtf8("Motivo de la devolución"), motivo_, pagina.pagina));

    generar_ = new PrimaryButton(QString::fromUtf8("Generar nota de crédito"), pagina.pagina);
    generar_->setObjectName(QStringLiteral("generarNotaCredito"));
    generar_->setAccessibleName(generar_->text());
    columna->addWidget(generar_);
    columna->addStretch(1);
    connect(generar_, &QPushButton::clicked, this, [this] { lanzar(this, generar()); });
    connect(motivo_, &QLineEdit::returnPressed, this, [this] { lanzar(this, generar()); });
    connect(guardando_, &AccionOcupada::ocupadaCambio, generar_, &PrimaryButton::setBusy);

    NotasCreditoPorVentaProvider& notas = notasCreditoPorVentaProvider(scope_, venta_.id);
    connect(&notas, &ProviderBase::changed, this, &NotaCreditoFormScreen::notasCambiaron);
    notas.value();  // the first read loads them
    notasCambiaron();
}

QList<NotaCreditoItemDraft> NotaCreditoFormScreen::cantidades() const
{
    QList<NotaCreditoItemDraft> out;
    for (int i = 0; i < venta_.items.size(); ++i) out.append({venta_.items[i].id, elegidas_[i]});
    return out;
}

void NotaCreditoFormScreen::notasCambiaron()
{
    const auto& v = notasCreditoPorVentaProvider(scope_, venta_.id).value();
    devuelto_ = v.hasData() ? nota_credito::devueltoPorLinea(v.value()) : QHash<QString, qint64>();
    // What was chosen before the notes arrived never asks for more than is left.
    for (int i = 0; i < venta_.items.size(); ++i) {
        elegidas_[i] = std::min(elegidas_[i], nota_credito::disponible(venta_.items[i], devuelto_));
        mostrarFila(i);
    }
}

void NotaCreditoFormScreen::cambiar(int indice, qint64 delta)
{
    const qint64 disponible = nota_credito::disponible(venta_.items[indice], devuelto_);
    elegidas_[indice] = std::clamp<qint64>(elegidas_[indice] + delta, 0, disponible);
    mostrarFila(indice);
}

void NotaCreditoFormScreen::mostrarFila(int i)
{
    const VentaItemModel& item = venta_.items[i];
    const qint64 disponible = nota_credito::disponible(item, devuelto_);
    QString vendidos = QStringLiteral("Vendidos: ") + QString::number(item.cantidad);
    if (devuelto_.value(item.id) > 0) vendidos += QStringLiteral(" · Disponibles: ") + QString::number(disponible);
    const Fila& f = filas_[i];
    f.vendidos->setText(vendidos);
    f.cantidad->setText(QString::number(elegidas_[i]));
    f.cantidad->setAccessibleName(QStringLiteral("A devolver de ") + item.descripcion + QStringLiteral(": ")
                                  + QString::number(elegidas_[i]));
    // A button that turns disabled under the keyboard hands the focus to its sibling.
    const bool restarTeniaFoco = f.restar->hasFocus();
    const bool sumarTeniaFoco = f.sumar->hasFocus();
    f.restar->setEnabled(elegidas_[i] >= 1);
    f.sumar->setEnabled(elegidas_[i] < disponible);
    if (restarTeniaFoco && !f.restar->isEnabled() && f.sumar->isEnabled()) f.sumar->setFocus();
    if (sumarTeniaFoco && !f.sumar->isEnabled() && f.restar->isEnabled()) f.restar->setFocus();
}

QCoro::Task<> NotaCreditoFormScreen::generar()
{
    if (guardando_->ocupada()) co_return;
    const std::variant<NotaCreditoBorrador, QString> r = validarNotaCredito(cantidades(), motivo_->text());
    if (const QString* error = std::get_if<QString>(&r)) {
        snack_bar::mostrar(this, *error);
        co_return;
    }
    const NotaCreditoBorrador borrador = std::get<NotaCreditoBorrador>(r);
    AppScope& scope = scope_;
    const QString ventaId = venta_.id;
    QPointer<NotaCreditoFormScreen> self(this);
    std::function<QCoro::Task<>()> trabajo = [&scope, ventaId, borrador]() -> QCoro::Task<> {
        const DevolucionEnCursoNotifier::Turno turno(devolucionEnCursoProvider(scope));
        co_await notasCreditoRepositoryProvider(scope).crear(ventaId, borrador.items, borrador.motivo);
        invalidarTrasDevolucion(scope, ventaId);
    };
    const bool hecho = co_await guardando_->ejecutar(std::move(trabajo));
    if (!self || !hecho) co_return;
    snack_bar::mostrar(this, QString::fromUtf8("Nota de crédito generada"));
    if (Navigator* nav = Navigator::of(this); nav && nav->isTop(this)) nav->pop();
}
