/*
 * Turns IngresoModel records into DatosIngreso row data and draws each one as an IngresoItem.
 * delDia and deSocio choose the text and flags for the day's log and for one member's list.
 * socioId decides whether a row can be focused and opened. ListaIngresos stacks three pages
 * (loading, message, scrolled rows) and switches between them as its methods are called. Each
 * row's abrir signal is passed on through the list's own abrir. Rows are the only IngresoItem
 * direct children of contenido_, which filas() depends on when counting and replacing them.
 */
#include "screens/ingresos/widgets/ingreso_item.h"

#include "core/formato.h"
#include "core/widgets/icono_trazado.h"
#include "core/theme/app_theme.h"
#include "core/widgets/iconos.h"
#include "core/widgets/iconos_estado.h"
#include "core/widgets/progress_ring.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// These are stack indices, so they must match the order of the insertWidget calls in the
// ListaIngresos constructor.
enum Pagina { kCargando, kMensaje, kFilas };

const QString kAlertaSalud = QStringLiteral("Alerta de salud");
const QString kAptoVencido = QStringLiteral("Apto vencido");

QString hora(const std::optional<QDateTime>& momento)
{
    // With no time, the result is an empty string, so a delDia subtitle then starts with " · ".
    return momento ? momento->toString(QStringLiteral("HH:mm")) : QString();
}

// The round icon of a row: the mark on a light disc of its colour.
QPixmap insignia(DatosIngreso::Icono tipo)
{
    constexpr int kLado = 36;
    // Only a refused check-in uses the danger colour; manual and approved check-ins share the
    // success colour.
    const QColor color = tipo == DatosIngreso::Icono::Rechazado ? colores::kPeligro : colores::kExito;
    QIcon marca;
    switch (tipo) {
    case DatosIngreso::Icono::Rechazado: marca = iconoEstado(IconoEstado::Cruz, color, 20); break;
    case DatosIngreso::Icono::Manual: marca = icono(Icono::PersonaCheck, color, 20); break;
    case DatosIngreso::Icono::Aprobado: marca = iconoEstado(IconoEstado::Tilde, color, 20); break;
    }
    return insigniaRedonda(color, kLado, marca.pixmap(20, 20), 20);
}

