#include "screens/socios/widgets/importar_socios_dialog.h"

#include "core/network/validation_errors.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/progress_ring.h"
#include "providers/vencimientos_providers.h"
#include "services/vencimientos_repository.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

enum Pagina { kEsperando, kError, kInforme };

const QString kTitulo = QStringLiteral("Importar socios");
const QString kTerminada = QStringLiteral("Importación terminada");

QLabel* linea(const QString& texto, const QString& nombre, QWidget* parent, const char* rol = nullptr)
{
    auto* l = new QLabel(texto, parent);
    l->setObjectName(nombre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (rol) app_theme::rol(l, rol);
    return l;
}

// The rejected rows or the remarks: a heading with the count, one line per
// listed row and "Y n más." for the rows counted but not listed.
QFrame* bloque(const QString& nombre, const QString& titulo, qint64 cantidad, const QList<FilaImportacionModel>& filas,
               const char* rolMarco, const char* tono, QWidget* parent)
{
    auto* marco = new QFrame(parent);
    marco->setObjectName(nombre);
    app_theme::rol(marco, rolMarco);
    auto* col = new QVBoxLayout(marco);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(4);
    auto* cabecera = linea(titulo + QStringLiteral(" (%1)").arg(cantidad), QStringLiteral("titulo"), marco);
    QFont negrita = cabecera->font();
    negrita.setBold(true);
    cabecera->setFont(negrita);
    app_theme::tono(cabecera, tono);
    col->addWidget(cabecera);
    for (const FilaImportacionModel& f : filas)
        col->addWidget(linea(QStringLiteral("Fila %1: %2").arg(f.fila).arg(f.motivo), QStringLiteral("fila"), marco));
    if (cantidad > filas.size())
        col->addWidget(linea(QStringLiteral("Y %1 más.").arg(cantidad - filas.size()), QStringLiteral("mas"), marco));
    return marco;
}

}  // namespace

ImportarSociosDialog::ImportarSociosDialog(AppScope& scope, QByteArray bytes, QString nombreArchivo, QWidget* parent)
    : QDialog(parent), scope_(scope), bytes_(std::move(bytes)), nombreArchivo_(std::move(nombreArchivo))
{
    setObjectName(QStringLiteral("importarSociosDialog"));
    setWindowTitle(kTitulo);
    setAccessibleName(kTitulo);
    setModal(true);
    setMinimumSize(460, 320);
    resize(520, 460);

    titulo_ = linea(kTitulo, QStringLiteral("tituloImportacion"), this, "titulo");

    paginas_ = new QStackedWidget(this);
    auto* esperando = new QWidget(paginas_);
    esperando->setObjectName(QStringLiteral("esperandoImportacion"));
    auto* el = new QVBoxLayout(esperando);
    el->addStretch(1);
    el->addWidget(new ProgressRing(36, 3.5, colores::kAzul, esperando), 0, Qt::AlignHCenter);
    el->addStretch(1);
    error_ = linea(QString(), QStringLiteral("errorImportacion"), paginas_, "error");
    error_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(paginas_);
    scroll->setObjectName(QStringLiteral("desplazamientoInforme"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    app_theme::rol(scroll, "transparente");
    informe_ = new QWidget;
    informe_->setObjectName(QStringLiteral("informeImportacion"));
    new QVBoxLayout(informe_);
    scroll->setWidget(informe_);
    paginas_->insertWidget(kEsperando, esperando);
    paginas_->insertWidget(kError, error_);
    paginas_->insertWidget(kInforme, scroll);

    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("cancelarImportacion"));
    cancelar_->setAccessibleName(cancelar_->text());
    cancelar_->setAutoDefault(false);
    cancelar_->setMinimumHeight(40);
    importar_ = new PrimaryButton(QString(), this);
    importar_->setObjectName(QStringLiteral("importarSocios"));
    importar_->setMinimumWidth(200);
    listo_ = new PrimaryButton(QStringLiteral("Listo"), this);
    listo_->setObjectName(QStringLiteral("listoImportacion"));
    listo_->setAccessibleName(listo_->text());
    listo_->setMinimumWidth(140);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cancelar_);
    botones->addWidget(importar_);
    botones->addWidget(listo_);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addWidget(titulo_);
    layout->addWidget(paginas_, 1);
    layout->addLayout(botones);

    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(importar_, &QPushButton::clicked, this, [this] { lanzar(this, importar()); });
    connect(listo_, &QPushButton::clicked, this, &QDialog::accept);
    paginas_->setCurrentIndex(kEsperando);
    actualizarBotones();
    lanzar(this, previsualizar());
}

void ImportarSociosDialog::actualizarBotones()
{
    const bool previa = estado_ == Estado::Previa || estado_ == Estado::Importando;
    const bool conNuevos = previa_ && previa_->nuevos > 0;
    cancelar_->setVisible(estado_ != Estado::Terminada);
    cancelar_->setEnabled(estado_ != Estado::Importando);
    importar_->setVisible(previa && conNuevos);
    importar_->setEnabled(estado_ == Estado::Previa);
    importar_->setBusy(estado_ == Estado::Importando);
    listo_->setVisible(estado_ == Estado::Terminada);
    importar_->setDefault(importar_->isVisible());
    listo_->setDefault(listo_->isVisible());
    if (listo_->isVisible()) listo_->setFocus();
    else if (importar_->isVisible() && estado_ == Estado::Previa) importar_->setFocus();
    else if (cancelar_->isVisible() && cancelar_->isEnabled()) cancelar_->setFocus();
}

