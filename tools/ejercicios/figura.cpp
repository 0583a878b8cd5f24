/*
 * Turns a pose into joint positions and paints an exercise scene with QPainter: the figure, its
 * equipment, any loads and motion arrows. resolver builds the torso, head, shoulders and hips from
 * a Pose. It then solves each arm and leg either from two world angles or by two-segment reaching
 * toward a target point, and adds a foot. dibujar sets up the canvas transform and paints in
 * layers: background, the faint start pose, the end pose, foreground equipment and arrows. Pintor
 * picks normal or faint inks from its tenue flag, and the equipment shapes read that flag through
 * color(). Depth comes only from paint order, with white halos separating strokes that overlap.
 */
#include "figura.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace figura {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGrosor = 9;  // limbs
// The torso stroke is wider than the limbs.
constexpr double kGrosorTronco = 12;
constexpr double kHalo = 5;  // white outline around each limb

// Brand colours (app/core/theme): navy #141A33, accent #FF700F, muted #5B6386,
// light #C9CFEE / #DDE0EC. Faint versions for the start pose.
QColor tintaNormal(Tinta t)
{
    // The switch names every Tinta, so the fallback after it is reached only for a value outside
    // the enum.
    switch (t) {
    case Tinta::Figura: return QColor(0x14, 0x1A, 0x33);
    case Tinta::FiguraLejos: return QColor(0x3A, 0x43, 0x6B);
    case Tinta::Acento: return QColor(0xFF, 0x70, 0x0F);
    case Tinta::AcentoLejos: return QColor(0xFF, 0x9A, 0x57);
    case Tinta::Metal: return QColor(0x5B, 0x63, 0x86);
    case Tinta::Relleno: return QColor(0xC9, 0xCF, 0xEE);
    case Tinta::Carga: return QColor(0x23, 0x2C, 0x63);
    case Tinta::Piso: return QColor(0xDD, 0xE0, 0xEC);
    }
    return Qt::black;
}

// Faint inks are used while Pintor::tenue is set; Piso is the same in both palettes, so the floor
// looks alike either way.
QColor tintaTenue(Tinta t)
{
    switch (t) {
    case Tinta::Figura: return QColor(0xC4, 0xC9, 0xDE);
    case Tinta::FiguraLejos: return QColor(0xCF, 0xD3, 0xE5);
    case Tinta::Acento: return QColor(0xFF, 0xC9, 0xA3);
    case Tinta::AcentoLejos: return QColor(0xFF, 0xD8, 0xBC);
    case Tinta::Metal: return QColor(0xC4, 0xC8, 0xD9);
    case Tinta::Relleno: return QColor(0xE6, 0xE9, 0xF6);
    case Tinta::Carga: return QColor(0xC4, 0xC9, 0xDE);
    case Tinta::Piso: return QColor(0xDD, 0xE0, 0xEC);
    }
    return Qt::gray;
}

// When lo > hi this returns lo, since min(hi, v) can never exceed lo.
double clamp(double v, double lo, double hi)
{
    return std::max(lo, std::min(hi, v));
}

// Two-segment limb from its root, by angles or reaching a point.
void resolverMiembro(QPointF raiz, const Miembro& m, double l1, double l2, QPointF* medio, QPointF* fin, double* a2)
{
    // Angle mode places both segments by absolute world angles and reports a2 unchanged.
    if (!m.meta) {
        *medio = raiz + dir(m.a1) * l1;
        *fin = *medio + dir(m.a2) * l2;
        *a2 = m.a2;
        return;
    }
    const QPointF v = *m.meta - raiz;
    // The distance is kept strictly between |l1-l2| and l1+l2 so a triangle always exists. With
    // l1=32, l2=30 and a target 80 away, d becomes 61.99 and the hand stops short of the target.
    const double d = clamp(std::hypot(v.x(), v.y()), std::abs(l1 - l2) + 0.01, l1 + l2 - 0.01);
    const double phi = angulo(v);
    // Law of cosines for the angle at the root between the target line and the first segment. With
    // l1=41, l2=39 and d=60: 3760/4920 ≈ 0.764, so alfa ≈ 40°.
    const double alfa = std::acos(clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1, 1)) * 180 / kPi;
    // doblez +1 turns the first segment clockwise from the target line and -1 anticlockwise, which
    // decides the side the middle joint juts out to.
    const double a1 = phi + m.doblez * alfa;
    *medio = raiz + dir(a1) * l1;
    // The end lies on the target line at the clamped distance, so it equals meta only when meta is
    // reachable.
    const QPointF extremo = raiz + dir(phi) * d;
    *a2 = angulo(extremo - *medio);
    *fin = extremo;
}

}  // namespace

