/*
 * Builds the rows shared by the expiration lists and the absentees list. DatosFila::de turns an
 * expiration or an absentee model into display data: the badge kind, the texts, an optional
 * WhatsApp link and an accessible name. FilaVencimiento lays that data out inside a push button,
 * emits abrir(socioId) when the row is clicked and escribir(url) when its small button is clicked.
 * ListaFilas is a three-page stack (loading spinner, message, scrolled rows) that rebuilds its
 * rows on each mostrarFilas and re-emits every row's signals as its own, so owners connect once to
 * the list instead of to each row.
 */
#include "screens/vencimientos/widgets/fila_vencimiento.h"

#include "core/theme/app_theme.h"
#include "core/widgets/icono_trazado.h"
#include "core/widgets/iconos.h"
#include "core/widgets/progress_ring.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Page indexes: the constructor inserts its pages at these positions, and setCurrentIndex relies
// on that order.
enum Pagina { kCargando, kMensaje, kFilas };

// The icons of this screen on the shared line-icon canvas.
QPixmap pintar(int size, const QColor& color, void (*dibujo)(QPainter&))
{
    return iconoTrazado(color, size, dibujo).pixmap(size, size);
}

// A clock face: a circle and two hands drawn from its centre.
void reloj(QPainter& p)
{
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    p.drawPolyline(QPolygonF({{12, 7}, {12, 12}, {15.5, 14}}));
}

void corredor(QPainter& p)
{
    // The brush fills only the head and is cleared right after, so the limbs and anything drawn
    // next on this painter stay outlines.
    p.setBrush(p.pen().color());
    p.drawEllipse(QPointF(14.5, 4.5), 2, 2);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{7, 10}, {10.5, 8}, {14, 9}, {12, 14}, {15.5, 17}, {15, 21}}));
    p.drawPolyline(QPolygonF({{12, 14}, {9.5, 17.5}, {5, 18.5}}));
    p.drawPolyline(QPolygonF({{14, 9}, {16.5, 12}, {19.5, 12}}));
}

// A speech bubble with a handset: the usual mark of a WhatsApp message.
void whatsapp(QPainter& p)
{
    QPainterPath burbuja;
    burbuja.moveTo(4.5, 20);
    burbuja.lineTo(5.8, 15.8);
    // The arc sweeps 296 degrees clockwise from 208 degrees, and closeSubpath joins it back to the
    // tail point, forming the bubble with its tail.
    burbuja.arcTo(QRectF(3, 3, 18, 18), 208, -296);
    burbuja.closeSubpath();
    p.drawPath(burbuja);
    // drawArc takes sixteenths of a degree, hence the factor of 16: a 110-degree arc starting at
    // 200 degrees.
    p.drawArc(QRectF(8.5, 8.5, 7, 7), 200 * 16, 110 * 16);
}

void telefonoTachado(QPainter& p)
{
    // The phone's body and earpiece, then a corner-to-corner stroke that crosses it out.
    p.drawRoundedRect(QRectF(7, 2, 10, 20), 2, 2);
    p.drawLine(QPointF(10, 5), QPointF(14, 5));
    p.drawLine(QPointF(3, 3), QPointF(21, 21));
}

// The round badge of a row: the icon on a light disc of its colour.
QPixmap insignia(DatosFila::Insignia tipo)
{
    constexpr int kLado = 40;
    // Each kind takes its colour here: danger for expired, alert for about to expire, and the
    // "congelado" tone for absentees; the same colour tints both the icon and its disc.
    const QColor color = tipo == DatosFila::Insignia::Vencido ? colores::kPeligro
        : tipo == DatosFila::Insignia::PorVencer              ? colores::kAlerta
                                                              : colores::deTono(QStringLiteral("congelado"));
    QPixmap dibujo;
    switch (tipo) {
    // The expired icon comes from the shared icon set, while the other two are drawn by the
    // functions above.
    case DatosFila::Insignia::Vencido: dibujo = icono(Icono::CalendarioCruz, color, 22).pixmap(22, 22); break;
    case DatosFila::Insignia::PorVencer: dibujo = pintar(22, color, reloj); break;
    case DatosFila::Insignia::Ausente: dibujo = pintar(22, color, corredor); break;
    }
    // The 22-pixel drawing is centred on a 40-pixel round badge.
    return insigniaRedonda(color, kLado, dibujo, 22);
}

