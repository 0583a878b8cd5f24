/*
 * Wraps the signed-in content in a gate that checks for new versions and reacts to the answer. A
 * timer, the return of the app to the foreground and a zero-delay start each run consultar, which
 * stores a found version in info_ and then calls mostrar. From info_ and the build, mostrar either
 * shows a dismissible band under the content or covers everything with a page that forces the
 * update. While that page is up, the content is disabled and an application-wide event filter
 * keeps this window's dialogs hidden until the page goes away. vida_ lets coroutines resumed after
 * destruction stop before touching members.
 */
#include "core/widgets/actualizacion_gate.h"

#include "core/actualizacion/actualizacion_service.h"
#include "core/estado_aplicacion.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/icono_trazado.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/texto_recortado.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTextoDescargaFallida = QStringLiteral("No se pudo abrir el enlace de descarga.");

// Two arrows turning around a circle: the update sign.
QIcon iconoActualizar(const QColor& color, int size)
{
    return iconoTrazado(color, size, [](QPainter& p) {
        QPainterPath arco1;
        arco1.arcMoveTo(QRectF(4, 4, 16, 16), 20);
        arco1.arcTo(QRectF(4, 4, 16, 16), 20, 150);
        p.drawPath(arco1);
        QPainterPath arco2;
        arco2.arcMoveTo(QRectF(4, 4, 16, 16), 200);
        arco2.arcTo(QRectF(4, 4, 16, 16), 200, 150);
        p.drawPath(arco2);
        p.drawPolyline(QPolygonF{QPointF(19.5, 3.5), QPointF(19.5, 8.2), QPointF(14.8, 8.2)});
        p.drawPolyline(QPolygonF{QPointF(4.5, 20.5), QPointF(4.5, 15.8), QPointF(9.2, 15.8)});
    });
}

QLabel* textoPlano(const QString& texto, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    l->setTextFormat(Qt::PlainText);  // server texts are never rich text
    l->setWordWrap(true);
    return l;
}

}  // namespace

ActualizacionGate::ActualizacionGate(AppScope& scope, QWidget* content, int build, Predicado fueraDelModoIngreso,
                                     QWidget* parent)
    : QWidget(parent), service_(scope.get<ActualizacionService>()), content_(content), build_(build),
      fueraDelModoIngreso_(std::move(fueraDelModoIngreso)), reloj_([] { return QDateTime::currentDateTimeUtc(); })
{
    setObjectName(QStringLiteral("actualizacionGate"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content, 1);

    banda_ = new QWidget(this);
    banda_->setObjectName(QStringLiteral("bandaActualizacion"));
    app_theme::marcarOscuro(banda_);
    auto* fila = new QHBoxLayout(banda_);
    fila->setContentsMargins(20, 10, 16, 10);
    fila->setSpacing(12);
    auto* icono = new QLabel(banda_);
    // The band is dark-themed, so its icon is drawn white.
    icono->setPixmap(iconoActualizar(Qt::white, 24).pixmap(24, 24));
    fila->addWidget(icono, 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    bandaTitulo_ = textoPlano(QString(), banda_);
    bandaTitulo_->setObjectName(QStringLiteral("tituloBandaActualizacion"));
    app_theme::rol(bandaTitulo_, "negrita");
    textos->addWidget(bandaTitulo_);
    bandaNotas_ = new TextoRecortado(2, banda_);
    bandaNotas_->setObjectName(QStringLiteral("notasBandaActualizacion"));
    // The notes take kLavanda through the WindowText palette role, not through a style-sheet role.
    bandaNotas_->setForegroundRole(QPalette::WindowText);
    {
        QPalette pal = bandaNotas_->palette();
        pal.setColor(QPalette::WindowText, colores::kLavanda);
        bandaNotas_->setPalette(pal);
    }
    textos->addWidget(bandaNotas_);
    fila->addLayout(textos, 1);
    auto* masTarde = new QPushButton(QStringLiteral("Más tarde"), banda_);
    masTarde->setObjectName(QStringLiteral("masTarde"));
    masTarde->setAccessibleName(masTarde->text());
    masTarde->setProperty("enlace", true);
    auto* actualizar = new QPushButton(QStringLiteral("Actualizar"), banda_);
    actualizar->setObjectName(QStringLiteral("actualizarVersion"));
    actualizar->setAccessibleName(actualizar->text());
    app_theme::rol(actualizar, "accionAcento");
    fila->addWidget(masTarde, 0, Qt::AlignVCenter);
    fila->addWidget(actualizar, 0, Qt::AlignVCenter);
    layout->addWidget(banda_);
    banda_->hide();
    connect(masTarde, &QPushButton::clicked, this, [this] {
        // Remembering the dismissed build hides the band for that build only; a later answer with
        // a different ultimaBuild makes avisoVisible true again.
        if (info_) descartada_ = info_->ultimaBuild;
        mostrar();
    });
    connect(actualizar, &QPushButton::clicked, this, [this] { lanzar(this, abrirDescarga()); });

    periodico_ = new QTimer(this);
    // The timer keeps running for the gate's lifetime, so checks repeat even while the mandatory
    // page is shown.
    periodico_->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(kPeriodo));
    connect(periodico_, &QTimer::timeout, this, &ActualizacionGate::alCumplirsePeriodo);
    periodico_->start();
    connect(&scope.get<EstadoAplicacion>(), &EstadoAplicacion::volvioAlFrente, this,
            &ActualizacionGate::alVolverAlFrente);

    // The first check runs from the event loop once construction has finished, and the QPointer
    // skips it if the gate was destroyed before then.
    QPointer<ActualizacionGate> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) lanzar(self, self->consultar());
    });
}