QPointF dir(double grados)
{
    // The vector is a unit vector for a heading measured clockwise from up, with y downwards: 0
    // gives (0,-1), 90 gives (1,0) and 180 gives (0,1).
    const double r = grados * kPi / 180;
    return {std::sin(r), -std::cos(r)};
}

double angulo(QPointF v)
{
    // This is the inverse of dir. Results fall in (-180, 180], so (-1,0) gives -90 rather than
    // 270.
    return std::atan2(v.x(), -v.y()) * 180 / kPi;
}

Miembro ang(double a1, double a2, std::optional<double> pie)
{
    // meta stays empty, so resolverMiembro uses a1 and a2.
    Miembro m;
    m.a1 = a1;
    m.a2 = a2;
    m.pie = pie;
    return m;
}

Miembro hasta(QPointF meta, int doblez, std::optional<double> pie)
{
    // a1 and a2 keep their defaults, and target mode ignores them.
    Miembro m;
    m.meta = meta;
    m.doblez = doblez;
    m.pie = pie;
    return m;
}

Esqueleto resolver(const Pose& pose)
{
    Esqueleto s;
    s.frente = pose.frente;
    s.cadera = pose.cadera;
    s.cuello = pose.cadera + dir(pose.tronco) * pose.largoTronco;
    s.cabeza = s.cuello + dir(pose.cabeza.value_or(pose.tronco)) * kCuello;
    // lado is perpendicular to the torso. In front view, index 0 is pushed along +lado and index 1
    // along -lado.
    const QPointF lado = dir(pose.tronco + 90);
    for (int i = 0; i < 2; ++i) {
        const double signo = i == 0 ? 1 : -1;
        if (pose.frente) {
            // For an upright torso with the hip at (100,100) and the neck at (100,50), a width of
            // 12 puts shoulder 0 at (112,53) and shoulder 1 at (88,53).
            s.hombro[i] = s.cuello - dir(pose.tronco) * (3 - pose.subirHombros) + lado * (signo * pose.anchoHombros);
            s.anca[i] = s.cadera + lado * (signo * 7);
        } else {
            // In side view both shoulders share one point and both hips sit at the hip, so near
            // and far limbs differ only by their own angles.
            s.hombro[i] = s.cadera + dir(pose.tronco) * (pose.largoTronco - 3);
            s.anca[i] = s.cadera;
        }
        // Each resolverMiembro call overwrites a2; only the leg's value survives to set the foot.
        double a2 = 0;
        // escalaBrazo shortens both arm segments, while escalaMuslo shortens only the thigh and
        // the shin keeps kPierna.
        resolverMiembro(s.hombro[i], pose.brazo[i], kBrazo * pose.escalaBrazo[i], kAntebrazo * pose.escalaBrazo[i],
                        &s.codo[i], &s.mano[i], &a2);
        resolverMiembro(s.anca[i], pose.pierna[i], kMuslo * pose.escalaMuslo[i], kPierna, &s.rodilla[i], &s.tobillo[i],
                        &a2);
        // The default foot is at a right angle to the shin: a standing shin at 180 gives a foot at
        // 90, pointing right.
        double pie = pose.pierna[i].pie.value_or(a2 - 90);
        // In front view a foot without an explicit angle splays 70 degrees outwards (110 for index
        // 0 when the shin is at 180) and is drawn at 0.6 of kPie.
        if (pose.frente && !pose.pierna[i].pie) pie = a2 + (i == 0 ? -70 : 70);
        s.punta[i] = s.tobillo[i] + dir(pie) * (pose.frente ? kPie * 0.6 : kPie);
    }
    return s;
}

// ---- Pintor ------------------------------------------------------------------

QColor Pintor::color(Tinta tinta) const
{
    return tenue ? tintaTenue(tinta) : tintaNormal(tinta);
}