QLabel* texto(const QString& t, const QString& nombre, const char* rol, QWidget* parent)
{
    auto* l = new QLabel(t, parent);
    l->setObjectName(nombre);
    // Plain text keeps names and services that look like markup shown as typed.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (rol) app_theme::rol(l, rol);
    // Clicks on the texts reach the row.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

}  // namespace

DatosFila DatosFila::de(const VencimientoModel& v)
{
    DatosFila d;
    // Only two badge kinds are produced from an expiration; the absentee badge comes from the
    // other overload.
    d.insignia = v.vencido() ? Insignia::Vencido : Insignia::PorVencer;
    d.socioId = v.socioId;
    d.nombre = v.nombre;
    // The detail reads "service · term (expiry)", and the accessible name repeats name, service
    // and term.
    d.detalle = v.servicio + QStringLiteral(" · ") + v.plazoTexto() + QStringLiteral(" (") + v.venceTexto()
        + QLatin1Char(')');
    // The second line stays empty unless a reminder was sent, and the row then leaves out its
    // third label.
    if (v.avisoEnviado()) d.segundaLinea = QStringLiteral("Aviso enviado por WhatsApp");
    d.whatsappUrl = v.whatsappUrl;
    d.nombreAccesible = v.nombre + QStringLiteral(", ") + v.servicio + QStringLiteral(", ") + v.plazoTexto();
    return d;
}

DatosFila DatosFila::de(const AusenteModel& a)
{
    DatosFila d;
    d.insignia = Insignia::Ausente;
    d.socioId = a.socioId;
    d.nombre = a.nombre;
    // For 20 days away, the term is the last-visit text followed by " (20 días)", and the same
    // text is used in both the detail and the accessible name.
    const QString plazo = a.visitaTexto() + QStringLiteral(" (%1 días)").arg(a.diasAusente);
    d.detalle = a.servicio + QStringLiteral(" · ") + plazo;
    d.whatsappUrl = a.whatsappUrl;
    d.nombreAccesible = a.nombre + QStringLiteral(", ") + a.servicio + QStringLiteral(", ") + plazo;
    return d;
}

FilaVencimiento::FilaVencimiento(const DatosFila& d, QWidget* parent) : QPushButton(parent)
{
    // The member id in the object name lets a row be found by member.
    setObjectName(QStringLiteral("fila_") + d.socioId);
    app_theme::rol(this, "filaFicha");
    setAccessibleName(d.nombreAccesible);
    setAccessibleDescription(d.segundaLinea);
    setCursor(Qt::PointingHandCursor);
    // Rows grow to the list's width, and their height comes from the size hints below.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(14, 10, 10, 10);
    fila->setSpacing(12);

    auto* badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("insignia"));
    badge->setPixmap(insignia(d.insignia));
    badge->setFixedSize(40, 40);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The badge kind is also stored as a number in a property, readable through Qt's property
    // system.
    badge->setProperty("insignia", int(d.insignia));
    fila->addWidget(badge, 0, Qt::AlignVCenter);

    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(texto(d.nombre, QStringLiteral("nombre"), "negrita", this));
    textos->addWidget(texto(d.detalle, QStringLiteral("detalle"), "secundario", this));
    if (!d.segundaLinea.isEmpty())
        textos->addWidget(texto(d.segundaLinea, QStringLiteral("avisoEnviado"), "nota", this));
    fila->addLayout(textos, 1);

    if (d.whatsappUrl) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("escribirWhatsapp"));
        b->setToolTip(kEscribir);
        b->setAccessibleName(kEscribir);
        b->setIcon(iconoTrazado(colores::kExito, 24, whatsapp));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        // The address is copied into the capture so the slot does not depend on the caller's
        // DatosFila after construction.
        const QString url = *d.whatsappUrl;
        connect(b, &QToolButton::clicked, this, [this, url] { Q_EMIT escribir(url); });
        fila->addWidget(b, 0, Qt::AlignVCenter);
    } else {
        auto* sin = new QLabel(this);
        sin->setObjectName(QStringLiteral("sinTelefono"));
        sin->setToolTip(kSinTelefono);
        sin->setAccessibleName(kSinTelefono);
        sin->setPixmap(pintar(22, colores::kTextoTenue, telefonoTachado));
        sin->setFixedSize(30, 30);
        sin->setAlignment(Qt::AlignCenter);
        fila->addWidget(sin, 0, Qt::AlignVCenter);
    }
    const QString id = d.socioId;
    // Labels and badge let mouse events through, so a click anywhere except the WhatsApp button
    // lands on the row and opens the member.
    connect(this, &QPushButton::clicked, this, [this, id] { Q_EMIT abrir(id); });
}