QCoro::Task<> ImportarSociosDialog::previsualizar()
{
    QPointer<ImportarSociosDialog> self(this);
    VencimientosRepository& repo = vencimientosRepositoryProvider(scope_);
    std::optional<ImportacionSociosModel> informe;
    QString fallo;
    try {
        QByteArray bytes = bytes_;
        QString nombre = nombreArchivo_;
        informe = co_await repo.importarSocios(std::move(bytes), std::move(nombre), true);
    } catch (const std::exception& e) {
        fallo = mensajeImportacion(e);
    }
    if (!self) co_return;
    if (!informe) {
        mostrarError(fallo);
        co_return;
    }
    previa_ = informe;
    estado_ = Estado::Previa;
    mostrarInforme(*informe);
}

QCoro::Task<> ImportarSociosDialog::importar()
{
    // One import, of the bytes previewed, however often the button is pressed.
    if (estado_ != Estado::Previa || !previa_ || previa_->nuevos <= 0) co_return;
    estado_ = Estado::Importando;
    actualizarBotones();
    QPointer<ImportarSociosDialog> self(this);
    VencimientosRepository& repo = vencimientosRepositoryProvider(scope_);
    std::optional<ImportacionSociosModel> informe;
    QString fallo;
    try {
        QByteArray bytes = bytes_;
        QString nombre = nombreArchivo_;
        informe = co_await repo.importarSocios(std::move(bytes), std::move(nombre), false);
    } catch (const std::exception& e) {
        fallo = mensajeImportacion(e);
    }
    if (!self) co_return;
    if (!informe) {
        mostrarError(fallo);
        co_return;
    }
    estado_ = Estado::Terminada;
    setWindowTitle(kTerminada);
    setAccessibleName(kTerminada);
    titulo_->setText(kTerminada);
    mostrarInforme(*informe);
}

void ImportarSociosDialog::mostrarError(const QString& texto)
{
    estado_ = Estado::Error;
    error_->setText(texto);
    error_->setAccessibleName(texto);
    paginas_->setCurrentIndex(kError);
    actualizarBotones();
}

void ImportarSociosDialog::mostrarInforme(const ImportacionSociosModel& m)
{
    const bool terminada = estado_ == Estado::Terminada;
    for (QWidget* w : informe_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
    auto* col = qobject_cast<QVBoxLayout*>(informe_->layout());
    col->setContentsMargins(0, 0, 4, 0);
    col->setSpacing(8);
    while (col->count() > 0) delete col->takeAt(0);

    col->addWidget(linea(terminada ? QStringLiteral("Socios nuevos: %1").arg(m.nuevos)
                                   : QStringLiteral("Se van a cargar %1 socios nuevos.").arg(m.nuevos),
                         QStringLiteral("nuevos"), informe_, "negrita"));
    col->addWidget(
        linea(QStringLiteral("Con servicio vigente: %1").arg(m.conServicio), QStringLiteral("conServicio"), informe_));
    if (m.yaExistian > 0)
        col->addWidget(linea(QStringLiteral("Ya estaban cargados, no se tocan: %1").arg(m.yaExistian),
                             QStringLiteral("yaExistian"), informe_));
    if (!terminada)
        col->addWidget(
            linea(QStringLiteral("El vencimiento que trae la planilla no genera ventas ni entra en la caja."),
                  QStringLiteral("notaVencimiento"), informe_, "secundario"));
    if (m.cantidadErrores > 0)
        col->addWidget(bloque(QStringLiteral("noSeCargan"), QStringLiteral("No se cargan"), m.cantidadErrores,
                              m.errores, "avisoError", "error", informe_));
    if (m.cantidadAvisos > 0)
        col->addWidget(bloque(QStringLiteral("conAclaracion"), QStringLiteral("Se cargan con una aclaración"),
                              m.cantidadAvisos, m.avisos, "aviso", "alertaFuerte", informe_));
    col->addStretch(1);

    const QString boton
        = m.nuevos == 1 ? QStringLiteral("Importar 1 socio") : QStringLiteral("Importar %1 socios").arg(m.nuevos);
    if (!terminada) {
        importar_->setText(boton);
        importar_->setAccessibleName(boton);
    }
    paginas_->setCurrentIndex(kInforme);
    actualizarBotones();
}

void ImportarSociosDialog::reject()
{
    if (ocupado()) return;  // Esc while a request runs waits for its answer
    if (estado_ == Estado::Terminada) {
        accept();  // the members were imported: closing is "Listo"
        return;
    }
    QDialog::reject();
}

void ImportarSociosDialog::closeEvent(QCloseEvent* e)
{
    if (ocupado()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