void Pintor::linea(QPointF a, QPointF b, double ancho, Tinta tinta)
{
    p_.setPen(QPen(color(tinta), ancho, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p_.drawLine(a, b);
}

void Pintor::polilinea(const std::vector<QPointF>& puntos, double ancho, Tinta tinta)
{
    p_.setPen(QPen(color(tinta), ancho, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p_.setBrush(Qt::NoBrush);
    p_.drawPolyline(puntos.data(), int(puntos.size()));
}

void Pintor::circulo(QPointF c, double r, Tinta relleno)
{
    p_.setPen(Qt::NoPen);
    p_.setBrush(color(relleno));
    p_.drawEllipse(c, r, r);
}

void Pintor::aro(QPointF c, double r, double ancho, Tinta tinta)
{
    p_.setPen(QPen(color(tinta), ancho));
    p_.setBrush(Qt::NoBrush);
    p_.drawEllipse(c, r, r);
}

// The white stroke is kHalo wider than the limb. When it is painted before the limb, about kHalo/2
// of white shows on each side.
void Pintor::halo(const std::vector<QPointF>& puntos, double ancho)
{
    p_.setPen(QPen(Qt::white, ancho + kHalo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p_.setBrush(Qt::NoBrush);
    p_.drawPolyline(puntos.data(), int(puntos.size()));
}

void Pintor::flecha(QPointF desde, QPointF hasta, double curva)
{
    // The curve bends toward a control point offset from the chord's midpoint along its normal,
    // scaled by curva; 0 gives a straight arrow. From (50,100) to (150,100) with curva 0.25, the
    // control point is (100,125), so the arrow bows downwards.
    const QPointF medio = (desde + hasta) / 2;
    const QPointF v = hasta - desde;
    const QPointF normal(-v.y(), v.x());
    const QPointF control = medio + normal * curva;
    QPainterPath path(desde);
    path.quadTo(control, hasta);
    p_.setBrush(Qt::NoBrush);
    // A wider white stroke under the accent stroke outlines the arrow.
    p_.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p_.drawPath(path);
    p_.setPen(QPen(color(Tinta::Acento), 3, Qt::SolidLine, Qt::RoundCap));
    p_.drawPath(path);
    // The tangent of a quadratic curve at its end runs from the control point to the end, so the
    // head follows the curve.
    const double a = angulo(hasta - control);
    const QPointF punta = hasta;
    QPolygonF cabeza;
    // The tip sits 4 units past the end, with two barbs 8 units back at ±140 degrees.
    cabeza << punta + dir(a) * 4 << punta + dir(a + 140) * 8 << punta + dir(a - 140) * 8;
    p_.setPen(Qt::NoPen);
    p_.setBrush(color(Tinta::Acento));
    p_.drawPolygon(cabeza);
}

// ---- Equipment ---------------------------------------------------------------

namespace equipo {

void piso(Pintor& p, double x1, double x2)
{
    const bool t = p.tenue;
    // The floor is always drawn in normal ink, and the caller's tenue is restored afterwards.
    p.tenue = false;
    p.linea({x1, kPiso}, {x2, kPiso}, 3, Tinta::Piso);
    p.tenue = t;
}

void almohadilla(Pintor& p, QPointF a, QPointF b, double grosor)
{
    // A metal stroke 3 wider under the fill leaves a 1.5-unit rim on each side.
    p.linea(a, b, grosor + 3, Tinta::Metal);
    p.linea(a, b, grosor, Tinta::Relleno);
}

void poste(Pintor& p, QPointF a, QPointF b, double ancho)
{
    p.linea(a, b, ancho, Tinta::Metal);
}

void banco(Pintor& p, double x1, double x2, double alto)
{
    // The legs stand 10 units in from each end, reaching to 2 above the floor line, each with a
    // short foot bar.
    poste(p, {x1 + 10, alto}, {x1 + 10, kPiso - 2});
    poste(p, {x2 - 10, alto}, {x2 - 10, kPiso - 2});
    poste(p, {x1 + 3, kPiso - 2}, {x1 + 17, kPiso - 2}, 4);
    poste(p, {x2 - 17, kPiso - 2}, {x2 - 3, kPiso - 2}, 4);
    almohadilla(p, {x1, alto}, {x2, alto});
}

void disco(Pintor& p, QPointF c, double r)
{
    // This draws directly with a white pen, so the plate is outlined against the figure; the rim
    // radius is r+1.
    p.qp().setPen(QPen(Qt::white, 3));
    p.qp().setBrush(p.color(Tinta::Carga));
    p.qp().drawEllipse(c, r + 1, r + 1);
    p.aro(c, r * 0.62, 1.6, Tinta::Relleno);
    p.circulo(c, r * 0.24, Tinta::Relleno);
}

void barraFrente(Pintor& p, QPointF c, double mitad, bool ez)
{
    // The EZ variant bends the bar in a zigzag between x-16 and x+16.
    if (ez) {
        std::vector<QPointF> zig{{c.x() - mitad, c.y()}, {c.x() - 16, c.y()},    {c.x() - 10, c.y() - 4},
                                 {c.x() - 4, c.y() + 2}, {c.x() + 4, c.y() + 2}, {c.x() + 10, c.y() - 4},
                                 {c.x() + 16, c.y()},    {c.x() + mitad, c.y()}};
        p.polilinea(zig, 3.5, Tinta::Carga);
    } else {
        p.linea({c.x() - mitad, c.y()}, {c.x() + mitad, c.y()}, 3.5, Tinta::Carga);
    }
    for (double s : {-1.0, 1.0}) {
        // Each side gets a large plate 9 units in from the bar's end and a smaller one 6 units
        // further out.
        const double x = c.x() + s * (mitad - 9);
        p.qp().setPen(QPen(Qt::white, 2));
        p.qp().setBrush(p.color(Tinta::Carga));
        p.qp().drawRoundedRect(QRectF(x - 4, c.y() - 15, 8, 30), 2, 2);
        p.qp().drawRoundedRect(QRectF(x + s * 6 - 2.5, c.y() - 10, 5, 20), 1.5, 1.5);
    }
}

void mancuerna(Pintor& p, QPointF c, double eje, double escala)
{
    QPainter& q = p.qp();
    // save and restore keep the translate, rotate and scale from leaking into later drawing.
    q.save();
    q.translate(c);
    q.rotate(eje - 90);  // eje 90: the handle lies horizontal
    q.scale(escala, escala);
    q.setPen(QPen(Qt::white, 2));
    q.setBrush(p.color(Tinta::Carga));
    q.drawRect(QRectF(-9, -2, 18, 4));
    q.drawRoundedRect(QRectF(-14, -8, 7, 16), 2, 2);
    q.drawRoundedRect(QRectF(7, -8, 7, 16), 2, 2);
    q.restore();
}

void pesaRusa(Pintor& p, QPointF asa, double haciaAbajo)
{
    QPainter& q = p.qp();
    q.save();
    q.translate(asa);
    // The shape is built with its bell below the handle (positive y), so haciaAbajo 180 means no
    // rotation and the bell hangs straight down.
    q.rotate(haciaAbajo - 180);
    q.setPen(QPen(p.color(Tinta::Carga), 3.5));
    q.setBrush(Qt::NoBrush);
    q.drawRoundedRect(QRectF(-6, -3, 12, 13), 5, 5);
    q.setPen(QPen(Qt::white, 2));
    q.setBrush(p.color(Tinta::Carga));
    q.drawEllipse(QPointF(0, 19), 11, 11);
    q.drawRect(QRectF(-7, 27, 14, 3));
    q.restore();
}

void polea(Pintor& p, QPointF c)
{
    p.qp().setPen(QPen(p.color(Tinta::Metal), 3));
    p.qp().setBrush(Qt::white);
    p.qp().drawEllipse(c, 5.5, 5.5);
    p.circulo(c, 1.8, Tinta::Metal);
}

void cable(Pintor& p, QPointF a, QPointF b)
{
    p.linea(a, b, 1.8, Tinta::Metal);
}

void columnaPolea(Pintor& p, double x, double yPolea, bool poleaALaDerecha)
{
    // The tower runs from y 22 to the floor, and the pulley sits 7 units to the chosen side at
    // yPolea.
    poste(p, {x, 22}, {x, kPiso - 2}, 8);
    poste(p, {x - 10, kPiso - 2}, {x + 10, kPiso - 2}, 4);
    const double dx = poleaALaDerecha ? 7 : -7;
    poste(p, {x, yPolea}, {x + dx, yPolea}, 3);
    polea(p, {x + dx, yPolea});
}

void pila(Pintor& p, QRectF r)
{
    QPainter& q = p.qp();
    q.setPen(QPen(p.color(Tinta::Metal), 2.5));
    q.setBrush(p.color(Tinta::Relleno));
    q.drawRoundedRect(r, 2, 2);
    q.setPen(QPen(p.color(Tinta::Metal), 1.5));
    // Plate lines are drawn every 6 units from top+6 while y stays under bottom-2.
    for (double y = r.top() + 6; y < r.bottom() - 2; y += 6) q.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
}

void barraFija(Pintor& p, double y, double x1, double x2)
{
    poste(p, {x1, y}, {x1, kPiso - 2}, 5);
    poste(p, {x2, y}, {x2, kPiso - 2}, 5);
    // The crossbar overhangs each post by 6 units.
    poste(p, {x1 - 6, y}, {x2 + 6, y}, 5);
}

void cajon(Pintor& p, QRectF r)
{
    QPainter& q = p.qp();
    q.setPen(QPen(p.color(Tinta::Metal), 3));
    q.setBrush(p.color(Tinta::Relleno));
    q.drawRoundedRect(r, 3, 3);
    q.setPen(QPen(p.color(Tinta::Metal), 1.5));
    q.drawLine(QPointF(r.left() + 5, r.top() + 6), QPointF(r.right() - 5, r.top() + 6));
}

void manija(Pintor& p, QPointF c, double ancho)
{
    // The handle is a vertical stroke of length ancho centred on c.
    p.linea(c - QPointF(0, ancho / 2), c + QPointF(0, ancho / 2), 4, Tinta::Carga);
}

void placaDeCanto(Pintor& p, QPointF c, double angulo, double alto)
{
    QPainter& q = p.qp();
    q.save();
    q.translate(c);
    // At angle 0 the plate stands vertical, 8 wide and alto tall, rotated about its centre.
    q.rotate(angulo);
    q.setPen(QPen(Qt::white, 2));
    q.setBrush(p.color(Tinta::Carga));
    q.drawRoundedRect(QRectF(-4, -alto / 2, 8, alto), 2, 2);
    q.restore();
}

void rueda(Pintor& p, QPointF c, double r)
{
    p.qp().setPen(QPen(Qt::white, 2));
    p.qp().setBrush(p.color(Tinta::Carga));
    p.qp().drawEllipse(c, r + 1, r + 1);
    p.aro(c, r * 0.55, 1.6, Tinta::Relleno);
    p.circulo(c, r * 0.2, Tinta::Relleno);
}

}  // namespace equipo

// ---- Figure and scene ----------------------------------------------------------

namespace {

bool con(unsigned acento, unsigned bit)
{
    // This is true if any bit of bit is set in acento; callers pass single bits.
    return (acento & bit) != 0;
}

void dibujarBrazo(Pintor& p, const Esqueleto& s, int i, unsigned acento)
{
    // Only in side view is index 1 the far limb, drawn in the lighter Lejos inks; in front view
    // both sides use the main inks.
    const bool lejos = i == 1 && !s.frente;
    const Tinta base = lejos ? Tinta::FiguraLejos : Tinta::Figura;
    const Tinta acentuada = lejos ? Tinta::AcentoLejos : Tinta::Acento;
    const unsigned sup = i == 0 ? kBrazoSupC : kBrazoSupL;
    const unsigned inf = i == 0 ? kBrazoInfC : kBrazoInfL;
    p.halo({s.hombro[i], s.codo[i], s.mano[i]}, kGrosor);
    const Tinta tSup = con(acento, sup) ? acentuada : base;
    const Tinta tInf = con(acento, inf) ? acentuada : base;
    // Matching inks go in one polyline so the elbow joins cleanly. Otherwise the upper arm is
    // painted last, over the elbow.
    if (tSup == tInf) {
        p.polilinea({s.hombro[i], s.codo[i], s.mano[i]}, kGrosor, tSup);
    } else {
        p.linea(s.codo[i], s.mano[i], kGrosor, tInf);
        p.linea(s.hombro[i], s.codo[i], kGrosor, tSup);
    }
}

void dibujarPierna(Pintor& p, const Esqueleto& s, int i, unsigned acento)
{
    const bool lejos = i == 1 && !s.frente;
    const Tinta base = lejos ? Tinta::FiguraLejos : Tinta::Figura;
    const Tinta acentuada = lejos ? Tinta::AcentoLejos : Tinta::Acento;
    const unsigned muslo = i == 0 ? kMusloC : kMusloL;
    const unsigned pierna = i == 0 ? kPiernaC : kPiernaL;
    p.halo({s.anca[i], s.rodilla[i], s.tobillo[i], s.punta[i]}, kGrosor);
    const Tinta tMuslo = con(acento, muslo) ? acentuada : base;
    const Tinta tPierna = con(acento, pierna) ? acentuada : base;
    if (tMuslo == tPierna) {
        p.polilinea({s.anca[i], s.rodilla[i], s.tobillo[i], s.punta[i]}, kGrosor, tMuslo);
    } else {
        // The shin and foot go first, so the thigh covers the knee.
        p.polilinea({s.rodilla[i], s.tobillo[i], s.punta[i]}, kGrosor, tPierna);
        p.linea(s.anca[i], s.rodilla[i], kGrosor, tMuslo);
    }
}

void dibujarTronco(Pintor& p, const Esqueleto& s, unsigned acento)
{
    // The torso never uses the far inks.
    const Tinta tronco = con(acento, kTorso) ? Tinta::Acento : Tinta::Figura;
    if (s.frente) {
        const Tinta hombros = con(acento, kHombros) ? Tinta::Acento : Tinta::Figura;
        // All three halos go down before any stroke, so no halo whitens part of the hip, torso or
        // shoulder line.
        p.halo({s.cadera, s.cuello}, kGrosorTronco);
        p.halo({s.hombro[1], s.hombro[0]}, kGrosor);
        p.halo({s.anca[1], s.anca[0]}, kGrosor);
        p.linea(s.anca[1], s.anca[0], kGrosor, tronco);
        p.linea(s.cadera, s.cuello, kGrosorTronco, tronco);
        p.polilinea({s.hombro[1], s.cuello, s.hombro[0]}, kGrosor, hombros);
    } else {
        p.halo({s.cadera, s.cuello}, kGrosorTronco);
        p.linea(s.cadera, s.cuello, kGrosorTronco, tronco);
    }
    // The head is always Figura ink, never accented, with a thin white rim.
    p.qp().setPen(QPen(Qt::white, kHalo / 2 + 0.5));
    p.qp().setBrush(p.color(Tinta::Figura));
    p.qp().drawEllipse(s.cabeza, kRadioCabeza + 1, kRadioCabeza + 1);
}

void dibujarFigura(Pintor& p, const Esqueleto& s, const Escena& e)
{
    // Front view paints cargas marked detras, then both legs, the torso and both arms, index 1
    // before 0.
    if (s.frente) {
        for (const Carga& c : e.cargas)
            if (c.detras) c.dibujar(p, s);
        dibujarPierna(p, s, 1, e.acento);
        dibujarPierna(p, s, 0, e.acento);
        dibujarTronco(p, s, e.acento);
        dibujarBrazo(p, s, 1, e.acento);
        dibujarBrazo(p, s, 0, e.acento);
    } else {
        // Side view paints the far leg and arm, cargas marked detras, the torso, the near leg,
        // cargas marked bajoElBrazo, and then the near arm.
        dibujarPierna(p, s, 1, e.acento);
        dibujarBrazo(p, s, 1, e.acento);
        for (const Carga& c : e.cargas)
            if (c.detras) c.dibujar(p, s);
        dibujarTronco(p, s, e.acento);
        dibujarPierna(p, s, 0, e.acento);
        for (const Carga& c : e.cargas)
            if (c.bajoElBrazo) c.dibujar(p, s);
        dibujarBrazo(p, s, 0, e.acento);
    }
    // Remaining cargas are painted over the whole figure.
    for (const Carga& c : e.cargas)
        if (!c.detras && !c.bajoElBrazo) c.dibujar(p, s);
}

}  // namespace

void dibujar(QPainter& qp, const Escena& escena)
{
    // The hint is set before save, so it stays on the painter after restore.
    qp.setRenderHint(QPainter::Antialiasing);
    qp.save();
    // This scales about the canvas centre (100,100) and then shifts. With escala 0.8, the point
    // (100,20) maps to (100,36) plus desplazamiento.
    qp.translate(QPointF(100, 100) + escena.desplazamiento);
    qp.scale(escena.escala, escena.escala);
    qp.translate(-100, -100);
    Pintor p(qp);
    if (escena.fondo) escena.fondo(p);
    if (escena.inicio) {
        // The start pose and its cargas go down faint first, so the end pose covers them where
        // they overlap.
        p.tenue = true;
        dibujarFigura(p, resolver(*escena.inicio), escena);
        p.tenue = false;
    }
    dibujarFigura(p, resolver(escena.fin), escena);
    if (escena.delante) escena.delante(p);
    // Arrows are painted last, over everything else.
    for (const auto& [desde, hasta] : escena.flechas) p.flecha(desde, hasta, escena.flechaCurva);
    qp.restore();
}

}  // namespace figura