ActualizacionGate::~ActualizacionGate()
{
    // The filter exists only while the mandatory page is up, so it is removed here if the gate
    // dies in that state.
    if (filtrando_) qApp->removeEventFilter(this);
}

EstadoActualizacion ActualizacionGate::estado() const
{
    return estadoActualizacion(info_, build_);
}

bool ActualizacionGate::avisoVisible() const
{
    // The band needs three things: an available, non-mandatory update, a kiosk check that did not
    // say otherwise, and a build different from the one dismissed with "Más tarde".
    return estado() == EstadoActualizacion::disponible && fueraDeKiosco_
        && !(descartada_ && info_ && *descartada_ == info_->ultimaBuild);
}

QCoro::Task<void> ActualizacionGate::consultar()
{
    // Overlapping triggers (timer, foreground, "Volver a verificar") collapse into the check
    // already in progress.
    if (ocupado_) co_return;
    ocupado_ = true;
    ultimaConsulta_ = reloj_();
    // Members may be gone after any co_await, so the service, predicate and liveness token are
    // copied into locals first.
    std::weak_ptr<int> vive = vida_;
    ActualizacionService& service = service_;
    Predicado predicado = fueraDelModoIngreso_;
    std::optional<InfoVersion> info;
    try {
        info = co_await service.consultar();
    } catch (const std::exception&) {
        info.reset();
    }
    // If the gate was destroyed mid-await, ocupado_ and the signal are skipped as well, since they
    // belong to the dead object.
    if (vive.expired()) co_return;
    bool fuera = true;  // no answer counts as not a kiosk
    // Only a found version is stored with the answer, so only then is it asked.
    if (info && predicado) {
        try {
            fuera = co_await predicado();
        } catch (const std::exception&) {
            fuera = true;
        }
    }
    if (vive.expired()) co_return;
    if (info) {
        info_ = std::move(info);
        fueraDeKiosco_ = fuera;
        mostrar();
    }
    ocupado_ = false;
    Q_EMIT consultaTerminada();
}

void ActualizacionGate::alCumplirsePeriodo()
{
    lanzar(this, consultar());
}

void ActualizacionGate::alVolverAlFrente()
{
    // A mandatory update is always rechecked so the page can lift promptly; otherwise a return to
    // the foreground within kMinimoAlVolver seconds of the last check is ignored.
    if (estado() != EstadoActualizacion::obligatoria && ultimaConsulta_
        && ultimaConsulta_->secsTo(reloj_()) < kMinimoAlVolver.count())
        return;
    lanzar(this, consultar());
}

void ActualizacionGate::mostrar()
{
    // The band goes first, while an old page may still exist; mostrarPagina calls mostrarBanda
    // again after removing that page.
    mostrarBanda();
    mostrarPagina();
}

void ActualizacionGate::mostrarBanda()
{
    // The band never shows together with the mandatory page.
    const bool visible = avisoVisible() && !pagina_;
    if (visible) {
        bandaTitulo_->setText(QStringLiteral("Hay una versión nueva: ") + info_->version);
        bandaTitulo_->setAccessibleName(bandaTitulo_->text());
        bandaNotas_->setText(info_->notas.value_or(QString()));
        bandaNotas_->setVisible(info_->notas.has_value());
    }
    banda_->setVisible(visible);
}