QLabel* texto(const QString& t, const QString& nombre, const char* rol, QWidget* parent)
{
    auto* l = new QLabel(t, parent);
    l->setObjectName(nombre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (rol) app_theme::rol(l, rol);
    // The labels let mouse events through, so a click on the text reaches the row's
    // mouseReleaseEvent.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

}  // namespace

DatosIngreso::Icono DatosIngreso::iconoDe(const IngresoModel& i)
{
    // Refusal is checked first, so a refused check-in shows the cross even if it is marked manual.
    if (!i.aprobado) return Icono::Rechazado;
    return i.manual ? Icono::Manual : Icono::Aprobado;
}

DatosIngreso DatosIngreso::delDia(const IngresoModel& i, bool hoy)
{
    DatosIngreso d;
    d.icono = iconoDe(i);
    d.titulo = i.titulo();
    d.subtitulo = hora(i.createdAt) + QStringLiteral(" · ") + i.detalle();
    d.alertaSalud = i.alertaSalud;
    d.aptoVencido = i.aptoVencido;
    // An empty client id counts as none, so the row neither opens nor offers "Dejar pasar".
    if (i.clienteId && !i.clienteId->isEmpty()) d.socioId = i.clienteId;
    // All three conditions must hold: for example, a refused check-in with a member on a past day
    // gets no button.
    d.dejarPasar = hoy && !i.aprobado && d.socioId.has_value();
    return d;
}

DatosIngreso DatosIngreso::deSocio(const IngresoModel& i)
{
    DatosIngreso d;
    d.icono = iconoDe(i);
    // With no createdAt the title is empty, and the empty-part filter keeps it out of the
    // accessible name.
    d.titulo = i.createdAt ? fechaCorta(i.createdAt->date()) + QStringLiteral(" · ") + hora(i.createdAt) : QString();
    // For example, a refused check-in reads "No entró: " followed by the detail; an approved one
    // shows the detail alone.
    d.subtitulo = (i.aprobado ? QString() : QStringLiteral("No entró: ")) + i.detalle();
    d.alertaSalud = i.alertaSalud;
    d.aptoVencido = i.aptoVencido;
    return d;
}

IngresoItem::IngresoItem(const DatosIngreso& d, QWidget* parent) : QFrame(parent), datos_(d)
{
    setObjectName(QStringLiteral("ingresoItem"));
    app_theme::rol(this, "filaIngreso");
    setProperty("abrible", d.socioId.has_value());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    QStringList lectura{d.titulo, d.subtitulo};
    if (d.alertaSalud) lectura << kAlertaSalud;
    if (d.aptoVencido) lectura << kAptoVencido;
    // Drops empty parts so the spoken name never contains ", ,".
    lectura.removeAll(QString());
    setAccessibleName(lectura.join(QStringLiteral(", ")));
    // Only a row that can open a member takes focus or shows the hand cursor.
    if (d.socioId) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(14, 10, 12, 10);
    fila->setSpacing(12);
    auto* icono = new QLabel(this);
    icono->setObjectName(QStringLiteral("iconoIngreso"));
    icono->setPixmap(insignia(d.icono));
    icono->setFixedSize(36, 36);
    icono->setProperty("icono", int(d.icono));
    icono->setAttribute(Qt::WA_TransparentForMouseEvents);
    fila->addWidget(icono, 0, Qt::AlignVCenter);

    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(texto(d.titulo, QStringLiteral("titulo"), "negrita", this));
    textos->addWidget(texto(d.subtitulo, QStringLiteral("subtitulo"), "secundario", this));
    if (d.alertaSalud || d.aptoVencido) {
        auto* etiquetas = new QHBoxLayout;
        etiquetas->setSpacing(6);
        if (d.alertaSalud) etiquetas->addWidget(texto(kAlertaSalud, QStringLiteral("alertaSalud"), "chipAlerta", this));
        if (d.aptoVencido)
            etiquetas->addWidget(texto(kAptoVencido, QStringLiteral("aptoVencido"), "chipPeligro", this));
        etiquetas->addStretch(1);
        textos->addLayout(etiquetas);
    }
    fila->addLayout(textos, 1);

    if (d.dejarPasar) {
        dejarPasar_ = new QPushButton(kDejarPasar, this);
        dejarPasar_->setObjectName(QStringLiteral("dejarPasar"));
        dejarPasar_->setAccessibleName(kDejarPasar);
        dejarPasar_->setAccessibleDescription(QStringLiteral("Dejar pasar a ") + d.titulo);
        dejarPasar_->setCursor(Qt::PointingHandCursor);
        app_theme::rol(dejarPasar_, "botonChico");
        // The button only re-emits the row's dejarPasar signal; the row itself does nothing more.
        connect(dejarPasar_, &QPushButton::clicked, this, &IngresoItem::dejarPasar);
        fila->addWidget(dejarPasar_, 0, Qt::AlignVCenter);
    }
}

void IngresoItem::mouseReleaseEvent(QMouseEvent* e)
{
    // The release must be a left click inside the row, so dragging out before releasing opens
    // nothing.
    if (e->button() == Qt::LeftButton && datos_.socioId && rect().contains(e->position().toPoint())) {
        Q_EMIT abrir(*datos_.socioId);
        return;
    }
    QFrame::mouseReleaseEvent(e);
}

void IngresoItem::keyPressEvent(QKeyEvent* e)
{
    // Return, the keypad's Enter and Space all activate the row.
    const bool activar = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    if (activar && datos_.socioId) {
        Q_EMIT abrir(*datos_.socioId);
        return;
    }
    QFrame::keyPressEvent(e);
}

ListaIngresos::ListaIngresos(const QString& nombre, QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(nombre);
    auto* cargandoPagina = new QWidget(this);
    cargandoPagina->setObjectName(QStringLiteral("cargando"));
    auto* cl = new QVBoxLayout(cargandoPagina);
    // The layout reparents this unparented spinner.
    cl->addWidget(new ProgressRing(36, 3.5, colores::kAzul), 0, Qt::AlignHCenter | Qt::AlignTop);
    cl->addStretch(1);

    paginaMensaje_ = new QWidget(this);
    auto* ml = new QVBoxLayout(paginaMensaje_);
    ml->setContentsMargins(0, 24, 0, 0);
    mensaje_ = new QLabel(paginaMensaje_);
    mensaje_->setObjectName(QStringLiteral("mensaje"));
    mensaje_->setTextFormat(Qt::PlainText);
    mensaje_->setWordWrap(true);
    mensaje_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    reintentar_ = new QPushButton(QStringLiteral("Reintentar"), paginaMensaje_);
    reintentar_->setObjectName(QStringLiteral("reintentar"));
    reintentar_->setAccessibleName(QStringLiteral("Reintentar"));
    app_theme::rol(reintentar_, "botonContorno");
    connect(reintentar_, &QPushButton::clicked, this, &ListaIngresos::reintentar);
    ml->addWidget(mensaje_);
    ml->addWidget(reintentar_, 0, Qt::AlignHCenter);
    ml->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("desplazamiento"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    app_theme::rol(scroll, "transparente");
    // setWidget below takes this unparented widget.
    contenido_ = new QWidget;
    contenido_->setObjectName(QStringLiteral("filas"));
    columna_ = new QVBoxLayout(contenido_);
    columna_->setContentsMargins(0, 0, 4, 8);
    columna_->setSpacing(8);
    // The trailing stretch keeps the rows at the top; agregar and setPie insert before it.
    columna_->addStretch(1);
    scroll->setWidget(contenido_);

    insertWidget(kCargando, cargandoPagina);
    insertWidget(kMensaje, paginaMensaje_);
    insertWidget(kFilas, scroll);
    setCurrentIndex(kCargando);
}

void ListaIngresos::cargando()
{
    setCurrentIndex(kCargando);
}

void ListaIngresos::mensaje(const QString& texto, bool error, bool reintentar)
{
    mensaje_->setText(texto);
    mensaje_->setAccessibleName(texto);
    app_theme::rol(mensaje_, error ? "error" : "secundario");
    // Unpolish and polish make the changed role property restyle the label at once.
    mensaje_->style()->unpolish(mensaje_);
    mensaje_->style()->polish(mensaje_);
    reintentar_->setVisible(reintentar);
    setCurrentIndex(kMensaje);
}

QList<IngresoItem*> ListaIngresos::mostrar(const QList<DatosIngreso>& datos)
{
    // Focus inside the old rows moves to the first new one so it is not lost with them.
    const bool teniaFoco = contenido_->isAncestorOf(QApplication::focusWidget());
    // The footer is not an IngresoItem, so it survives this deletion.
    for (IngresoItem* f : filas()) delete f;
    QList<IngresoItem*> nuevas = agregar(datos);
    if (teniaFoco) {
        for (IngresoItem* f : nuevas) {
            // Focus goes to the first new row that can take it, and stays unchanged if none can.
            if (f->focusPolicy() != Qt::NoFocus) {
                f->setFocus();
                break;
            }
        }
    }
    return nuevas;
}

QList<IngresoItem*> ListaIngresos::agregar(const QList<DatosIngreso>& datos)
{
    QList<IngresoItem*> nuevas;
    // Example: with 3 rows, a footer and the stretch, the new rows go in at indices 3, 4 and so
    // on, which pushes the footer and stretch down.
    int i = int(filas().size());
    for (const DatosIngreso& d : datos) {
        auto* f = new IngresoItem(d, contenido_);
        connect(f, &IngresoItem::abrir, this, &ListaIngresos::abrir);
        columna_->insertWidget(i++, f);
        nuevas.append(f);
    }
    // The rows page is shown even when datos is empty.
    setCurrentIndex(kFilas);
    return nuevas;
}

void ListaIngresos::setPie(QWidget* pie)
{
    // The old footer leaves the layout but is not deleted.
    if (pie_) columna_->removeWidget(pie_);
    pie_ = pie;
    if (pie_) {
        pie_->setParent(contenido_);
        // Under the rows, above the stretch.
        columna_->insertWidget(columna_->count() - 1, pie_);
    }
}

QList<IngresoItem*> ListaIngresos::filas() const
{
    // Only direct children are searched, so the footer's buttons and each row's own widgets are
    // not counted.
    return contenido_->findChildren<IngresoItem*>(Qt::FindDirectChildrenOnly);
}
