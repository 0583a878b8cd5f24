#include "screens/ventas/widgets/emparejar_celular_dialog.h"

#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/codigo_qr.h"
#include "core/widgets/iconos.h"
#include "core/widgets/progress_ring.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget* pagina(QWidget* parent, QVBoxLayout*& col)
{
    auto* w = new QWidget(parent);
    col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    return w;
}

QLabel* texto(const QString& t, QWidget* parent, const char* rol = nullptr)
{
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    if (rol) app_theme::rol(l, rol);
    return l;
}

}  // namespace

EmparejarCelularDialog::EmparejarCelularDialog(EmparejamientoController::Servicios servicios, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("emparejarCelularDialog"));
    setWindowTitle(QString::fromUtf8(kTitulo));
    controller_ = new EmparejamientoController(std::move(servicios), this);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 16);
    col->setSpacing(12);
    col->setSizeConstraint(QLayout::SetFixedSize);
    col->addWidget(texto(QString::fromUtf8(kTitulo), this, "titulo"));

    // The views, one shown at a time; the dialog takes the height of the one shown.
    auto* vistas = new QWidget(this);
    auto* columnaVistas = new QVBoxLayout(vistas);
    columnaVistas->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* c = nullptr;

    vistaError_ = pagina(vistas, c);
    error_ = texto(QString(), vistaError_, "error");
    error_->setObjectName(QStringLiteral("errorEmparejamiento"));
    c->addWidget(error_);

    vistaIniciando_ = pagina(vistas, c);
    auto* progreso = new ProgressRing(32, 3, colores::kAzul, vistaIniciando_);
    progreso->setObjectName(QStringLiteral("progresoEmparejamiento"));
    progreso->setFixedSize(32, 32);
    progreso->setAccessibleName(QStringLiteral("Iniciando el emparejamiento"));
    c->addWidget(progreso, 0, Qt::AlignHCenter);

    vistaEmparejado_ = pagina(vistas, c);
    auto* icono = new QLabel(vistaEmparejado_);
    icono->setPixmap(::icono(Icono::Celular, colores::kExito, 48).pixmap(48, 48));
    icono->setAccessibleName(QStringLiteral("Celular emparejado"));
    c->addWidget(icono, 0, Qt::AlignHCenter);
    auto* emparejado = texto(QString::fromUtf8(kTextoEmparejado), vistaEmparejado_);
    emparejado->setObjectName(QStringLiteral("textoEmparejado"));
    c->addWidget(emparejado);
    usarOtro_ = new QPushButton(QString::fromUtf8(kUsarOtro), vistaEmparejado_);
    usarOtro_->setObjectName(QStringLiteral("usarOtroCelular"));
    usarOtro_->setAccessibleName(usarOtro_->text());
    // Enter closes the dialog (through "Listo"), also with the focus here.
    usarOtro_->setAutoDefault(false);
    c->addWidget(usarOtro_, 0, Qt::AlignLeft);

    vistaQr_ = pagina(vistas, c);
    c->addWidget(texto(QString::fromUtf8(kTextoQr), vistaQr_));
    qr_ = new CodigoQr(200, vistaQr_);
    qr_->setObjectName(QStringLiteral("codigoQr"));
    qr_->setAccessibleName(QString::fromUtf8(kNombreQr));
    c->addWidget(qr_, 0, Qt::AlignHCenter);
    auto* nota = texto(QString::fromUtf8(kNotaQr), vistaQr_, "secundario");
    nota->setObjectName(QStringLiteral("notaQr"));
    c->addWidget(nota);

    for (QWidget* v : {vistaError_, vistaIniciando_, vistaEmparejado_, vistaQr_}) columnaVistas->addWidget(v);
    // 320 wide in all: the content is the width less the margins.
    vistas->setFixedWidth(320 - 2 * 24);
    col->addWidget(vistas);

    divisor_ = new QFrame(this);
    divisor_->setFrameShape(QFrame::HLine);
    app_theme::rol(divisor_, "divisor");
    col->addWidget(divisor_);
    log_ = new QListWidget(this);
    log_->setObjectName(QStringLiteral("logEscaneos"));
    log_->setAccessibleName(QString::fromUtf8(kNombreLog));
    log_->setFixedHeight(120);
    log_->setSelectionMode(QAbstractItemView::NoSelection);
    log_->setWordWrap(false);
    // One line per entry: a long one ends in "…" and shows whole as its tooltip.
    log_->setTextElideMode(Qt::ElideRight);
    log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    col->addWidget(log_);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* listo = new QPushButton(QStringLiteral("Listo"), this);
    listo->setObjectName(QStringLiteral("listo"));
    listo->setAccessibleName(listo->text());
    listo->setDefault(true);
    app_theme::rol(listo, "accion");
    listo->setMinimumHeight(36);
    connect(listo, &QPushButton::clicked, this, &QDialog::accept);
    botones->addWidget(listo);
    col->addLayout(botones);

    connect(usarOtro_, &QPushButton::clicked, this, [this] { lanzar(this, controller_->usarOtroCelular()); });
    connect(controller_, &EmparejamientoController::changed, this, &EmparejarCelularDialog::mostrar);
    mostrar();
    listo->setFocus();
    lanzar(this, controller_->iniciar());
}

EmparejarCelularDialog* EmparejarCelularDialog::abrir(AppScope& scope, QWidget* parent)
{
    auto* dialogo = new EmparejarCelularDialog(EmparejamientoController::Servicios::desde(scope), parent);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->open();
    return dialogo;
}

QString EmparejarCelularDialog::vista() const
{
    const QWidget* v = actual_;
    if (v == vistaError_) return QStringLiteral("error");
    if (v == vistaEmparejado_) return QStringLiteral("emparejado");
    if (v == vistaQr_) return QStringLiteral("qr");
    return QStringLiteral("iniciando");
}

void EmparejarCelularDialog::done(int r)
{
    controller_->cerrar();
    QDialog::done(r);
}

void EmparejarCelularDialog::mostrar()
{
    const EmparejamientoController& c = *controller_;
    QWidget* vista = vistaIniciando_;
    if (c.error()) {
        error_->setText(*c.error());
        vista = vistaError_;
    } else if (c.token()) {
        vista = c.emparejado() ? vistaEmparejado_ : vistaQr_;
        if (!c.emparejado() && qr_->texto() != c.contenidoQr()) qr_->setTexto(c.contenidoQr());
    }
    actual_ = vista;
    for (QWidget* v : {vistaError_, vistaIniciando_, vistaEmparejado_, vistaQr_}) v->setVisible(v == vista);

    const bool conLog = (vista == vistaEmparejado_ || vista == vistaQr_) && !c.log().isEmpty();
    // A new line goes on top; anything else (the log cleared) rebuilds the list.
    const QStringList& lineas = c.log();
    auto fila = [](const QString& linea) {
        auto* item = new QListWidgetItem(linea);
        item->setToolTip(linea);
        return item;
    };
    if (lineas.size() == log_->count() + 1) log_->insertItem(0, fila(lineas.first()));
    else if (lineas.size() != log_->count() || (conLog && log_->item(0)->text() != lineas.first())) {
        log_->clear();
        for (const QString& linea : lineas) log_->addItem(fila(linea));
    }
    divisor_->setVisible(conLog);
    log_->setVisible(conLog);
}