void ActualizacionGate::mostrarPagina()
{
    const bool obligatoria = estado() == EstadoActualizacion::obligatoria;
    // Version and notes together identify the page, so a new answer with identical text leaves it
    // alone.
    const QString contenido
        = obligatoria ? info_->version + QLatin1Char('\n') + info_->notas.value_or(QString()) : QString();
    // Rebuilding would move focus back to the download button on every periodic check.
    if (obligatoria && pagina_ && contenido == paginaDe_) return;  // the same page stays, with its focus
    paginaDe_ = contenido;
    if (pagina_) {
        pagina_->hide();
        // deleteLater is used because this may run from a click on a button inside the old page.
        pagina_->deleteLater();
        pagina_ = nullptr;
    }
    content_->setEnabled(!obligatoria);
    cubrirDialogos(obligatoria);
    if (!obligatoria) {
        // Called again because mostrar ran the band check while the old page still existed, which
        // kept the band hidden.
        mostrarBanda();
        return;
    }
    banda_->hide();

    // The page is a child outside the layout, sized to the whole gate and raised, so it covers
    // both content and band; resizeEvent keeps it covering.
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("actualizacionObligatoria"));
    app_theme::marcarOscuro(pagina);
    auto* fuera = new QVBoxLayout(pagina);
    fuera->setContentsMargins(24, 24, 24, 24);
    auto* columna = new QWidget(pagina);
    columna->setMaximumWidth(520);
    auto* col = new QVBoxLayout(columna);
    col->setSpacing(16);
    auto* icono = new QLabel(columna);
    icono->setPixmap(iconoActualizar(colores::kNaranja, 72).pixmap(72, 72));
    icono->setAlignment(Qt::AlignCenter);
    col->addWidget(icono);
    auto* titulo = textoPlano(QStringLiteral("Hay que actualizar la app"), columna);
    titulo->setObjectName(QStringLiteral("encabezado"));
    titulo->setAlignment(Qt::AlignCenter);
    col->addWidget(titulo);
    auto* texto = textoPlano(QStringLiteral("Para seguir usándola instalá la versión ") + info_->version
                                 + QStringLiteral(". Tus datos siguen guardados."),
                             columna);
    texto->setObjectName(QStringLiteral("textoActualizacion"));
    texto->setAlignment(Qt::AlignCenter);
    app_theme::rol(texto, "textoGrande");
    col->addWidget(texto);
    if (info_->notas) {
        auto* notas = textoPlano(*info_->notas, columna);
        notas->setObjectName(QStringLiteral("secundario"));
        notas->setAlignment(Qt::AlignCenter);
        col->addWidget(notas);
    }
    col->addSpacing(8);
    auto* descargar = new PrimaryButton(QStringLiteral("Descargar actualización"), columna);
    descargar->setObjectName(QStringLiteral("descargarActualizacion"));
    descargar->setAccessibleName(descargar->text());
    col->addWidget(descargar);
    auto* verificar = new QPushButton(QStringLiteral("Volver a verificar"), columna);
    verificar->setObjectName(QStringLiteral("botonContorno"));
    verificar->setAccessibleName(verificar->text());
    col->addWidget(verificar);
    fuera->addStretch(1);
    fuera->addWidget(columna, 0, Qt::AlignHCenter);
    fuera->addStretch(1);
    setTabOrder(descargar, verificar);
    connect(descargar, &QPushButton::clicked, this, [this] { lanzar(this, abrirDescarga()); });
    connect(verificar, &QPushButton::clicked, this, [this] { lanzar(this, consultar()); });

    pagina_ = pagina;
    pagina->setGeometry(rect());
    pagina->raise();
    pagina->show();
    descargar->setFocus();
}

bool ActualizacionGate::esDialogoDeLaVentana(QWidget* w) const
{
    // Only top-level QDialogs other than the main window, whose parent chain reaches this gate's
    // window, count; other windows of the application are left alone.
    if (!w || !w->isWindow() || w == window() || !qobject_cast<QDialog*>(w)) return false;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p == window()) return true;
    return false;
}

void ActualizacionGate::cubrirDialogos(bool cubrir)
{
    if (cubrir) {
        // The flag keeps repeated calls from installing the filter twice.
        if (!filtrando_) qApp->installEventFilter(this);
        filtrando_ = true;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && esDialogoDeLaVentana(w)) {
                // QPointer entries let dialogs deleted while hidden be skipped on restore.
                ocultos_.append(QPointer<QWidget>(w));
                w->hide();
            }
        }
        return;
    }
    if (!filtrando_) return;
    filtrando_ = false;
    qApp->removeEventFilter(this);
    // The list is emptied before showing, so it starts clean the next time the page appears.
    const QList<QPointer<QWidget>> ocultos = std::exchange(ocultos_, {});
    for (const QPointer<QWidget>& w : ocultos)
        if (w) w->show();
}

bool ActualizacionGate::eventFilter(QObject* o, QEvent* e)
{
    // A dialog that opens while the page shows waits under it.
    if (e->type() == QEvent::Show && pagina_ && o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        if (esDialogoDeLaVentana(w)) {
            ocultos_.append(QPointer<QWidget>(w));
            // Hiding is deferred until the show has finished; using w as the context drops the
            // call if w is destroyed first.
            QTimer::singleShot(0, w, [w] { w->hide(); });
        }
    }
    return QWidget::eventFilter(o, e);
}

QCoro::Task<void> ActualizacionGate::abrirDescarga()
{
    // Without a stored answer there is no URL to open.
    if (!info_) co_return;
    std::weak_ptr<int> vive = vida_;
    // The URL is copied before awaiting, since info_ can be replaced by a check that finishes
    // meanwhile.
    const QUrl url = info_->urlDescarga;
    const bool abierto = co_await service_.abrirDescarga(url);
    // The snack bar appears only when opening failed and the gate still exists.
    if (vive.expired() || abierto) co_return;
    snack_bar::mostrar(this, kTextoDescargaFallida);
}

void ActualizacionGate::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (pagina_) pagina_->setGeometry(rect());
}