QSize FilaVencimiento::sizeHint() const
{
    // Example: a layout hint of 300×64 and a bare button hint of 80×30 give 300×64.
    return layout()->sizeHint().expandedTo(QPushButton::sizeHint());
}

QSize FilaVencimiento::minimumSizeHint() const
{
    // The width follows the button, while the height follows the layout, so wrapped lines are
    // never cut.
    return QSize(QPushButton::minimumSizeHint().width(), layout()->minimumSize().height());
}

void FilaVencimiento::keyPressEvent(QKeyEvent* e)
{
    // Enter opens the member, like a click.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // click() emits clicked, so Enter goes through the same abrir path as the mouse; Space is
        // left to QPushButton.
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

ListaFilas::ListaFilas(const QString& nombre, QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(nombre);
    auto* cargandoPagina = new QWidget(this);
    cargandoPagina->setObjectName(QStringLiteral("cargando"));
    auto* cl = new QVBoxLayout(cargandoPagina);
    // The ring has no parent of its own; adding it to the layout places it on the loading page.
    cl->addWidget(new ProgressRing(36, 3.5, colores::kAzul), 0, Qt::AlignHCenter | Qt::AlignTop);
    cl->addStretch(1);

    mensaje_ = new QLabel(this);
    mensaje_->setObjectName(QStringLiteral("mensaje"));
    mensaje_->setTextFormat(Qt::PlainText);
    mensaje_->setWordWrap(true);
    mensaje_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mensaje_->setContentsMargins(0, 24, 0, 0);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("desplazamiento"));
    // A resizable scroll widget takes the viewport's width, so rows wrap instead of scrolling
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    app_theme::rol(scroll, "transparente");
    contenido_ = new QWidget;
    contenido_->setObjectName(QStringLiteral("filas"));
    columna_ = new QVBoxLayout(contenido_);
    columna_->setContentsMargins(0, 0, 4, 8);
    columna_->setSpacing(8);
    // The trailing stretch keeps the rows at the top; new rows are inserted ahead of it.
    columna_->addStretch(1);
    scroll->setWidget(contenido_);

    insertWidget(kCargando, cargandoPagina);
    insertWidget(kMensaje, mensaje_);
    insertWidget(kFilas, scroll);
    // A new list shows the spinner until its owner calls mensaje or mostrarFilas.
    setCurrentIndex(kCargando);
}

void ListaFilas::cargando()
{
    setCurrentIndex(kCargando);
}

void ListaFilas::mensaje(const QString& texto, bool error)
{
    mensaje_->setText(texto);
    mensaje_->setAccessibleName(texto);
    app_theme::rol(mensaje_, error ? "error" : "secundario");
    // The role property changes the style selectors that apply, so the style is removed and
    // applied again for the new colour to show.
    mensaje_->style()->unpolish(mensaje_);
    mensaje_->style()->polish(mensaje_);
    setCurrentIndex(kMensaje);
}

void ListaFilas::mostrarFilas(const QList<DatosFila>& datos)
{
    // Focus inside the old rows moves to the list so it is not lost with them.
    const bool teniaFoco = contenido_->isAncestorOf(QApplication::focusWidget());
    // Only direct FilaVencimiento children are deleted, and each one leaves the layout as it is
    // destroyed; the stretch stays.
    for (FilaVencimiento* f : filas()) delete f;
    int i = 0;
    for (const DatosFila& d : datos) {
        auto* f = new FilaVencimiento(d, contenido_);
        connect(f, &FilaVencimiento::abrir, this, &ListaFilas::abrir);
        connect(f, &FilaVencimiento::escribir, this, &ListaFilas::escribir);
        // Inserting at a growing index keeps the data's order and places every row before the
        // stretch.
        columna_->insertWidget(i++, f);
    }
    setCurrentIndex(kFilas);
    // With an empty list there is no row to take focus, so focus is left as it is.
    if (teniaFoco && !filas().isEmpty()) filas().first()->setFocus();
}

QList<FilaVencimiento*> ListaFilas::filas() const
{
    return contenido_->findChildren<FilaVencimiento*>(Qt::FindDirectChildrenOnly);
}
