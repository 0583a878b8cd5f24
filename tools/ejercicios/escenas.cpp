// The poses of each catalogue exercise: where the figure starts (faint), where
// it ends, what it holds and what works (the accent).
#include "escenas.h"

#include <QHash>
#include <QPainterPath>

#include <cmath>

namespace escenas {

using namespace figura;
namespace eq = figura::equipo;

namespace {

// IK bend sides: angles grow clockwise, so +1 puts the joint clockwise from
// the root-to-end line. A standing leg with -1 bends its knee forwards; an
// arm hanging down with +1 bends its elbow backwards.
constexpr int kHorario = 1;
constexpr int kAntihorario = -1;

QPointF hombroDe(const Pose& p)
{
    return resolver(p).hombro[0];
}

// ---- Base poses ----------------------------------------------------------------

Pose dePie(double x = 100)
{
    Pose p;
    p.cadera = {x, kCaderaDePie};
    p.brazo[0] = ang(184, 178);
    p.brazo[1] = ang(176, 180);
    p.pierna[0] = hasta({x + 4, kTobilloPiso}, kAntihorario);
    p.pierna[1] = hasta({x - 4, kTobilloPiso}, kAntihorario);
    return p;
}

Pose deFrente(double x = 100, double apertura = 14)
{
    // Front view. Leg 0 goes to x + apertura and leg 1 to x − apertura with opposite bend sides,
    // so the knees mirror each other about the hip. With the defaults the ankles land at 114 and
    // 86. The hip is one unit lower than in dePie.
    Pose p;
    p.frente = true;
    p.cadera = {x, kCaderaDePie + 1};
    p.brazo[0] = ang(170, 178);
    p.brazo[1] = ang(190, 182);
    p.pierna[0] = hasta({x + apertura, kTobilloPiso}, kAntihorario);
    p.pierna[1] = hasta({x - apertura, kTobilloPiso}, kHorario);
    return p;
}

// Seated facing the viewer on a seat whose top is at y: thighs foreshortened.
Pose sentadoDeFrente(double y, double x = 100)
{
    // Starts from deFrente to inherit the front flag and arm angles. It then drops the hip to 6
    // above the seat top, so y = 134 gives a hip at 128, and widens the ankles to x ± 24.
    Pose p = deFrente(x);
    p.cadera = {x, y - 6};
    // A thigh scale below 1 shortens both thigh segments, so the thighs appear foreshortened in
    // this front view.
    p.escalaMuslo = {0.45, 0.45};
    p.pierna[0] = hasta({x + 24, kTobilloPiso}, kAntihorario);
    p.pierna[1] = hasta({x - 24, kTobilloPiso}, kHorario);
    return p;
}

// Seated on a seat whose top is at y, feet on the floor at x pies.
Pose sentado(double x, double y, double pies)
{
    // The hip sits 6 above the seat top, as in sentadoDeFrente, while the ankles go to pies + 3
    // and pies − 3, independent of the hip's x. For example, sentado(88, 132, 128) gives a hip at
    // (88, 126) and ankles at 131 and 125.
    Pose p;
    p.cadera = {x, y - 6};
    p.brazo[0] = ang(184, 178);
    p.brazo[1] = ang(176, 180);
    p.pierna[0] = hasta({pies + 3, kTobilloPiso}, kAntihorario);
    p.pierna[1] = hasta({pies - 3, kTobilloPiso}, kAntihorario);
    return p;
}

// Lying face up on a flat bench whose pad top is at y, head to the left.
Pose tumbadoEnBanco(double y = 128)
{
    Pose p;
    // The hip x is fixed at 126 whatever y is; only its height follows the pad, 6.5 above it.
    // Trunk 270 puts the head on the left. The arms are not set here: callers such as pressBanco
    // and pressFrances assign them.
    p.cadera = {126, y - 6.5};
    p.tronco = 270;
    p.pierna[0] = hasta({162, kTobilloPiso}, kAntihorario);
    p.pierna[1] = hasta({156, kTobilloPiso}, kAntihorario);
    return p;
}

// Lying face up on the floor, head to the left.
Pose tumbadoEnPiso(double x = 110)
{
    Pose p;
    // The hip rests 8 above the floor. The ankle targets are 50 and 45 to the right of it, at the
    // floor ankle height, so the legs always reach forward of the hip by those amounts.
    p.cadera = {x, kPiso - 8};
    p.tronco = 270;
    p.brazo[0] = ang(100, 90);
    p.brazo[1] = ang(96, 90);
    p.pierna[0] = hasta({x + 50, kTobilloPiso}, kAntihorario);
    p.pierna[1] = hasta({x + 45, kTobilloPiso}, kAntihorario);
    return p;
}

Carga disco(double r = 15)
{
    // A single plate drawn at hand 0 only. r defaults to 15 and is captured by value, so each
    // scene can size its own plate, as pesoMuerto does with 17.
    return {[r](Pintor& p, const Esqueleto& s) { eq::disco(p, s.mano[0], r); }};
}

// Dumbbells in both hands (eje: the handle's direction).
Carga mancuernas(double eje = 90)
{
    // Hand 1 is drawn before hand 0, so where the two dumbbells overlap, the one in hand 0 paints
    // over the other.
    return {[eje](Pintor& p, const Esqueleto& s) {
        eq::mancuerna(p, s.mano[1], eje);
        eq::mancuerna(p, s.mano[0], eje);
    }};
}

// A dumbbell seen from its end (a supinated grip from the side).
Carga mancuernasDeFrente(bool ambas = true)
{
    // With ambas false only hand 0 gets a disc, as curlConcentrado uses, since its other hand
    // rests on the thigh.
    return {[ambas](Pintor& p, const Esqueleto& s) {
        if (ambas) eq::disco(p, s.mano[1], 7.5);
        eq::disco(p, s.mano[0], 7.5);
    }};
}

Carga barraDeFrente(bool ez = false)
{
    return {[ez](Pintor& p, const Esqueleto& s) {
        // The bar is centred between the hands. Its half-length is half the hands' horizontal gap
        // plus 16, never below 44. Hands at 116 and 84 give 16 + 16 = 32, so 44 is used; hands at
        // 140 and 60 give 40 + 16 = 56.
        eq::barraFrente(p, (s.mano[0] + s.mano[1]) / 2,
                        std::max(44.0, std::abs(s.mano[0].x() - s.mano[1].x()) / 2 + 16), ez);
    }};
}

Escena conPiso(Escena e, double x1 = 14, double x2 = 186)
{
    // The previous background is copied out before being replaced, because the new lambda must
    // call it. The floor is painted first and the earlier background over it, and a scene with no
    // background gets the floor alone.
    auto fondo = e.fondo;
    e.fondo = [fondo, x1, x2](Pintor& p) {
        eq::piso(p, x1, x2);
        if (fondo) fondo(p);
    };
    // Callers apply this outermost, so the floor ends up beneath everything added before,
    // including conTorre's tower.
    return e;
}

// ---- Chest ---------------------------------------------------------------------

// Presses lying on a bench, flat or inclined: arms from the chest straight up.
Escena pressBanco(double inclinacion, bool conMancuernas)
{
    // The sign of inclinacion picks the bench. Positive draws a seat, backrest and posts. Negative
    // moves the hip up to (130, 104) and sets the legs by angle instead of by ankle target. Zero
    // keeps tumbadoEnBanco's flat pose and its bench. The same value tilts the trunk away from
    // 270.
    Escena e;
    Pose fin = tumbadoEnBanco();
    fin.tronco = 270 + inclinacion;
    if (inclinacion > 0) {
        fin.cadera = {124, 122};
        fin.pierna[0] = hasta({158, kTobilloPiso}, kAntihorario);
        fin.pierna[1] = hasta({152, kTobilloPiso}, kAntihorario);
    } else if (inclinacion < 0) {
        fin.cadera = {130, 104};
        fin.pierna[0] = ang(75, 175);
        fin.pierna[1] = ang(71, 171);
    }
    // The end pose gets both arms near vertical first. The start is copied from it afterwards, so
    // only the arms differ between the two.
    fin.brazo[0] = ang(3, 1);
    fin.brazo[1] = ang(-3, -4);
    Pose inicio = fin;
    // Taken from fin after its trunk is tilted, so the chest point follows the incline. It lies 14
    // along the direction tronco + 90 and 8 along the trunk from the shoulder.
    const QPointF hombro = hombroDe(fin);
    const QPointF pecho = hombro + dir(fin.tronco + 90) * 14 + dir(fin.tronco) * 8;
    inicio.brazo[0] = hasta(pecho, kHorario);
    // Hand 1 aims 4 units left of hand 0 so the two arms do not draw exactly on top of each other.
    // Most two-hand poses below use a similar small offset.
    inicio.brazo[1] = hasta(pecho + QPointF(-4, 0), kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    // The lambda captures fin by value, so the incline backrest and the decline pad are anchored
    // to the end pose's hip.
    e.fondo = [inclinacion, fin](Pintor& p) {
        if (inclinacion > 0) {
            eq::poste(p, {116, 134}, {116, kPiso - 2});
            eq::poste(p, {60, 100}, {56, kPiso - 2});
            eq::poste(p, {48, kPiso - 2}, {128, kPiso - 2}, 4);
            eq::almohadilla(p, {106, 134}, {138, 134});
            const QPointF base = fin.cadera + QPointF(-6, 12);
            // The backrest runs 78 units from just below the hip along 270 + inclinacion, the same
            // angle as the trunk, so it stays under the back at any positive incline.
            eq::almohadilla(p, base, base + dir(270 + inclinacion) * 78);
        } else if (inclinacion < 0) {
            const QPointF base = fin.cadera + QPointF(4, 12);
            // The decline pad runs 96 units along the trunk angle from its base. Its far end
            // anchors the second leg post and the floor beam.
            const QPointF cabeza = base + dir(270 + inclinacion) * 96;
            eq::poste(p, base + QPointF(-6, 2), {base.x() - 6, kPiso - 2});
            eq::poste(p, cabeza + QPointF(12, 4), {cabeza.x() + 12, kPiso - 2});
            eq::poste(p, {cabeza.x(), kPiso - 2}, {base.x() + 34, kPiso - 2}, 4);
            eq::poste(p, base, {base.x() + 30, 128}, 4.5);
            eq::almohadilla(p, base, cabeza);
            eq::almohadilla(p, {base.x() + 30, 128}, {base.x() + 30, 128}, 13);
        } else {
            eq::banco(p, 34, 142);
        }
    };
    // Dumbbells are drawn with handle angle 0. The barbell version uses the default 15-unit plate
    // at hand 0.
    e.cargas.push_back(conMancuernas ? mancuernas(0) : disco());
    return conPiso(e);
}

// Seen from above, lying on a bench: arms wide open, the end of the fly faint.
Escena aperturas()
{
    Escena e;
    // A top view built with frente set. Unlike the side-view presses, this scene is returned
    // without conPiso, so no floor line is drawn.
    Pose abierta;
    abierta.frente = true;
    abierta.cadera = {100, 128};
    abierta.cabeza = 0;
    abierta.pierna[0] = ang(174, 178, 150);
    abierta.pierna[1] = ang(186, 182, 210);
    abierta.brazo[0] = ang(96, 80);
    abierta.brazo[1] = ang(264, 280);
    Pose cerrada = abierta;
    // An arm scale of 0.35 shortens both arm segments, so the closed arms are drawn much shorter
    // than the open ones, which keep full length.
    cerrada.escalaBrazo = {0.35, 0.35};
    cerrada.brazo[0] = ang(120, 300);
    cerrada.brazo[1] = ang(240, 60);
    // The closed arms, where the real fly ends, go in inicio. The open arms go in fin.
    e.inicio = cerrada;
    e.fin = abierta;
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) { eq::almohadilla(p, {100, 34}, {100, 140}, 26); };
    e.cargas.push_back(mancuernas(0));
    e.escala = 0.88;
    e.desplazamiento = {0, -14};
    return e;
}

Escena cruceDePoleas()
{
    Escena e;
    Pose fin = deFrente();
    Pose inicio = fin;
    inicio.brazo[0] = ang(62, 80);
    inicio.brazo[1] = ang(298, 280);
    // The hands meet at (95, 112) and (105, 112), 10 apart. Their bend sides are opposite, so the
    // elbows mirror each other across the body.
    fin.brazo[0] = hasta({95, 112}, kHorario);
    fin.brazo[1] = hasta({105, 112}, kAntihorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) {
        eq::columnaPolea(p, 16, 34, true);
        eq::columnaPolea(p, 184, 34, false);
    };
    // Each cable starts 7 units inside its column (16 + 7 = 23, 184 − 7 = 177) at the column
    // height 34. Hand 1 goes to the left column and hand 0 to the right one.
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
        eq::cable(p, {23, 34}, s.mano[1]);
        eq::cable(p, {177, 34}, s.mano[0]);
    }});
    // The floor is widened to 6..194 so it reaches under both columns at 16 and 184.
    return conPiso(e, 6, 194);
}

Escena mariposa()
{
    Escena e;
    Pose fin = sentadoDeFrente(134);
    Pose inicio = fin;
    // The start holds the upper arms out sideways at 90 and 270 with forearm angles near 0. The
    // end swings the upper arms in to 120 and 240.
    inicio.brazo[0] = ang(90, 2);
    inicio.brazo[1] = ang(270, 358);
    fin.escalaBrazo = {0.6, 1};
    fin.brazo[0] = ang(120, 352);
    fin.brazo[1] = ang(240, 8);
    fin.escalaBrazo = {0.55, 0.55};
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) {
        eq::poste(p, {100, 18}, {100, kPiso - 2}, 6);
        eq::poste(p, {64, 18}, {136, 18}, 5);
        eq::poste(p, {76, kPiso - 2}, {124, kPiso - 2}, 4);
        eq::almohadilla(p, {100, 40}, {100, 116}, 24);
        eq::almohadilla(p, {80, 136}, {120, 136}, 10);
    };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
        // For each arm, a pad runs from the elbow 85% of the way to the hand, with width 8. An
        // elbow at (120, 80) and a hand at (140, 80) give a pad ending at (137, 80). Loads receive
        // the resolved skeleton, so the pad moves with the arms in each pose.
        for (int i = 0; i < 2; ++i) eq::almohadilla(p, s.codo[i], s.codo[i] + (s.mano[i] - s.codo[i]) * 0.85, 8);
    }});
    return conPiso(e);
}

Escena pressPechoMaquina()
{
    Escena e;
    // Seated with the hip at (88, 126). Trunk 354 tilts 6° towards the backrest drawn on the left.
    // The end arms point forward at 88 to 92.
    Pose fin = sentado(88, 132, 128);
    fin.tronco = 354;
    fin.brazo[0] = ang(88, 90);
    fin.brazo[1] = ang(92, 92);
    Pose inicio = fin;
    const QPointF hombro = hombroDe(fin);
    // The start hands sit 16 and 12 ahead of the shoulder and 6 below it. inicio copies fin's hip
    // and trunk, so fin's shoulder is also inicio's.
    inicio.brazo[0] = hasta(hombro + QPointF(16, 6), kHorario);
    inicio.brazo[1] = hasta(hombro + QPointF(12, 6), kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) {
        eq::pila(p, QRectF(16, 54, 20, 110));
        eq::poste(p, {26, 34}, {26, kPiso - 2}, 5);
        eq::poste(p, {16, 34}, {80, 34}, 5);
        eq::poste(p, {78, 138}, {78, kPiso - 2}, 5);
        eq::poste(p, {58, kPiso - 2}, {100, kPiso - 2}, 4);
        eq::almohadilla(p, {70, 132}, {100, 132}, 10);
        eq::almohadilla(p, {70, 124}, {63, 56}, 11);
    };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
        // The machine arm hangs from 34 below and 4 behind hand 0, and a 12-wide handle is drawn
        // at that hand. Only hand 0 gets them.
        eq::poste(p, s.mano[0], s.mano[0] + QPointF(-4, 34), 4);
        eq::manija(p, s.mano[0], 12);
    }});
    return conPiso(e);
}

Escena flexiones()
{
    Escena e;
    // The hands stay at the same floor point in both poses. Only the body's tilt changes, and the
    // arm targets make the arms bend to follow.
    const QPointF manos(136, kPiso - 4);
    auto pose = [manos](double grados) {
        Pose p;
        const QPointF tobillo(36, kTobilloPiso - 2);
        p.tronco = 90 - grados;
        // The hip lies the full leg length kMuslo + kPierna from the ankle along the body line,
        // and the legs get 180 as third value. The trunk uses the same 90 − grados, keeping the
        // body one line. pose(11) gives 79 and pose(28) gives 62. Since angles grow clockwise from
        // up, 62 tilts the body further from horizontal, so the end pose is the raised one.
        p.cadera = tobillo + dir(90 - grados) * (kMuslo + kPierna);
        p.pierna[0] = hasta(tobillo, kAntihorario, 180);
        p.pierna[1] = hasta(tobillo + QPointF(-2, 0), kAntihorario, 180);
        // The head angle is 10 less than the trunk's, turned slightly counter-clockwise from the
        // body line.
        p.cabeza = p.tronco - 10;
        p.brazo[0] = hasta(manos, kHorario);
        p.brazo[1] = hasta(manos + QPointF(-5, 0), kHorario);
        return p;
    };
    e.inicio = pose(11);
    e.fin = pose(28);
    e.acento = kBrazos;
    e.desplazamiento = {0, -18};
    return conPiso(e);
}

Escena fondosParalelas()
{
    Escena e;
    // The hands are fixed on the bar at (106, 104). The hip goes from 122 in the start to 100 in
    // the end, and the arm targets absorb the difference.
    const QPointF manos(106, 104);
    auto pose = [manos](double y) {
        Pose p;
        p.cadera = {96, y};
        p.tronco = 14;
        p.brazo[0] = hasta(manos, kHorario);
        p.brazo[1] = hasta(manos + QPointF(-4, 0), kHorario);
        p.pierna[0] = ang(172, 238);
        p.pierna[1] = ang(178, 234);
        return p;
    };
    e.inicio = pose(122);
    e.fin = pose(100);
    e.acento = kBrazos;
    // manos is captured so the brace meets the bar height, running from 40 below it to 5 below it.
    e.fondo = [manos](Pintor& p) {
        eq::poste(p, {150, 40}, {150, kPiso - 2}, 6);
        eq::poste(p, {136, kPiso - 2}, {166, kPiso - 2}, 4);
        eq::poste(p, {150, manos.y() + 40}, {128, manos.y() + 5}, 4);
    };
    // delante is a separate painter hook from fondo. The near rail, 5 below the hands, and a
    // figure-coloured circle 1 above them go here.
    e.delante = [manos](Pintor& p) {
        eq::poste(p, {78, manos.y() + 5}, {150, manos.y() + 5}, 6);
        p.circulo(manos + QPointF(0, -1), 5, Tinta::Figura);
    };
    return conPiso(e, 40, 180);
}

// ---- Back ----------------------------------------------------------------------

Escena dominadas()
{
    Escena e;
    // The bar height is shared by the hand targets, 3 below it, and by barraFija, so changing it
    // keeps the hands on the bar.
    const double barra = 22;
    Pose fin = deFrente();
    fin.cadera = {100, 96};
    fin.pierna[0] = ang(176, 192, 100);
    fin.pierna[1] = ang(184, 168, 260);
    Pose inicio = fin;
    // The start hip is 14 lower than the end hip (110 vs 96). The hand targets stay at the same
    // points, so the arms stretch out.
    inicio.cadera = {100, 110};
    fin.brazo[0] = hasta({140, barra + 3}, kHorario);
    fin.brazo[1] = hasta({60, barra + 3}, kAntihorario);
    // The start arms use the opposite bend sides from the end arms, so each elbow switches side
    // between the two poses.
    inicio.brazo[0] = hasta({140, barra + 3}, kAntihorario);
    inicio.brazo[1] = hasta({60, barra + 3}, kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.fondo = [barra](Pintor& p) { eq::barraFija(p, barra, 24, 176); };
    e.escala = 0.9;
    e.desplazamiento = {0, 6};
    return conPiso(e);
}

// A bar seen from its end, held from a post on the right.
void barraDeCostado(Pintor& p, QPointF barra)
{
    // The post is fixed at x 164 and the horizontal arm runs from the bar to x 170. The bar's x
    // only sets where that arm starts; its y sets the post top.
    eq::poste(p, {164, barra.y()}, {164, kPiso - 2}, 5);
    eq::poste(p, {154, kPiso - 2}, {174, kPiso - 2}, 4);
    eq::poste(p, barra, {170, barra.y()}, 4);
    p.circulo(barra, 4.5, Tinta::Metal);
}

Escena dominadasSupinas()
{
    Escena e;
    // This bar point feeds both the hand targets and barraDeCostado through the fondo capture,
    // keeping the hands on it.
    const QPointF barra(108, 20);
    Pose fin;
    fin.cadera = {94, 76};
    fin.tronco = 6;
    fin.cabeza = 0;
    fin.brazo[0] = hasta(barra + QPointF(0, 1), kHorario);
    fin.brazo[1] = hasta(barra + QPointF(-3, 1), kHorario);
    fin.pierna[0] = ang(184, 256);
    fin.pierna[1] = ang(178, 250);
    Pose inicio = fin;
    // The start hip is 54 lower and 10 further right. Its arms switch to kAntihorario, bending the
    // other way from the end pose.
    inicio.cadera = {104, 130};
    inicio.tronco = 2;
    inicio.brazo[0] = hasta(barra + QPointF(0, 1), kAntihorario);
    inicio.brazo[1] = hasta(barra + QPointF(-3, 1), kAntihorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.fondo = [barra](Pintor& p) { barraDeCostado(p, barra); };
    e.escala = 0.86;
    e.desplazamiento = {0, 12};
    return conPiso(e, 40, 186);
}

// Pulldown machine from the front: the bar comes down from a high pulley.
Escena jalonAncho()
{
    Escena e;
    Pose fin = sentadoDeFrente(136);
    Pose inicio = fin;
    // The start hands reach up to y 26 at x 142 and 58, 84 apart. The end pulls them to y 70, 76
    // apart. Each arm's bend side is swapped between the two poses.
    inicio.brazo[0] = hasta({142, 26}, kAntihorario);
    inicio.brazo[1] = hasta({58, 26}, kHorario);
    fin.brazo[0] = hasta({138, 70}, kHorario);
    fin.brazo[1] = hasta({62, 70}, kAntihorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) {
        eq::poste(p, {100, 8}, {100, 20}, 4);
        eq::polea(p, {100, 10});
        eq::poste(p, {80, 136}, {120, 136}, 4);
        eq::poste(p, {100, 138}, {100, kPiso - 2}, 5);
        eq::poste(p, {78, kPiso - 2}, {122, kPiso - 2}, 4);
        eq::almohadilla(p, {80, 136}, {120, 136}, 10);
    };
    // The thigh pad at y 124, just above the seat at 136, is painted through delante rather than
    // fondo.
    e.delante = [](Pintor& p) { eq::almohadilla(p, {74, 124}, {126, 124}, 9); };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
        // A cable runs from the pulley at (100, 15) to the hands' midpoint. The bar reaches 10
        // past each hand, with its ends bent down 6. Hands at 138 and 62 give a half-width of 38 +
        // 10 = 48, so the bar spans 52 to 148.
        const QPointF centro = (s.mano[0] + s.mano[1]) / 2;
        eq::cable(p, {100, 15}, centro);
        const double mitad = std::abs(s.mano[0].x() - s.mano[1].x()) / 2 + 10;
        p.polilinea({centro + QPointF(-mitad, 6), centro + QPointF(-mitad + 8, 0), centro + QPointF(mitad - 8, 0),
                     centro + QPointF(mitad, 6)},
                    4, Tinta::Carga);
    }});
    return conPiso(e);
}

// A cable tower on the right with its pulley at y.
Escena conTorre(Escena e, double yPolea, double x = 172)
{
    // Same wrapping as conPiso: the tower is painted before the scene's own background.
    // pulloverPolea, facePull, extensionPolea and crunchPolea start their cables at x 165, 7 left
    // of the default tower x 172, at the height they pass as yPolea.
    auto fondo = e.fondo;
    e.fondo = [fondo, yPolea, x](Pintor& p) {
        eq::columnaPolea(p, x, yPolea, false);
        if (fondo) fondo(p);
    };
    return e;
}

Carga cableDesde(QPointF polea, bool manija = true)
{
    // Draws a cable from the pulley point to hand 0 and, unless manija is false, a 12-wide handle
    // there. crunchPolea passes false. The second value in the braces is true, as in the other
    // cable and machine-arm loads here.
    return {[polea, manija](Pintor& p, const Esqueleto& s) {
                eq::cable(p, polea, s.mano[0]);
                if (manija) eq::manija(p, s.mano[0], 12);
            },
            true};
}

Escena jalonCerrado()
{
    Escena e;
    Pose fin = sentado(88, 136, 124);
    fin.tronco = 352;
    Pose inicio = fin;
    // The shoulder is read from fin after its 352 trunk lean. The end hands are placed 14 ahead of
    // it and 14 below it.
    const QPointF hombro = hombroDe(fin);
    inicio.brazo[0] = hasta({132, 26}, kAntihorario);
    inicio.brazo[1] = hasta({128, 26}, kAntihorario);
    fin.brazo[0] = hasta(hombro + QPointF(14, 14), kHorario);
    fin.brazo[1] = hasta(hombro + QPointF(10, 14), kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) {
        eq::poste(p, {78, 142}, {78, kPiso - 2}, 5);
        eq::poste(p, {60, kPiso - 2}, {100, kPiso - 2}, 4);
        eq::almohadilla(p, {68, 136}, {100, 136}, 10);
        eq::poste(p, {165, 14}, {140, 14}, 4);
        eq::polea(p, {140, 14});
    };
    // A knee pad whose start and end points are equal, as the other round rollers here are drawn.
    e.delante = [](Pintor& p) { eq::almohadilla(p, {118, 124}, {118, 124}, 13); };
    e.cargas.push_back(cableDesde({140, 18}));
    // Wrapped twice, conTorre first and conPiso outside it. The floor is painted under the tower,
    // and both go under the bench and this scene's own pulley at (140, 14).
    return conPiso(conTorre(e, 14));
}

Escena remoSentado()
{
    Escena e;
    Pose fin;
    fin.cadera = {64, 146};
    fin.tronco = 356;
    fin.pierna[0] = hasta({136, 152}, kAntihorario, 10);
    fin.pierna[1] = hasta({132, 152}, kAntihorario, 10);
    // The shoulder is read after hip, trunk and legs are set and before the arms. The end hands
    // sit 12 and 8 ahead of it and 34 below it.
    const QPointF hombro = hombroDe(fin);
    fin.brazo[0] = hasta(hombro + QPointF(12, 34), kHorario);
    fin.brazo[1] = hasta(hombro + QPointF(8, 34), kHorario);
    Pose inicio = fin;
    // inicio leans the trunk to 18 and sets the arms by angle at 96 and 98. Hip and legs stay as
    // in fin.
    inicio.tronco = 18;
    inicio.brazo[0] = ang(96, 96);
    inicio.brazo[1] = ang(98, 98);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) {
        eq::almohadilla(p, {30, 158}, {150, 158}, 10);
        eq::poste(p, {40, 164}, {40, kPiso - 2}, 5);
        eq::poste(p, {140, 164}, {140, kPiso - 2}, 5);
        eq::poste(p, {146, 132}, {150, 158}, 6);
    };
    e.cargas.push_back(cableDesde({165, 146}));
    // The tower is at x 176 with its pulley at y 146. The cable itself starts at (165, 146).
    return conPiso(conTorre(e, 146, 176));
}

Escena remoConBarra()
{
    Escena e;
    Pose fin;
    fin.cadera = {84, 100};
    fin.tronco = 62;
    fin.pierna[0] = hasta({98, kTobilloPiso}, kAntihorario);
    fin.pierna[1] = hasta({92, kTobilloPiso}, kAntihorario);
    Pose inicio = fin;
    inicio.brazo[0] = ang(176, 176);
    inicio.brazo[1] = ang(180, 180);
    // The end hands are set relative to the hip, 24 and 20 ahead and 10 below, after inicio was
    // copied, so the start keeps its hanging arm angles.
    fin.brazo[0] = hasta(fin.cadera + QPointF(24, 10), kHorario);
    fin.brazo[1] = hasta(fin.cadera + QPointF(20, 10), kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.cargas.push_back(disco());
    return conPiso(e);
}

Escena remoUnaMano()
{
    Escena e;
    Pose fin;
    fin.cadera = {70, 86};
    fin.tronco = 88;
    fin.cabeza = 92;
    // Hand 1 aims at (120, 122) and leg 1 is set by angles 180 and 270, while leg 0 reaches the
    // floor. The bench drawn in fondo spans x 22 to 138.
    fin.brazo[1] = hasta({120, 122}, kHorario);
    fin.pierna[1] = ang(180, 270);
    fin.pierna[0] = hasta({90, kTobilloPiso}, kAntihorario);
    Pose inicio = fin;
    inicio.brazo[0] = ang(182, 180);
    // Only arm 0 differs between the poses: it hangs at 182/180 in the start and is pulled to 22
    // ahead and 8 below the hip in the end. kBrazoC is the accent used by the scenes where arm 0
    // does the work.
    fin.brazo[0] = hasta(fin.cadera + QPointF(22, 8), kAntihorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazoC;
    e.fondo = [](Pintor& p) { eq::banco(p, 22, 138); };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) { eq::mancuerna(p, s.mano[0], 90); }});
    return conPiso(e);
}

Escena remoEnT()
{
    Escena e;
    // The bar pivots on the floor at (22, kPiso − 4). The load recomputes the bar's angle from the
    // pivot to hand 0 for each pose, so it swings with the hand.
    const QPointF pivote(22, kPiso - 4);
    Pose fin;
    fin.cadera = {84, 100};
    fin.tronco = 58;
    fin.pierna[0] = hasta({98, kTobilloPiso}, kAntihorario);
    fin.pierna[1] = hasta({90, kTobilloPiso}, kAntihorario);
    Pose inicio = fin;
    inicio.brazo[0] = ang(178, 178);
    inicio.brazo[1] = ang(182, 182);
    fin.brazo[0] = hasta(fin.cadera + QPointF(30, 4), kHorario);
    fin.brazo[1] = hasta(fin.cadera + QPointF(26, 4), kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.cargas.push_back({[pivote](Pintor& p, const Esqueleto& s) {
                            const QPointF mano = s.mano[0];
                            const double a = angulo(mano - pivote);
                            // The bar is drawn from the pivot to 16 past the hand. The plates sit
                            // 10 and 20 past the hand along it, with widths 34 and 26.
                            p.linea(pivote, mano + dir(a) * 16, 4, Tinta::Carga);
                            eq::placaDeCanto(p, mano + dir(a) * 10, a + 90 - 90, 34);
                            eq::placaDeCanto(p, mano + dir(a) * 20, a, 26);
                        },
                        true});
    // Only the pivot's hinge is background; the bar itself is in the load so it follows hand 0.
    e.fondo = [pivote](Pintor& p) { p.circulo(pivote, 4, Tinta::Metal); };
    return conPiso(e);
}

Escena pulloverPolea()
{
    Escena e;
    // Standing at x 86 with the trunk tilted to 14. The ankle targets are reset to 96 and 86
    // instead of dePie's 90 and 82.
    Pose fin = dePie(86);
    fin.tronco = 14;
    fin.pierna[0] = hasta({96, kTobilloPiso}, kAntihorario);
    fin.pierna[1] = hasta({86, kTobilloPiso}, kAntihorario);
    Pose inicio = fin;
    // The arms start raised at 58/60 and sweep down to 164–168 in the end pose. The cable runs
    // from (165, 22) to hand 0.
    inicio.brazo[0] = ang(58, 58);
    inicio.brazo[1] = ang(60, 60);
    fin.brazo[0] = ang(166, 164);
    fin.brazo[1] = ang(168, 166);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.cargas.push_back(cableDesde({165, 22}));
    return conPiso(conTorre(e, 22));
}

Escena pesoMuerto()
{
    Escena e;
    // The bent pose is built first and named inicio, but the standing pose arriba is what goes
    // into e.inicio and the bent one into e.fin. The scene therefore runs from standing to bent.
    Pose inicio;
    inicio.cadera = {76, 118};
    inicio.tronco = 56;
    inicio.cabeza = 70;
    inicio.pierna[0] = hasta({100, kTobilloPiso}, kAntihorario);
    inicio.pierna[1] = hasta({94, kTobilloPiso}, kAntihorario);
    inicio.brazo[0] = ang(178, 178);
    inicio.brazo[1] = ang(182, 182);
    Pose arriba = dePie(98);
    arriba.brazo[0] = ang(176, 178);
    arriba.brazo[1] = ang(180, 180);
    e.inicio = arriba;
    e.fin = inicio;
    // Accent flags combine with bitwise or, here torso and legs together.
    e.acento = kTorso | kPiernas;
    e.cargas.push_back(disco(17));
    return conPiso(e);
}

Escena hiperextensiones()
{
    Escena e;
    const double pierna = 46;  // the legs' direction, from the feet up to the hips
    const QPointF pie(40, 164);
    Pose fin;
    fin.tronco = pierna;
    // The hip is the full leg length from the foot along pierna, and the end trunk continues the
    // same angle. Foot, hip and trunk form one straight diagonal.
    fin.cadera = pie + dir(pierna) * (kMuslo + kPierna);
    fin.pierna[0] = hasta(pie, kHorario, pierna + 100);
    fin.pierna[1] = hasta(pie + QPointF(-2, 2), kHorario, pierna + 100);
    // The hands aim 18 below the shoulder. hombroDe resolves fin after cadera and tronco are
    // final.
    fin.brazo[0] = hasta(hombroDe(fin) + QPointF(-2, 18), kHorario);
    fin.brazo[1] = hasta(hombroDe(fin) + QPointF(-6, 18), kHorario);
    Pose inicio = fin;
    // The start drops the trunk from 46 to 168 and sets the arms by angle. Hip and legs are shared
    // with the end.
    inicio.tronco = 168;
    inicio.brazo[0] = ang(150, 30);
    inicio.brazo[1] = ang(146, 26);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kTorso;
    e.fondo = [pie, pierna, fin](Pintor& p) {
        // The whole frame derives from pierna and the end hip. abajo is 11 units perpendicular to
        // the legs, along pierna + 90. The beam ends lie 2.2 and 1.2 of that out from the foot and
        // the hip support, so changing pierna moves the frame with the figure.
        const QPointF abajo = dir(pierna + 90) * 11;  // below the legs
        const QPointF apoyo = fin.cadera + abajo - dir(pierna) * 6;
        const QPointF viga0 = pie + abajo * 2.2;
        const QPointF viga1 = apoyo + abajo * 1.2;
        eq::poste(p, viga0, viga1, 5);
        eq::poste(p, viga0, {viga0.x(), kPiso - 2}, 5);
        eq::poste(p, viga1, {viga1.x(), kPiso - 2}, 5);
        eq::poste(p, {viga0.x() - 10, kPiso - 2}, {viga1.x() + 12, kPiso - 2}, 4);
        eq::almohadilla(p, apoyo, apoyo - dir(pierna) * 24, 10);
        // The ankle roller is 8 along pierna − 90 from the foot, on the side opposite abajo.
        eq::almohadilla(p, pie + dir(pierna - 90) * 8, pie + dir(pierna - 90) * 8, 11);
        eq::almohadilla(p, pie + abajo * 1.3 + dir(pierna) * -4, pie + abajo * 1.3 + dir(pierna) * 10, 6);
    };
    return conPiso(e);
}

Escena superman()
{
    Escena e;
    Pose inicio;
    // Prone: the hip is 7 above the floor, trunk 90 points the head right, and both arms reach
    // forward at 90/92. The legs point back at 270 with a third value of 180.
    inicio.cadera = {86, kPiso - 7};
    inicio.tronco = 90;
    inicio.cabeza = 90;
    inicio.brazo[0] = ang(90, 90);
    inicio.brazo[1] = ang(92, 92);
    inicio.pierna[0] = ang(270, 270, 180);
    inicio.pierna[1] = ang(268, 268, 180);
    Pose fin = inicio;
    // The end lifts trunk, head, arms and legs a few degrees off horizontal (78, 76, 70, 282).
    fin.tronco = 78;
    fin.cabeza = 76;
    fin.brazo[0] = ang(70, 68);
    fin.brazo[1] = ang(73, 71);
    fin.pierna[0] = ang(282, 284, 190);
    fin.pierna[1] = ang(280, 282, 190);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kTorso;
    e.desplazamiento = {0, -40};
    return conPiso(e);
}

// ---- Legs ----------------------------------------------------------------------

// The bottom of a squat: hips back and down, knees forward.
Pose sentadillaAbajo(double x = 80, double inclinacion = 42)
{
    // The hip sits at y 133 whatever x is. The ankles are 26 and 20 ahead of it, both bent with
    // kAntihorario. Callers set the arms.
    Pose p;
    p.cadera = {x, 133};
    p.tronco = inclinacion;
    p.pierna[0] = hasta({x + 26, kTobilloPiso}, kAntihorario);
    p.pierna[1] = hasta({x + 20, kTobilloPiso}, kAntihorario);
    return p;
}

// Hands holding a bar on the upper back.
void barraEnEspalda(Pose& p)
{
    // Resolves p as it stands, so the trunk and hip must already be final. The bar lies 8 along
    // tronco − 90 and 4 along tronco + 180 from the neck. Hand 0 aims 2 along tronco + 90 from
    // that point and hand 1 at it, both kHorario, so both arms of p are overwritten.
    const Esqueleto s = resolver(p);
    const QPointF barra = s.cuello + dir(p.tronco - 90) * 8 + dir(p.tronco + 180) * 4;
    p.brazo[0] = hasta(barra + dir(p.tronco + 90) * 2, kHorario);
    p.brazo[1] = hasta(barra + dir(p.tronco + 90) * 0, kHorario);
}

Escena sentadilla(bool smith)
{
    Escena e;
    Pose fin = sentadillaAbajo(80, 38);
    barraEnEspalda(fin);
    // The bar x is read from the bottom pose's hand 0 after barraEnEspalda. The standing pose is
    // placed with its hip 2 left of that x, and the Smith rail is drawn at the same x.
    const double xBarra = resolver(fin).mano[0].x();
    Pose inicio = dePie(xBarra - 2);
    barraEnEspalda(inicio);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    e.cargas.push_back(disco());
    if (smith) {
        // Only the Smith version gets a frame; the barbell version has the floor alone.
        e.fondo = [xBarra](Pintor& p) {
            eq::poste(p, {xBarra, 10}, {xBarra, kPiso - 2}, 5);
            eq::poste(p, {40, 10}, {40, kPiso - 2}, 5);
            eq::poste(p, {40, 10}, {xBarra + 30, 10}, 5);
            eq::poste(p, {30, kPiso - 2}, {xBarra + 30, kPiso - 2}, 4);
        };
    }
    return conPiso(e);
}

Escena sentadillaGoblet()
{
    Escena e;
    Pose fin = sentadillaAbajo(82, 22);
    // The dumbbell is held at a chest point 16 from the neck along angle 112. Each pose computes
    // it from its own resolved neck before aiming the arms.
    const QPointF pecho = resolver(fin).cuello + dir(112) * 16;
    fin.brazo[0] = hasta(pecho, kHorario);
    fin.brazo[1] = hasta(pecho + QPointF(-3, 0), kHorario);
    Pose inicio = dePie(92);
    const QPointF pechoArriba = resolver(inicio).cuello + dir(112) * 16;
    inicio.brazo[0] = hasta(pechoArriba, kHorario);
    inicio.brazo[1] = hasta(pechoArriba + QPointF(-3, 0), kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    // One dumbbell with handle angle 0, drawn 2 above hand 0.
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) { eq::mancuerna(p, s.mano[0] + QPointF(0, -2), 0); }});
    return conPiso(e);
}

Escena sentadillaLibre()
{
    Escena e;
    Pose fin = sentadillaAbajo(80, 34);
    fin.brazo[0] = ang(92, 92);
    fin.brazo[1] = ang(96, 96);
    Pose inicio = dePie(92);
    inicio.brazo[0] = ang(90, 90);
    inicio.brazo[1] = ang(94, 94);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    return conPiso(e);
}

Escena sentadillaHack()
{
    Escena e;
    const double riel = 338;  // the sled's direction, leaning back
    const QPointF pies(128, 160);
    // Captures by reference; the lambda only runs inside this function, while riel and pies are
    // alive.
    auto pose = [&](double bajada) {
        Pose p;
        p.tronco = riel;
        // bajada slides the hip from (86, 92) along riel + 180, the opposite of the rail
        // direction. pose(40) moves it 40 units that way, while the ankle targets stay at pies and
        // the trunk keeps the rail's angle.
        p.cadera = QPointF(86, 92) + dir(riel + 180) * bajada;
        p.pierna[0] = hasta(pies, kAntihorario, 68);
        p.pierna[1] = hasta(pies + QPointF(-4, 1), kAntihorario, 68);
        const QPointF hombro = hombroDe(p);
        p.brazo[0] = hasta(hombro + QPointF(10, 12), kAntihorario);
        p.brazo[1] = hasta(hombro + QPointF(6, 12), kAntihorario);
        return p;
    };
    e.inicio = pose(0);
    e.fin = pose(40);
    e.acento = kPiernas;
    e.fondo = [riel, pies](Pintor& p) {
        const QPointF base(88, kPiso - 4);
        eq::poste(p, base, base + dir(riel) * 168, 6);
        eq::poste(p, {40, kPiso - 2}, {160, kPiso - 2}, 4);
        eq::poste(p, base + dir(riel) * 150, {150, 34}, 5);
        eq::poste(p, {150, 34}, {150, kPiso - 2}, 5);
        eq::almohadilla(p, pies + QPointF(-14, 10), pies + QPointF(24, -2), 8);
    };
    e.cargas.push_back({[riel](Pintor& p, const Esqueleto& s) {
                            // The back pad and the round shoulder pad are drawn from the resolved
                            // hip and neck, so they ride with the body in each pose. atras offsets
                            // the back pad 9 along riel − 90.
                            const QPointF atras = dir(riel - 90) * 9;
                            eq::almohadilla(p, s.cadera + atras, s.cuello + atras, 10);
                            eq::almohadilla(p, s.cuello + dir(riel + 90) * 4, s.cuello + dir(riel + 90) * 4, 12);
                        },
                        true});
    e.escala = 0.94;
    return conPiso(e);
}

Escena prensa()
{
    Escena e;
    // riel is the direction from hip to feet. The end ankles sit 78 along it and the start ankles
    // 42, so the legs extend by 36 along one line. Both use riel − 10 = 38 as the third value.
    const double riel = 48;
    Pose base;
    base.cadera = {70, 148};
    base.tronco = 294;
    base.cabeza = 300;
    base.brazo[0] = ang(150, 110);
    base.brazo[1] = ang(146, 106);
    Pose fin = base;
    fin.pierna[0] = hasta(base.cadera + dir(riel) * 78, kAntihorario, riel - 10);
    fin.pierna[1] = hasta(base.cadera + dir(riel) * 78 + QPointF(-3, 2), kAntihorario, riel - 10);
    Pose inicio = base;
    inicio.pierna[0] = hasta(base.cadera + dir(riel) * 42, kAntihorario, riel - 10);
    inicio.pierna[1] = hasta(base.cadera + dir(riel) * 42 + QPointF(-3, 2), kAntihorario, riel - 10);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    e.fondo = [riel, base](Pintor& p) {
        eq::almohadilla(p, base.cadera + QPointF(-6, 9), base.cadera + QPointF(18, 9), 10);
        eq::almohadilla(p, base.cadera + QPointF(-10, 4), base.cadera + QPointF(-10, 4) + dir(294) * 62, 11);
        eq::poste(p, base.cadera + QPointF(2, 16), {base.cadera.x() + 2, kPiso - 2}, 5);
        eq::poste(p, {112, kPiso - 2}, QPointF(112, kPiso - 2) + dir(riel) * 120, 6);
        eq::poste(p, {20, kPiso - 2}, {190, kPiso - 2}, 4);
    };
    e.cargas.push_back({[riel](Pintor& p, const Esqueleto& s) {
        // The foot plate is centred 9 past ankle 0 along riel. It spans 22 towards riel − 90 and
        // 16 towards riel + 90, so it moves with the feet.
        const QPointF planta = s.tobillo[0] + dir(riel) * 9;
        eq::almohadilla(p, planta + dir(riel - 90) * 22, planta + dir(riel + 90) * 16, 7);
    }});
    return conPiso(e);
}

Escena sillonCuadriceps()
{
    Escena e;
    Pose inicio = sentado(80, 128, 112);
    // The start shins point down at 180/178. The end straightens them forward to 92/90, with the
    // third value going from 90 to 0.
    inicio.pierna[0] = ang(90, 180, 90);
    inicio.pierna[1] = ang(88, 178, 90);
    inicio.brazo[0] = hasta({86, 130}, kHorario);
    inicio.brazo[1] = hasta({82, 130}, kHorario);
    Pose fin = inicio;
    fin.pierna[0] = ang(90, 92, 0);
    fin.pierna[1] = ang(88, 90, 0);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    e.fondo = [](Pintor& p) {
        eq::almohadilla(p, {66, 128}, {112, 128}, 10);
        eq::almohadilla(p, {64, 120}, {58, 58}, 11);
        eq::poste(p, {84, 134}, {84, kPiso - 2}, 5);
        eq::poste(p, {60, kPiso - 2}, {124, kPiso - 2}, 4);
        eq::poste(p, {124, 128}, {124, kPiso - 2}, 5);
        p.circulo({124, 124}, 4, Tinta::Metal);
    };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
        // The roller sits 2 off ankle 0 towards shin angle − 90 and is linked to the pivot at
        // (124, 124). fondo draws that pivot from its own separate literal, so moving one needs
        // the other.
        const QPointF rodillo = s.tobillo[0] + dir(angulo(s.tobillo[0] - s.rodilla[0]) + 90) * -2;
        eq::poste(p, {124, 124}, rodillo, 4);
        eq::almohadilla(p, rodillo, rodillo, 12);
    }});
    return conPiso(e);
}

Escena camillaIsquios()
{
    Escena e;
    // Face down on the bench: trunk 92, legs straight back at 270. The end bends the shins up to
    // 20/16.
    Pose inicio;
    inicio.cadera = {96, 114};
    inicio.tronco = 92;
    inicio.cabeza = 96;
    inicio.brazo[0] = ang(178, 110);
    inicio.brazo[1] = ang(176, 106);
    inicio.pierna[0] = ang(270, 270, 180);
    inicio.pierna[1] = ang(268, 268, 180);
    Pose fin = inicio;
    fin.pierna[0] = ang(270, 20, 290);
    fin.pierna[1] = ang(268, 16, 286);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    e.fondo = [](Pintor& p) {
        eq::almohadilla(p, {30, 126}, {160, 126}, 10);
        eq::poste(p, {60, 132}, {60, kPiso - 2}, 5);
        eq::poste(p, {146, 132}, {146, kPiso - 2}, 5);
        eq::poste(p, {40, kPiso - 2}, {170, kPiso - 2}, 4);
        p.circulo({56, 120}, 4, Tinta::Metal);
    };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
        // The roller sits 9 off ankle 0 towards shin angle − 90 and is linked to the pivot at (56,
        // 120), which fondo also draws as a circle.
        const QPointF rodillo = s.tobillo[0] + dir(angulo(s.tobillo[0] - s.rodilla[0]) - 90) * 9;
        eq::poste(p, {56, 120}, rodillo, 4);
        eq::almohadilla(p, rodillo, rodillo, 12);
    }});
    return conPiso(e);
}

Escena isquiosSentado()
{
    Escena e;
    Pose inicio = sentado(76, 128, 112);
    inicio.tronco = 350;
    inicio.pierna[0] = ang(90, 94, 4);
    inicio.pierna[1] = ang(88, 92, 2);
    inicio.brazo[0] = hasta({96, 118}, kHorario);
    inicio.brazo[1] = hasta({92, 118}, kHorario);
    Pose fin = inicio;
    // The shins swing from 94/92 in the start to 196/194 in the end.
    fin.pierna[0] = ang(90, 196, 110);
    fin.pierna[1] = ang(88, 194, 108);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    e.fondo = [](Pintor& p) {
        eq::almohadilla(p, {60, 128}, {108, 128}, 10);
        eq::almohadilla(p, {58, 120}, {46, 60}, 11);
        eq::poste(p, {80, 134}, {80, kPiso - 2}, 5);
        eq::poste(p, {50, kPiso - 2}, {130, kPiso - 2}, 4);
        eq::poste(p, {120, 100}, {120, kPiso - 2}, 5);
    };
    // The thigh pad is a single roller at (104, 108), painted through delante.
    e.delante = [](Pintor& p) { eq::almohadilla(p, {104, 108}, {104, 108}, 12); };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
        // The roller sits 8 off ankle 0 towards shin angle + 90 and is linked to (120, 110), on
        // the post that fondo draws at x 120.
        const QPointF rodillo = s.tobillo[0] + dir(angulo(s.tobillo[0] - s.rodilla[0]) + 90) * 8;
        eq::poste(p, {120, 110}, rodillo, 4);
        eq::almohadilla(p, rodillo, rodillo, 12);
    }});
    return conPiso(e);
}

Escena estocadas()
{
    Escena e;
    Pose fin;
    fin.cadera = {90, 130};
    fin.pierna[0] = hasta({128, kTobilloPiso}, kAntihorario);
    // The rear ankle targets x 50, 2 above the floor ankle height, with third value 140. The front
    // ankle stays on the floor at 128.
    fin.pierna[1] = hasta({50, kTobilloPiso - 2}, kAntihorario, 140);
    fin.brazo[0] = ang(180, 180);
    fin.brazo[1] = ang(178, 178);
    Pose inicio = dePie(92);
    // The start copies the end's arm array, so both poses hold the dumbbells with the same arm
    // angles.
    inicio.brazo = fin.brazo;
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    e.cargas.push_back(mancuernas(90));
    return conPiso(e);
}

Escena subidasAlBanco()
{
    Escena e;
    const double tapa = 136;
    Pose inicio;
    inicio.cadera = {88, 110};
    inicio.tronco = 10;
    inicio.pierna[0] = hasta({118, tapa - 6}, kAntihorario);
    inicio.pierna[1] = hasta({78, kTobilloPiso}, kAntihorario);
    inicio.brazo[0] = ang(182, 180);
    inicio.brazo[1] = ang(178, 178);
    Pose fin;
    // The end hip is set so the front ankle, at tapa − 6 = 130, lies kMuslo + kPierna − 1 below
    // it. That is one unit short of the full leg length.
    fin.cadera = {120, tapa - 6 - kMuslo - kPierna + 1};
    fin.pierna[0] = hasta({124, tapa - 6}, kAntihorario);
    // The trailing leg is set by angles rather than a target, so it hangs free of the box.
    fin.pierna[1] = ang(150, 190);
    fin.brazo = inicio.brazo;
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    // The box spans x 100 to 166, from tapa down to one unit above the floor.
    e.fondo = [tapa](Pintor& p) { eq::cajon(p, QRectF(100, tapa, 66, kPiso - tapa - 1)); };
    e.cargas.push_back(mancuernas(90));
    e.escala = 0.86;
    e.desplazamiento = {0, 12};
    return conPiso(e);
}

Escena pesoMuertoRumano()
{
    Escena e;
    Pose fin;
    fin.cadera = {70, 100};
    fin.tronco = 76;
    fin.cabeza = 84;
    fin.pierna[0] = hasta({98, kTobilloPiso}, kAntihorario);
    fin.pierna[1] = hasta({92, kTobilloPiso}, kAntihorario);
    fin.brazo[0] = ang(178, 178);
    fin.brazo[1] = ang(182, 182);
    Pose inicio = dePie(96);
    inicio.brazo = fin.brazo;
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    e.cargas.push_back(disco());
    return conPiso(e);
}

Escena pesoMuertoSumo()
{
    Escena e;
    Pose inicio = deFrente(100, 40);
    inicio.cadera = {100, 126};
    // Wide stance: the ankles are at 140 and 60 and the hip is lowered to 126. The hands reach to
    // y 166 at 113 and 87, 26 apart.
    inicio.pierna[0] = hasta({140, kTobilloPiso}, kAntihorario);
    inicio.pierna[1] = hasta({60, kTobilloPiso}, kHorario);
    inicio.tronco = 0;
    inicio.brazo[0] = hasta({113, 166}, kAntihorario);
    inicio.brazo[1] = hasta({87, 166}, kHorario);
    Pose fin = deFrente(100, 30);
    fin.cadera = {100, 100};
    fin.brazo[0] = ang(174, 178);
    fin.brazo[1] = ang(186, 182);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    // The bar is centred between the hands. With hands 26 apart, 13 + 16 = 29 falls below the
    // minimum, so the half-length is 44.
    e.cargas.push_back(barraDeFrente());
    return conPiso(e, 6, 194);
}

Escena gemelosDePie()
{
    Escena e;
    const double escalon = 166;
    const QPointF apoyo(108, escalon - 4);  // the ball of the foot on the step's edge
    auto pose = [apoyo](double pie) {
        Pose p;
        // The ankle is placed kPie back from the fixed ball of the foot along the foot angle, so
        // changing that angle rotates the foot about apoyo. The hip stands the full leg length
        // above the ankle, 1 to the left.
        const QPointF tobillo = apoyo - dir(pie) * kPie;
        p.cadera = {tobillo.x() - 1, tobillo.y() - kMuslo - kPierna};
        p.pierna[0] = hasta(tobillo, kAntihorario, pie);
        p.pierna[1] = hasta(tobillo + QPointF(-3, 0), kAntihorario, pie);
        const QPointF hombro = hombroDe(p);
        p.brazo[0] = hasta(hombro + QPointF(12, -4), kHorario);
        p.brazo[1] = hasta(hombro + QPointF(8, -4), kHorario);
        return p;
    };
    // Foot angle 66 for the start and 128 for the end. The ankle's position moves with it while
    // apoyo stays put.
    e.inicio = pose(66);
    e.fin = pose(128);
    e.acento = kPantorrillas;
    e.fondo = [escalon](Pintor& p) {
        eq::poste(p, {60, 10}, {60, kPiso - 2}, 7);
        eq::poste(p, {46, kPiso - 2}, {152, kPiso - 2}, 4);
        eq::cajon(p, QRectF(104, escalon, 46, kPiso - escalon - 1));
    };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
                            // The shoulder pad sits 8 above shoulder 0 and is linked to the post
                            // at x 60 at that height, following the shoulder in each pose.
                            const QPointF h = s.hombro[0] + QPointF(0, -8);
                            eq::poste(p, {60, h.y()}, h, 5);
                            eq::almohadilla(p, h + QPointF(-7, 0), h + QPointF(7, 0), 9);
                        },
                        true});
    // One arrow from (166, 130) up to (166, 100), with curvature 0. girosRusos and saltoCajon pass
    // nonzero values.
    e.flechas = {{{166, 130}, {166, 100}}};
    e.flechaCurva = 0;
    e.escala = 0.86;
    e.desplazamiento = {0, 12};
    return conPiso(e, 30, 170);
}

Escena gemelosSentado()
{
    Escena e;
    auto pose = [](double talon) {
        Pose p = sentado(70, 128, 108);
        // talon raises both ankle targets and, by the same amount, the hand targets. The third
        // value is 130 when talon > 0 and 80 otherwise, so pose(−2) gets 80 and pose(8) gets 130.
        p.pierna[0] = hasta({110, 160 - talon}, kAntihorario, talon > 0 ? 130 : 80);
        p.pierna[1] = hasta({106, 160 - talon}, kAntihorario, talon > 0 ? 130 : 80);
        p.brazo[0] = hasta({108, 108 - talon}, kHorario);
        p.brazo[1] = hasta({104, 108 - talon}, kHorario);
        return p;
    };
    e.inicio = pose(-2);
    e.fin = pose(8);
    e.acento = kPantorrillas;
    e.fondo = [](Pintor& p) {
        eq::almohadilla(p, {54, 128}, {92, 128}, 10);
        eq::poste(p, {72, 134}, {72, kPiso - 2}, 5);
        eq::cajon(p, QRectF(108, 164, 30, kPiso - 165));
        eq::poste(p, {140, 90}, {140, kPiso - 2}, 5);
        eq::poste(p, {40, kPiso - 2}, {160, kPiso - 2}, 4);
    };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
        // The lever pad is centred 8 above and 2 ahead of knee 0 and is linked to the post at x
        // 140 at that height.
        const QPointF rodilla = s.rodilla[0] + QPointF(2, -8);
        eq::poste(p, rodilla, {140, rodilla.y()}, 4);
        eq::almohadilla(p, rodilla + QPointF(-10, 0), rodilla + QPointF(8, 0), 9);
    }});
    e.flechas = {{{160, 150}, {160, 124}}};
    e.flechaCurva = 0;
    return conPiso(e);
}

// Adductor and abductor machines from the front: knees together or apart.
Escena aductores(bool abrir)
{
    Escena e;
    // abierto pushes both ankle targets outward symmetrically. pose(34) puts them at 146 and 54,
    // pose(0) at 112 and 88.
    auto pose = [](double abierto) {
        Pose p = sentadoDeFrente(128);
        p.brazo[0] = hasta({124, 120}, kAntihorario);
        p.brazo[1] = hasta({76, 120}, kHorario);
        p.escalaMuslo = {0.55, 0.55};
        p.pierna[0] = hasta({100 + 12 + abierto, kTobilloPiso - 14}, kAntihorario, 120);
        p.pierna[1] = hasta({100 - 12 - abierto, kTobilloPiso - 14}, kHorario, 240);
        return p;
    };
    Pose junto = pose(0);
    Pose abierto = pose(34);
    // abrir sets the direction. True (abductor) runs from together to apart; false (adductor) runs
    // the reverse.
    e.inicio = abrir ? junto : abierto;
    e.fin = abrir ? abierto : junto;
    e.acento = kPiernas;
    e.fondo = [](Pintor& p) {
        eq::almohadilla(p, {100, 44}, {100, 112}, 26);
        eq::almohadilla(p, {78, 128}, {122, 128}, 10);
        eq::poste(p, {100, 134}, {100, kPiso - 2}, 6);
        eq::poste(p, {60, kPiso - 2}, {140, kPiso - 2}, 4);
    };
    e.cargas.push_back({[abrir](Pintor& p, const Esqueleto& s) {
        for (int i = 0; i < 2; ++i) {
            // lado is +1 for knee 0 and −1 for knee 1, flipped when abrir is false. Opening places
            // each pad 8 on the knee's outer side and closing on its inner side, the side the knee
            // pushes against.
            const double lado = (i == 0 ? 1 : -1) * (abrir ? 1 : -1);
            const QPointF c = s.rodilla[i] + QPointF(lado * 8, 4);
            eq::almohadilla(p, c + QPointF(0, -8), c + QPointF(0, 10), 7);
        }
    }});
    return conPiso(e);
}

// ---- Glutes ----------------------------------------------------------------------

Escena hipThrust(bool conBarra)
{
    Escena e;
    const QPointF hombros(50, 136);
    auto pose = [hombros](double yCadera) {
        Pose p;
        p.cadera = {96, yCadera};
        // The trunk is stretched to reach shoulders fixed on the bench. Its angle is the
        // hip-to-shoulder direction and its length that distance plus 3. pose(164) gives v = (−46,
        // −28), a length of about 53.9 + 3 = 56.9.
        const QPointF v = hombros - p.cadera;
        p.tronco = angulo(v);
        p.largoTronco = std::hypot(v.x(), v.y()) + 3;
        p.cabeza = p.tronco;
        p.pierna[0] = hasta({136, kTobilloPiso}, kAntihorario);
        p.pierna[1] = hasta({131, kTobilloPiso}, kAntihorario);
        p.brazo[0] = hasta(p.cadera + QPointF(-2, -4), kHorario);
        p.brazo[1] = hasta(p.cadera + QPointF(-6, -4), kHorario);
        return p;
    };
    e.inicio = pose(164);
    e.fin = pose(132);
    e.acento = kPiernas;
    e.fondo = [](Pintor& p) { eq::banco(p, 10, 58, 146); };
    // Only the barbell version adds a plate, 14 above the resolved hip.
    if (conBarra) e.cargas.push_back({[](Pintor& p, const Esqueleto& s) { eq::disco(p, s.cadera + QPointF(0, -14)); }});
    return conPiso(e);
}

Escena puenteGluteos(bool conBarra)
{
    Escena e;
    // The shoulders are fixed on the floor. pose(kPiso − 9) puts the hip at the shoulders' height,
    // so the start lies flat and the end lifts the hip to 146.
    const QPointF hombros(44, kPiso - 9);
    auto pose = [hombros](double yCadera) {
        Pose p;
        p.cadera = {94, yCadera};
        const QPointF v = hombros - p.cadera;
        p.tronco = angulo(v);
        p.largoTronco = std::hypot(v.x(), v.y()) + 3;
        p.cabeza = 270;
        p.pierna[0] = hasta({134, kTobilloPiso}, kAntihorario);
        p.pierna[1] = hasta({129, kTobilloPiso}, kAntihorario);
        p.brazo[0] = ang(98, 90);
        p.brazo[1] = ang(96, 90);
        return p;
    };
    e.inicio = pose(kPiso - 9);
    e.fin = pose(146);
    if (conBarra) {
        // inicio is an optional here, reached through ->, unlike fin. These writes must come after
        // it is assigned above. The hands go 14 above the hip to hold the bar in both poses.
        e.inicio->brazo[0] = hasta(e.inicio->cadera + QPointF(-2, -14), kHorario);
        e.fin.brazo[0] = hasta(e.fin.cadera + QPointF(-2, -14), kHorario);
        e.inicio->brazo[1] = hasta(e.inicio->cadera + QPointF(-6, -14), kHorario);
        e.fin.brazo[1] = hasta(e.fin.cadera + QPointF(-6, -14), kHorario);
        e.cargas.push_back({[](Pintor& p, const Esqueleto& s) { eq::disco(p, s.cadera + QPointF(0, -14)); }});
    }
    e.acento = kPiernas;
    e.desplazamiento = {0, -34};
    return conPiso(e);
}

Escena patadaGluteo()
{
    Escena e;
    Pose inicio;
    // The hip sits kMuslo above the hands' height, so with the thighs hanging straight down at 180
    // the knees come level with the hands at kPiso − 4.
    inicio.cadera = {96, kPiso - 4 - kMuslo};
    inicio.tronco = 74;
    inicio.cabeza = 86;
    const QPointF hombro = hombroDe(inicio);
    inicio.brazo[0] = hasta({hombro.x() + 2, kPiso - 4}, kHorario);
    inicio.brazo[1] = hasta({hombro.x() - 2, kPiso - 4}, kHorario);
    inicio.pierna[0] = ang(180, 270, 180);
    inicio.pierna[1] = ang(178, 270, 180);
    Pose fin = inicio;
    // Only leg 0 changes, kicking back; kPiernaEnteraC is the accent used for it.
    fin.pierna[0] = ang(290, 276, 196);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernaEnteraC;
    e.desplazamiento = {0, -28};
    return conPiso(e);
}

Escena buenosDias()
{
    Escena e;
    Pose fin;
    fin.cadera = {70, 100};
    fin.tronco = 84;
    fin.cabeza = 92;
    fin.pierna[0] = hasta({96, kTobilloPiso}, kAntihorario);
    fin.pierna[1] = hasta({90, kTobilloPiso}, kAntihorario);
    // barraEnEspalda runs after the trunk and legs are set, because it resolves the pose to find
    // the neck.
    barraEnEspalda(fin);
    Pose inicio = dePie(94);
    barraEnEspalda(inicio);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    e.cargas.push_back(disco());
    return conPiso(e);
}

// ---- Shoulders -----------------------------------------------------------------

Escena pressMilitar()
{
    Escena e;
    Pose fin = dePie(94);
    fin.brazo[0] = ang(4, 2);
    fin.brazo[1] = ang(0, -2);
    Pose inicio = fin;
    // The start hands sit 14 and 10 ahead of the end pose's shoulder and 6 above it.
    const QPointF hombro = hombroDe(fin);
    inicio.brazo[0] = hasta(hombro + QPointF(14, -6), kHorario);
    inicio.brazo[1] = hasta(hombro + QPointF(10, -6), kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.cargas.push_back(disco());
    e.escala = 0.84;
    e.desplazamiento = {0, 14};
    return conPiso(e);
}

Escena pressHombrosMancuernas()
{
    Escena e;
    Pose fin = sentadoDeFrente(140);
    Pose inicio = fin;
    // The start upper arms are out at 92/268 with the forearms near vertical. The end brings them
    // up to 14/346.
    inicio.brazo[0] = ang(92, 2);
    inicio.brazo[1] = ang(268, 358);
    fin.brazo[0] = ang(14, 6);
    fin.brazo[1] = ang(346, 354);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) {
        eq::almohadilla(p, {100, 62}, {100, 126}, 24);
        eq::almohadilla(p, {80, 140}, {120, 140}, 10);
        eq::poste(p, {100, 146}, {100, kPiso - 2}, 5);
        eq::poste(p, {78, kPiso - 2}, {122, kPiso - 2}, 4);
    };
    e.cargas.push_back(mancuernas(90));
    e.escala = 0.92;
    e.desplazamiento = {0, 6};
    return conPiso(e);
}

Escena pressHombrosMaquina()
{
    Escena e;
    Pose fin = sentado(86, 136, 124);
    fin.brazo[0] = ang(8, 6);
    fin.brazo[1] = ang(4, 2);
    Pose inicio = fin;
    const QPointF hombro = hombroDe(fin);
    inicio.brazo[0] = hasta(hombro + QPointF(12, -6), kHorario);
    inicio.brazo[1] = hasta(hombro + QPointF(8, -6), kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) {
        eq::almohadilla(p, {70, 136}, {100, 136}, 10);
        eq::almohadilla(p, {70, 128}, {66, 66}, 11);
        eq::poste(p, {80, 142}, {80, kPiso - 2}, 5);
        eq::poste(p, {40, 30}, {40, kPiso - 2}, 5);
        eq::poste(p, {30, kPiso - 2}, {110, kPiso - 2}, 4);
        // The machine arm's pivot at (40, 36) is drawn in fondo and reused by the load, which
        // links it to hand 0.
        p.circulo({40, 36}, 4, Tinta::Metal);
    };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
                            eq::poste(p, {40, 36}, s.mano[0], 4);
                            eq::manija(p, s.mano[0], 12);
                        },
                        true});
    return conPiso(e);
}

Escena vuelosLaterales()
{
    Escena e;
    Pose fin = deFrente();
    Pose inicio = fin;
    // The arms start down by the sides and rise to about horizontal, 88/272, mirrored.
    inicio.brazo[0] = ang(168, 172);
    inicio.brazo[1] = ang(192, 188);
    fin.brazo[0] = ang(88, 94);
    fin.brazo[1] = ang(272, 266);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.cargas.push_back(mancuernas(0));
    return conPiso(e);
}

Escena vuelosFrontales()
{
    Escena e;
    Pose fin = dePie(84);
    fin.brazo[0] = ang(92, 92);
    // Only arm 0 lifts, to 92; arm 1 stays down at 178 in both poses.
    fin.brazo[1] = ang(178, 178);
    Pose inicio = fin;
    inicio.brazo[0] = ang(176, 176);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazoC;
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
        eq::mancuerna(p, s.mano[1], 0);
        // The dumbbell in hand 0 lies across the forearm, at the forearm angle + 90.
        eq::mancuerna(p, s.mano[0], angulo(s.mano[0] - s.codo[0]) + 90);
    }});
    return conPiso(e);
}

Escena vuelosPosteriores()
{
    Escena e;
    Pose fin = deFrente(100, 18);
    fin.cadera = {100, 102};
    // Front view with the hip at 102, trunk length 26 and head angle 180. The ankles are spread to
    // 118 and 82.
    fin.largoTronco = 26;
    fin.cabeza = 180;
    fin.pierna[0] = hasta({118, kTobilloPiso}, kAntihorario);
    fin.pierna[1] = hasta({82, kTobilloPiso}, kHorario);
    Pose inicio = fin;
    inicio.brazo[0] = ang(176, 182);
    inicio.brazo[1] = ang(184, 178);
    fin.brazo[0] = ang(96, 104);
    fin.brazo[1] = ang(264, 256);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.cargas.push_back(mancuernas(0));
    return conPiso(e);
}

Escena facePull()
{
    Escena e;
    Pose fin = dePie(80);
    Pose inicio = fin;
    inicio.brazo[0] = ang(80, 84);
    inicio.brazo[1] = ang(82, 86);
    fin.brazo[0] = ang(276, 72);
    fin.brazo[1] = ang(272, 68);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.cargas.push_back(cableDesde({165, 48}));
    return conPiso(conTorre(e, 48));
}

Escena remoAlMenton()
{
    Escena e;
    Pose fin = deFrente();
    Pose inicio = fin;
    inicio.brazo[0] = hasta({108, 128}, kAntihorario);
    inicio.brazo[1] = hasta({92, 128}, kHorario);
    fin.brazo[0] = hasta({108, 58}, kAntihorario);
    fin.brazo[1] = hasta({92, 58}, kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.cargas.push_back(barraDeFrente());
    return conPiso(e);
}

Escena encogimientos()
{
    Escena e;
    Pose inicio = deFrente();
    inicio.brazo[0] = hasta({116, 130}, kAntihorario);
    inicio.brazo[1] = hasta({84, 130}, kHorario);
    Pose fin = inicio;
    // A shoulder lift of 9 matches the hands rising from y 130 to 121, so the grip moves with the
    // shoulders.
    fin.subirHombros = 9;
    fin.brazo[0] = hasta({116, 121}, kAntihorario);
    fin.brazo[1] = hasta({84, 121}, kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kHombros;
    e.cargas.push_back(barraDeFrente());
    // Two vertical arrows, at x 140 and 60, from y 62 up to 40.
    e.flechas = {{{140, 62}, {140, 40}}, {{60, 62}, {60, 40}}};
    e.flechaCurva = 0;
    return conPiso(e);
}

// ---- Biceps ----------------------------------------------------------------------

Escena curlConBarra()
{
    Escena e;
    Pose fin = dePie(90);
    // Only the forearms move: the upper arms stay at 176/178 while the forearms go from 168/170 to
    // 30/32.
    fin.brazo[0] = ang(176, 30);
    fin.brazo[1] = ang(178, 32);
    Pose inicio = fin;
    inicio.brazo[0] = ang(176, 168);
    inicio.brazo[1] = ang(178, 170);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.cargas.push_back(disco());
    return conPiso(e);
}

Escena curlBarraZ()
{
    Escena e;
    Pose fin = deFrente();
    Pose inicio = fin;
    inicio.brazo[0] = hasta({112, 126}, kAntihorario);
    inicio.brazo[1] = hasta({88, 126}, kHorario);
    fin.escalaBrazo = {1, 1};
    fin.brazo[0] = ang(174, 6);
    fin.brazo[1] = ang(186, 354);
    fin.escalaBrazo = {0.8, 0.8};
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    // true selects barraFrente's ez variant, with the same hand-based width.
    e.cargas.push_back(barraDeFrente(true));
    return conPiso(e);
}

Escena curlMancuernas(bool martillo)
{
    Escena e;
    Pose fin = dePie(92);
    fin.brazo[0] = ang(178, 28);
    fin.brazo[1] = ang(176, 178);
    Pose inicio = fin;
    inicio.brazo[0] = ang(178, 176);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazoC;
    if (martillo) {
        e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
            eq::mancuerna(p, s.mano[1], 90);
            eq::mancuerna(p, s.mano[0], angulo(s.mano[0] - s.codo[0]) + 90);
        }});
    } else {
        e.cargas.push_back(mancuernasDeFrente());
    }
    return conPiso(e);
}

Escena curlScott()
{
    Escena e;
    Pose fin = sentado(80, 138, 114);
    fin.tronco = 12;
    fin.brazo[0] = ang(138, 14);
    fin.brazo[1] = ang(136, 12);
    Pose inicio = fin;
    inicio.brazo[0] = ang(138, 148);
    inicio.brazo[1] = ang(136, 146);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    // The end shoulder is captured for the post. Its foot b is 44 along 138 and 11 along 228 from
    // the shoulder. The pad in the load uses the same 138/228 offsets from the live shoulder, so
    // post and pad line up only while these numbers agree.
    const QPointF hombro = hombroDe(fin);
    e.fondo = [hombro](Pintor& p) {
        eq::almohadilla(p, {64, 138}, {96, 138}, 10);
        eq::poste(p, {80, 144}, {80, kPiso - 2}, 5);
        const QPointF b = hombro + dir(138) * 44 + dir(228) * 11;
        eq::poste(p, b, {b.x() - 2, kPiso - 2}, 5);
        eq::poste(p, {60, kPiso - 2}, {150, kPiso - 2}, 4);
    };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
                            const QPointF a = s.hombro[0] + dir(138) * 10 + dir(228) * 11;
                            eq::almohadilla(p, a, a + dir(138) * 36, 12);
                        },
                        false, true});
    // A second load, the bar plate at hand 0, is pushed after the pad.
    e.cargas.push_back(disco());
    return conPiso(e);
}

Escena curlConcentrado()
{
    Escena e;
    Pose fin = sentado(84, 134, 122);
    fin.tronco = 34;
    fin.cabeza = 60;
    fin.pierna[0] = hasta({128, kTobilloPiso}, kAntihorario);
    // Arm 1 rests 34 ahead of and 6 above the hip. It is set before inicio is copied, so both
    // poses share it.
    fin.brazo[1] = hasta(fin.cadera + QPointF(34, -6), kHorario);
    Pose inicio = fin;
    const QPointF hombro = hombroDe(fin);
    // The elbow is computed as kBrazo along 172 from the shoulder, the same upper-arm angle given
    // to ang. This lets the end forearm angle aim at a point 4 right and 2 below the shoulder.
    const QPointF codo = hombro + dir(172) * kBrazo;
    inicio.brazo[0] = ang(172, 176);
    fin.brazo[0] = ang(172, angulo(hombro + QPointF(4, 2) - codo));
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazoC;
    e.fondo = [](Pintor& p) { eq::banco(p, 40, 118, 134); };
    e.cargas.push_back(mancuernasDeFrente(false));
    return conPiso(e);
}

Escena curlPoleaAlta()
{
    Escena e;
    Pose fin = deFrente();
    Pose inicio = fin;
    inicio.brazo[0] = ang(86, 88);
    inicio.brazo[1] = ang(274, 272);
    fin.brazo[0] = ang(86, 330);
    fin.brazo[1] = ang(274, 30);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) {
        eq::columnaPolea(p, 14, 42, true);
        eq::columnaPolea(p, 186, 42, false);
    };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
                            eq::cable(p, {21, 42}, s.mano[1]);
                            eq::cable(p, {179, 42}, s.mano[0]);
                        },
                        true});
    return conPiso(e, 4, 196);
}

// ---- Triceps ----------------------------------------------------------------------

Escena extensionPolea()
{
    Escena e;
    Pose fin = dePie(92);
    fin.tronco = 8;
    fin.brazo[0] = ang(176, 178);
    fin.brazo[1] = ang(178, 180);
    Pose inicio = fin;
    inicio.brazo[0] = ang(176, 48);
    inicio.brazo[1] = ang(178, 50);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.cargas.push_back(cableDesde({165, 20}));
    return conPiso(conTorre(e, 20));
}

Escena pressFrances(bool alaFrente)
{
    Escena e;
    Pose fin = tumbadoEnBanco();
    fin.brazo[0] = ang(356, 356);
    fin.brazo[1] = ang(354, 354);
    Pose inicio = fin;
    // The skullcrusher (alaFrente true) folds the forearms to 236; the lying press folds them to
    // 262.
    const double atras = alaFrente ? 236 : 262;
    inicio.brazo[0] = ang(356, atras);
    inicio.brazo[1] = ang(354, atras - 2);
    // The straight-arm pose named fin becomes e.inicio and the bent one e.fin, so the scene runs
    // from arms up to arms folded.
    e.inicio = fin;
    e.fin = inicio;
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) { eq::banco(p, 34, 142); };
    e.cargas.push_back(disco());
    return conPiso(e);
}

Escena extensionUnaMano()
{
    Escena e;
    Pose fin = dePie(94);
    fin.brazo[0] = ang(358, 2);
    // Arm 1 rests with its hand 6 ahead of and 4 above the hip in both poses.
    fin.brazo[1] = hasta(fin.cadera + QPointF(6, -4), kHorario);
    Pose inicio = fin;
    // Only arm 0's forearm changes, dropping to 204 in the start.
    inicio.brazo[0] = ang(358, 204);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazoC;
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) { eq::mancuerna(p, s.mano[0], 0); }});
    e.escala = 0.84;
    e.desplazamiento = {0, 16};
    return conPiso(e);
}

Escena extensionSobreCabeza()
{
    Escena e;
    Pose fin = sentado(90, 138, 126);
    fin.brazo[0] = ang(4, 0);
    fin.brazo[1] = ang(2, -2);
    Pose inicio = fin;
    // Both forearms drop behind to 214/212 in the start, with the upper arms kept near vertical.
    inicio.brazo[0] = ang(6, 214);
    inicio.brazo[1] = ang(4, 212);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) { eq::banco(p, 52, 122, 138); };
    // A single dumbbell with handle angle 0, 4 above hand 0.
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) { eq::mancuerna(p, s.mano[0] + QPointF(0, -4), 0); }});
    e.escala = 0.92;
    e.desplazamiento = {0, 6};
    return conPiso(e);
}

Escena fondosEnBanco()
{
    Escena e;
    // The hands are fixed on the bench at (58, 126). The hip drops from 122 in the end pose to 150
    // in the start.
    const QPointF manos(58, 126);
    auto pose = [manos](double y) {
        Pose p;
        p.cadera = {70, y};
        p.tronco = 354;
        p.brazo[0] = hasta(manos, kAntihorario);
        p.brazo[1] = hasta(manos + QPointF(-4, 0), kAntihorario);
        p.pierna[0] = hasta({148, kTobilloPiso}, kAntihorario, 60);
        p.pierna[1] = hasta({144, kTobilloPiso}, kAntihorario, 60);
        return p;
    };
    e.inicio = pose(150);
    e.fin = pose(122);
    e.acento = kBrazos;
    e.fondo = [](Pintor& p) { eq::banco(p, 6, 66, 132); };
    return conPiso(e);
}

// Seen from above, lying on a bench: the bar across the chest, hands close.
Escena pressAgarreCerrado()
{
    Escena e;
    Pose fin;
    // Only fin is set, so e.inicio stays empty and this scene is a single pose. Like aperturas, it
    // is returned without a floor.
    fin.frente = true;
    fin.cadera = {100, 130};
    fin.cabeza = 0;
    fin.pierna[0] = ang(174, 178, 150);
    fin.pierna[1] = ang(186, 182, 210);
    fin.escalaBrazo = {0.7, 0.7};
    fin.brazo[0] = hasta({108, 92}, kHorario);
    fin.brazo[1] = hasta({92, 92}, kAntihorario);
    e.fin = fin;
    e.acento = kBrazos;
    e.escala = 0.88;
    e.desplazamiento = {0, -14};
    e.fondo = [](Pintor& p) { eq::almohadilla(p, {100, 34}, {100, 142}, 26); };
    // The bar half-length is fixed at 64 here, instead of barraDeFrente's width from the hands.
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) { eq::barraFrente(p, (s.mano[0] + s.mano[1]) / 2, 64); }});
    return e;
}

// ---- Abs -------------------------------------------------------------------------

Escena crunch()
{
    Escena e;
    Pose inicio = tumbadoEnPiso(104);
    inicio.pierna[0] = hasta({148, kTobilloPiso}, kAntihorario);
    inicio.pierna[1] = hasta({143, kTobilloPiso}, kAntihorario);
    // Arms reaching towards the knees.
    inicio.brazo[0] = ang(92, 90);
    inicio.brazo[1] = ang(94, 92);
    Pose fin = inicio;
    // The end curls the trunk from 270 to 302 and sets the head to 310, with the arms lifted
    // slightly to 100/102.
    fin.tronco = 302;
    fin.cabeza = 310;
    fin.brazo[0] = ang(100, 98);
    fin.brazo[1] = ang(102, 100);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kTorso;
    e.desplazamiento = {0, -34};
    return conPiso(e);
}

Escena crunchPolea()
{
    Escena e;
    Pose inicio;
    inicio.cadera = {92, kPiso - 4 - kMuslo};
    inicio.tronco = 18;
    inicio.pierna[0] = ang(180, 270, 180);
    inicio.pierna[1] = ang(178, 268, 180);
    Pose fin = inicio;
    fin.tronco = 100;
    fin.cabeza = 120;
    // Loops over both poses so each aims its hands from its own resolved head. value_or falls back
    // to the trunk angle when cabeza is unset, as in inicio. The hands go 4 along the head
    // direction and 12 along tronco + 90 from the head.
    for (Pose* p : {&inicio, &fin}) {
        const Esqueleto s = resolver(*p);
        const QPointF frente = s.cabeza + dir(p->cabeza.value_or(p->tronco)) * 4 + dir(p->tronco + 90) * 12;
        p->brazo[0] = hasta(frente, kHorario);
        p->brazo[1] = hasta(frente + QPointF(-3, 0), kHorario);
    }
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kTorso;
    // The cable runs without a handle from (165, 24) to hand 0.
    e.cargas.push_back(cableDesde({165, 24}, false));
    e.desplazamiento = {0, -10};
    return conPiso(conTorre(e, 24));
}

Escena plancha()
{
    Escena e;
    Pose fin;
    const QPointF tobillo(30, kTobilloPiso - 2);
    const double codoY = kPiso - 5;
    const double hombroY = codoY - kBrazo;
    // Solves the body tilt so a straight line from the ankle, of length legs plus trunk minus 3,
    // rises to the shoulder height kBrazo above the elbows. The sine is that rise over that
    // length, converted from radians to degrees. asin needs the ratio within [−1, 1], so the rise
    // must not exceed the length.
    const double grados = std::asin((tobillo.y() - hombroY) / (kMuslo + kPierna + kTronco - 3)) * 180 / 3.14159265;
    fin.tronco = 90 - grados;
    fin.cabeza = fin.tronco;
    // The hip lies the leg length along that line, and the trunk continues it at the same angle.
    fin.cadera = tobillo + dir(90 - grados) * (kMuslo + kPierna);
    fin.pierna[0] = hasta(tobillo, kAntihorario, 180);
    fin.pierna[1] = hasta(tobillo + QPointF(-2, 0), kAntihorario, 180);
    // The upper arms point straight down at 180 to the elbows, and the forearms lie forward at 90.
    fin.brazo[0] = ang(180, 90);
    fin.brazo[1] = ang(182, 92);
    e.fin = fin;
    e.acento = kTorso;
    e.desplazamiento = {0, -34};
    return conPiso(e);
}

Escena planchaLateral()
{
    Escena e;
    Pose fin;
    fin.frente = true;
    const QPointF pies(28, kTobilloPiso - 2);
    const double codoY = kPiso - 5;
    const double hombroY = codoY - kBrazo;
    const double largo = kMuslo + kPierna + kTronco;
    // The same tilt solution as plancha, but over the full leg plus trunk length, without the − 3.
    const double grados = std::asin((pies.y() - hombroY) / largo) * 180 / 3.14159265;
    fin.tronco = 90 - grados;
    fin.cadera = pies + dir(90 - grados) * (kMuslo + kPierna);
    fin.cabeza = fin.tronco - 8;
    fin.pierna[0] = hasta(pies, kAntihorario, 170);
    fin.pierna[1] = hasta(pies + QPointF(-1, -9), kAntihorario, 170);
    fin.brazo[0] = ang(180, 118);
    fin.brazo[0] = ang(180, 180);
    // The arm scale 0.45 applies to the upper arm only; the forearm keeps full length.
    fin.escalaBrazo = {0.45, 1};
    fin.brazo[1] = ang(0, 0);
    e.fin = fin;
    e.acento = kTorso;
    e.desplazamiento = {0, -30};
    return conPiso(e);
}

Escena elevacionColgado()
{
    Escena e;
    const QPointF barra(84, 4);
    Pose inicio;
    // The hip hangs straight below the bar by arm, forearm and trunk lengths, so the arms reach
    // the bar when fully extended.
    inicio.cadera = {100, barra.y() + kBrazo + kAntebrazo + kTronco};
    inicio.tronco = 0;
    inicio.cabeza = 60;
    inicio.brazo[0] = hasta(barra + QPointF(0, 1), kHorario);
    inicio.brazo[1] = hasta(barra + QPointF(-3, 1), kHorario);
    inicio.pierna[0] = ang(172, 196);
    inicio.pierna[1] = ang(170, 194);
    Pose fin = inicio;
    fin.tronco = 354;
    fin.cabeza = 60;
    // The end raises the thighs to 92/90, with the third value going from the default to 0.
    fin.pierna[0] = ang(92, 92, 0);
    fin.pierna[1] = ang(90, 90, 0);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kTorso | kMuslos;
    e.fondo = [barra](Pintor& p) { barraDeCostado(p, barra); };
    e.escala = 0.8;
    e.desplazamiento = {0, 2};
    return conPiso(e, 40, 186);
}

Escena elevacionAcostado()
{
    Escena e;
    Pose inicio = tumbadoEnBanco(128);
    // The hip is moved to (110, 121.5), and the hands grip the bench near the head at (36, 126).
    inicio.cadera = {110, 121.5};
    inicio.pierna[0] = ang(92, 92, 0);
    inicio.pierna[1] = ang(90, 90, 0);
    inicio.brazo[0] = hasta({36, 126}, kHorario);
    inicio.brazo[1] = hasta({33, 126}, kHorario);
    Pose fin = inicio;
    // The end swings the legs up to 6/4 from 92/90.
    fin.pierna[0] = ang(6, 6, 96);
    fin.pierna[1] = ang(4, 4, 94);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kTorso | kMuslos;
    e.fondo = [](Pintor& p) { eq::banco(p, 28, 132); };
    return conPiso(e);
}

Escena girosRusos()
{
    Escena e;
    Pose fin;
    fin.cadera = {92, kPiso - 9};
    fin.tronco = 326;
    fin.cabeza = 340;
    fin.pierna[0] = ang(52, 116, 70);
    fin.pierna[1] = ang(48, 112, 66);
    // A single pose: the hands meet 16 ahead of and 22 above the hip. A curved arrow with
    // curvature 0.45 runs from (44, 108) to (104, 96).
    const QPointF manos = fin.cadera + QPointF(16, -22);
    fin.brazo[0] = hasta(manos, kHorario);
    fin.brazo[1] = hasta(manos + QPointF(-3, 0), kHorario);
    e.fin = fin;
    e.acento = kTorso;
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) { eq::disco(p, s.mano[0], 11); }});
    e.flechas = {{{44, 108}, {104, 96}}};
    e.flechaCurva = 0.45;
    e.desplazamiento = {0, -28};
    return conPiso(e, 30, 170);
}

Escena ruedaAbdominal()
{
    Escena e;
    Pose inicio;
    inicio.cadera = {78, 140};
    inicio.tronco = 58;
    inicio.pierna[0] = hasta({40, kTobilloPiso - 2}, kAntihorario, 180);
    inicio.pierna[1] = hasta({37, kTobilloPiso - 2}, kAntihorario, 180);
    // The start hands are on the floor line at x 118. The end rolls them out to 186, while the
    // ankle targets stay at 40/37.
    inicio.brazo[0] = hasta({118, kPiso - 12}, kHorario);
    inicio.brazo[1] = hasta({115, kPiso - 12}, kHorario);
    Pose fin = inicio;
    fin.cadera = {92, 150};
    fin.tronco = 82;
    fin.cabeza = 84;
    fin.pierna[0] = hasta({40, kTobilloPiso - 2}, kAntihorario, 180);
    fin.pierna[1] = hasta({37, kTobilloPiso - 2}, kAntihorario, 180);
    fin.brazo[0] = hasta({186, kPiso - 12}, kHorario);
    fin.brazo[1] = hasta({183, kPiso - 12}, kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kTorso;
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) { eq::rueda(p, s.mano[0] + QPointF(0, 2), 9); }});
    e.desplazamiento = {-8, -30};
    e.escala = 0.94;
    return conPiso(e);
}

Escena escaladores()
{
    Escena e;
    const QPointF manos(142, kPiso - 4);
    auto pose = [manos](bool cercaAdelante) {
        Pose p;
        p.cadera = {84, 120};
        // The shoulder is placed above the hands by arm plus forearm length, less 2, and 2 to the
        // left. The trunk angle and length then bridge hip to shoulder, as in hipThrust.
        const QPointF hombro = manos + QPointF(-2, -kBrazo - kAntebrazo + 2);
        const QPointF v = hombro - p.cadera;
        p.tronco = angulo(v);
        p.largoTronco = std::hypot(v.x(), v.y()) + 3;
        p.cabeza = p.tronco;
        p.brazo[0] = hasta(manos, kHorario);
        p.brazo[1] = hasta(manos + QPointF(-4, 0), kHorario);
        const Miembro atras = hasta({26, kTobilloPiso - 2}, kAntihorario, 180);
        const Miembro adelante = ang(128, 190, 150);
        // Each pose swaps which leg is forward and which is back, so inicio and fin show the two
        // halves of the alternation.
        p.pierna[0] = cercaAdelante ? adelante : atras;
        p.pierna[1] = cercaAdelante ? atras : adelante;
        return p;
    };
    e.inicio = pose(false);
    e.fin = pose(true);
    e.acento = kTorso;
    e.desplazamiento = {0, -20};
    return conPiso(e);
}

Escena bicicletaAbdominal()
{
    Escena e;
    auto pose = [](bool cerca) {
        Pose p = tumbadoEnPiso(108);
        p.tronco = 296;
        const Miembro recogida = ang(40, 170, 100);
        const Miembro estirada = ang(76, 80, 350);
        // Same swap for the legs: one tucked, one extended. The arms are set by angle and are the
        // same in both poses.
        p.pierna[0] = cerca ? recogida : estirada;
        p.pierna[1] = cerca ? estirada : recogida;
        p.cabeza = 310;
        p.brazo[0] = ang(62, 96);
        p.brazo[1] = ang(104, 100);
        return p;
    };
    e.inicio = pose(false);
    e.fin = pose(true);
    e.acento = kTorso;
    e.desplazamiento = {0, -30};
    return conPiso(e);
}

Escena tijeras()
{
    Escena e;
    auto pose = [](bool cercaArriba) {
        Pose p = tumbadoEnPiso(104);
        p.cabeza = 290;
        p.brazo[0] = ang(100, 90);
        p.brazo[1] = ang(98, 90);
        const Miembro arriba = ang(60, 60, 330);
        const Miembro abajo = ang(80, 80, 350);
        p.pierna[0] = cercaArriba ? arriba : abajo;
        p.pierna[1] = cercaArriba ? abajo : arriba;
        return p;
    };
    e.inicio = pose(false);
    e.fin = pose(true);
    e.acento = kTorso;
    e.desplazamiento = {0, -30};
    return conPiso(e);
}

// ---- Cardio ----------------------------------------------------------------------

Escena cinta()
{
    Escena e;
    const double banda = 166;
    auto pose = [banda](bool cercaAdelante) {
        Pose p;
        // The hip height is the ankle height (7 above the belt) minus the leg length, plus 3, so
        // the straight-line leg is 3 short of the ankle.
        p.cadera = {94, banda - 7 - kMuslo - kPierna + 3};
        p.tronco = 6;
        const Miembro adelante = hasta({116, banda - 7}, kAntihorario, 70);
        const Miembro atras = hasta({72, banda - 9}, kAntihorario, 120);
        p.pierna[0] = cercaAdelante ? adelante : atras;
        p.pierna[1] = cercaAdelante ? atras : adelante;
        const Miembro brazoAdelante = ang(150, 90);
        const Miembro brazoAtras = ang(206, 170);
        // The arms counter the legs: when leg 0 is forward, arm 0 is back.
        p.brazo[0] = cercaAdelante ? brazoAtras : brazoAdelante;
        p.brazo[1] = cercaAdelante ? brazoAdelante : brazoAtras;
        return p;
    };
    e.inicio = pose(false);
    e.fin = pose(true);
    e.acento = kPiernas;
    e.fondo = [banda](Pintor& p) {
        eq::poste(p, {148, banda}, {162, 78}, 6);
        eq::almohadilla(p, {150, 74}, {172, 80}, 9);
        eq::poste(p, {156, 98}, {124, 100}, 5);
        eq::almohadilla(p, {30, banda + 4}, {160, banda + 4}, 11);
        eq::poste(p, {36, banda + 10}, {36, kPiso - 2}, 5);
        eq::poste(p, {154, banda + 10}, {154, kPiso - 2}, 5);
    };
    e.escala = 0.94;
    e.desplazamiento = {0, 4};
    return conPiso(e);
}

Escena bicicletaFija()
{
    Escena e;
    const QPointF eje(104, 146);
    const double radio = 15;
    auto pose = [eje, radio](double a) {
        Pose p;
        p.cadera = {78, 92};
        p.tronco = 44;
        p.cabeza = 60;
        p.brazo[0] = hasta({144, 70}, kHorario);
        p.brazo[1] = hasta({141, 70}, kHorario);
        // The pedals sit opposite each other on a circle of radius 15 around the crank at (104,
        // 146). pose(200) puts pedal 0 at angle 200 and pedal 1 at 20.
        p.pierna[0] = hasta(eje + dir(a) * radio, kAntihorario, 100);
        p.pierna[1] = hasta(eje + dir(a + 180) * radio, kAntihorario, 100);
        return p;
    };
    e.inicio = pose(200);
    e.fin = pose(60);
    e.acento = kPiernas;
    e.fondo = [eje](Pintor& p) {
        eq::rueda(p, {150, 150}, 20);
        eq::poste(p, {80, 100}, eje, 6);
        eq::poste(p, eje, {150, 150}, 5);
        eq::poste(p, {150, 150}, {146, 74}, 6);
        eq::poste(p, {40, kPiso - 2}, {176, kPiso - 2}, 5);
        eq::poste(p, {60, kPiso - 2}, {96, 100}, 0.1);
        eq::poste(p, eje, {74, kPiso - 2}, 5);
        eq::poste(p, {150, 150}, {160, kPiso - 2}, 5);
        eq::almohadilla(p, {66, 98}, {90, 98}, 8);
        eq::almohadilla(p, {138, 68}, {152, 68}, 8);
        p.circulo(eje, 4, Tinta::Metal);
    };
    return conPiso(e);
}

Escena remoErgometro()
{
    Escena e;
    const double riel = 162;
    Pose inicio;
    inicio.cadera = {100, riel - 8};
    inicio.tronco = 28;
    inicio.pierna[0] = hasta({134, riel - 2}, kAntihorario, 40);
    inicio.pierna[1] = hasta({131, riel - 2}, kAntihorario, 40);
    inicio.brazo[0] = hasta({156, 134}, kHorario);
    inicio.brazo[1] = hasta({153, 134}, kHorario);
    Pose fin;
    // The end slides the hip back from 100 to 62 along the rail. Both poses use the same ankle
    // targets.
    fin.cadera = {62, riel - 8};
    fin.tronco = 338;
    fin.pierna[0] = hasta({134, riel - 2}, kAntihorario, 40);
    fin.pierna[1] = hasta({131, riel - 2}, kAntihorario, 40);
    const QPointF hombro = hombroDe(fin);
    fin.brazo[0] = hasta(hombro + QPointF(12, 20), kHorario);
    fin.brazo[1] = hasta(hombro + QPointF(8, 20), kHorario);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas | kBrazos;
    e.fondo = [riel](Pintor& p) {
        eq::poste(p, {20, riel + 6}, {168, riel + 6}, 6);
        eq::poste(p, {28, riel + 6}, {28, kPiso - 2}, 5);
        eq::poste(p, {160, riel + 6}, {166, kPiso - 2}, 5);
        eq::rueda(p, {172, 148}, 16);
        eq::almohadilla(p, {132, riel - 10}, {142, riel + 4}, 8);
    };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
                            eq::cable(p, {168, 144}, s.mano[0]);
                            eq::manija(p, s.mano[0], 12);
                            // The seat is part of the load, centred 8 below the resolved hip, so
                            // it slides with it.
                            eq::almohadilla(p, s.cadera + QPointF(-10, 8), s.cadera + QPointF(10, 8), 7);
                        },
                        true});
    return conPiso(e);
}

Escena eliptico()
{
    Escena e;
    const double base = 168;
    auto pose = [base](bool cercaAdelante) {
        Pose p;
        p.cadera = {94, base - 14 - kMuslo - kPierna + 6};
        p.tronco = 4;
        const Miembro adelante = hasta({112, base - 20}, kAntihorario, 80);
        const Miembro atras = hasta({74, base - 10}, kAntihorario, 110);
        p.pierna[0] = cercaAdelante ? adelante : atras;
        p.pierna[1] = cercaAdelante ? atras : adelante;
        const Miembro brazoAdelante = hasta({126, 62}, kHorario);
        const Miembro brazoAtras = hasta({110, 72}, kHorario);
        p.brazo[0] = cercaAdelante ? brazoAtras : brazoAdelante;
        p.brazo[1] = cercaAdelante ? brazoAdelante : brazoAtras;
        return p;
    };
    e.inicio = pose(false);
    e.fin = pose(true);
    e.acento = kPiernas;
    e.fondo = [base](Pintor& p) {
        eq::almohadilla(p, {36, base + 4}, {166, base + 4}, 9);
        eq::poste(p, {160, base}, {150, 86}, 7);
        eq::poste(p, {44, base + 8}, {44, kPiso - 2}, 5);
        eq::poste(p, {160, base + 8}, {160, kPiso - 2}, 5);
    };
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
                            eq::poste(p, s.mano[0] + QPointF(0, -8), {150, 110}, 5);
                            eq::almohadilla(p, s.tobillo[0] + QPointF(-10, 8), s.tobillo[0] + QPointF(14, 8), 6);
                            eq::poste(p, s.tobillo[0] + QPointF(10, 8), {150, 130}, 4);
                        },
                        true});
    e.escala = 0.94;
    e.desplazamiento = {0, 4};
    return conPiso(e);
}

Escena saltoSoga()
{
    Escena e;
    auto pose = [](double salto) {
        Pose p = deFrente(100, 10);
        p.cadera = {100, kCaderaDePie - salto};
        p.pierna[0] = hasta({110, kTobilloPiso - salto}, kAntihorario, 150);
        p.pierna[1] = hasta({90, kTobilloPiso - salto}, kHorario, 210);
        p.brazo[0] = hasta({132, 112 - salto}, kHorario);
        p.brazo[1] = hasta({68, 112 - salto}, kAntihorario);
        return p;
    };
    e.inicio = pose(0);
    e.fin = pose(12);
    e.acento = kPiernas;
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
        const QPointF d = s.mano[0];
        const QPointF i = s.mano[1];
        QPainterPath soga(d);
        // tenue says which pose is being drawn. The faint pose arcs the rope through control
        // points 120 above the hands; the solid one loops through points 92 below them.
        if (p.tenue) soga.cubicTo(d + QPointF(34, -120), i + QPointF(-34, -120), i);
        else soga.cubicTo(d + QPointF(16, 92), i + QPointF(-16, 92), i);
        // The brush is cleared so the path is only stroked, not filled.
        p.qp().setBrush(Qt::NoBrush);
        // For the solid pose, a 7-wide white stroke is drawn first with the 3.5-wide load colour
        // on top, outlining the rope. The faint pose skips the white stroke.
        p.qp().setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
        if (!p.tenue) p.qp().drawPath(soga);
        p.qp().setPen(QPen(p.color(Tinta::Carga), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.qp().drawPath(soga);
    }});
    e.escala = 0.94;
    return conPiso(e);
}

Escena saltoCajon()
{
    Escena e;
    const double tapa = 132;
    Pose inicio;
    inicio.cadera = {50, 130};
    inicio.tronco = 44;
    inicio.pierna[0] = hasta({74, kTobilloPiso}, kAntihorario);
    inicio.pierna[1] = hasta({70, kTobilloPiso}, kAntihorario);
    inicio.brazo[0] = ang(230, 230);
    inicio.brazo[1] = ang(226, 226);
    Pose fin;
    fin.cadera = {128, tapa - 50};
    fin.tronco = 26;
    fin.pierna[0] = hasta({150, tapa - 6}, kAntihorario);
    fin.pierna[1] = hasta({146, tapa - 6}, kAntihorario);
    fin.brazo[0] = ang(150, 110);
    fin.brazo[1] = ang(146, 106);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kPiernas;
    e.fondo = [tapa](Pintor& p) { eq::cajon(p, QRectF(112, tapa, 70, kPiso - tapa - 1)); };
    // One curved arrow with curvature −0.2, the opposite sign from girosRusos' 0.45.
    e.flechas = {{{70, 72}, {112, 48}}};
    e.flechaCurva = -0.2;
    e.escala = 0.92;
    e.desplazamiento = {0, 8};
    return conPiso(e);
}

Escena swingPesaRusa()
{
    Escena e;
    Pose inicio;
    inicio.cadera = {76, 108};
    inicio.tronco = 58;
    inicio.pierna[0] = hasta({98, kTobilloPiso}, kAntihorario);
    inicio.pierna[1] = hasta({90, kTobilloPiso}, kAntihorario);
    inicio.brazo[0] = ang(200, 210);
    inicio.brazo[1] = ang(196, 200);
    Pose fin = dePie(84);
    fin.brazo[0] = ang(90, 90);
    fin.brazo[1] = ang(176, 178);
    e.inicio = inicio;
    e.fin = fin;
    e.acento = kBrazoC | kPiernas;
    e.cargas.push_back({[](Pintor& p, const Esqueleto& s) {
        // The kettlebell at hand 0 is drawn along the forearm's angle, so it hangs in line with
        // the arm in each pose.
        const double a = angulo(s.mano[0] - s.codo[0]);
        eq::pesaRusa(p, s.mano[0], a);
    }});
    return conPiso(e);
}

}  // namespace

std::optional<Escena> escena(const QString& codigo)
{
    // Built once on the first call as a function-local static, then shared by every later call.
    // Each entry is a factory, so every lookup builds a fresh Escena. Scenes that take parameters
    // are wrapped in lambdas to fit std::function<Escena()>.
    static const QHash<QString, std::function<Escena()>> tabla{
        {QStringLiteral("barbell_bench_press_medium_grip"), [] { return pressBanco(0, false); }},
        {QStringLiteral("barbell_incline_bench_press_medium_grip"), [] { return pressBanco(35, false); }},
        {QStringLiteral("decline_barbell_bench_press"), [] { return pressBanco(-17, false); }},
        {QStringLiteral("dumbbell_bench_press"), [] { return pressBanco(0, true); }},
        {QStringLiteral("incline_dumbbell_press"), [] { return pressBanco(35, true); }},
        {QStringLiteral("dumbbell_flyes"), aperturas},
        {QStringLiteral("cable_crossover"), cruceDePoleas},
        {QStringLiteral("butterfly"), mariposa},
        {QStringLiteral("machine_bench_press"), pressPechoMaquina},
        {QStringLiteral("pushups"), flexiones},
        {QStringLiteral("dips_chest_version"), fondosParalelas},
        {QStringLiteral("pullups"), dominadas},
        {QStringLiteral("chin_up"), dominadasSupinas},
        {QStringLiteral("wide_grip_lat_pulldown"), jalonAncho},
        {QStringLiteral("close_grip_front_lat_pulldown"), jalonCerrado},
        {QStringLiteral("seated_cable_rows"), remoSentado},
        {QStringLiteral("bent_over_barbell_row"), remoConBarra},
        {QStringLiteral("one_arm_dumbbell_row"), remoUnaMano},
        {QStringLiteral("t_bar_row_with_handle"), remoEnT},
        {QStringLiteral("straight_arm_pulldown"), pulloverPolea},
        {QStringLiteral("barbell_deadlift"), pesoMuerto},
        {QStringLiteral("hyperextensions_back_extensions"), hiperextensiones},
        {QStringLiteral("superman"), superman},
        {QStringLiteral("barbell_squat"), [] { return sentadilla(false); }},
        {QStringLiteral("smith_machine_squat"), [] { return sentadilla(true); }},
        {QStringLiteral("goblet_squat"), sentadillaGoblet},
        {QStringLiteral("bodyweight_squat"), sentadillaLibre},
        {QStringLiteral("hack_squat"), sentadillaHack},
        {QStringLiteral("leg_press"), prensa},
        {QStringLiteral("leg_extensions"), sillonCuadriceps},
        {QStringLiteral("lying_leg_curls"), camillaIsquios},
        {QStringLiteral("seated_leg_curl"), isquiosSentado},
        {QStringLiteral("dumbbell_lunges"), estocadas},
        {QStringLiteral("dumbbell_step_ups"), subidasAlBanco},
        {QStringLiteral("romanian_deadlift"), pesoMuertoRumano},
        {QStringLiteral("sumo_deadlift"), pesoMuertoSumo},
        {QStringLiteral("standing_calf_raises"), gemelosDePie},
        {QStringLiteral("seated_calf_raise"), gemelosSentado},
        {QStringLiteral("thigh_adductor"), [] { return aductores(false); }},
        {QStringLiteral("thigh_abductor"), [] { return aductores(true); }},
        {QStringLiteral("barbell_hip_thrust"), [] { return hipThrust(true); }},
        {QStringLiteral("barbell_glute_bridge"), [] { return puenteGluteos(true); }},
        {QStringLiteral("butt_lift_bridge"), [] { return puenteGluteos(false); }},
        {QStringLiteral("glute_kickback"), patadaGluteo},
        {QStringLiteral("good_morning"), buenosDias},
        {QStringLiteral("standing_military_press"), pressMilitar},
        {QStringLiteral("seated_dumbbell_press"), pressHombrosMancuernas},
        {QStringLiteral("machine_shoulder_military_press"), pressHombrosMaquina},
        {QStringLiteral("side_lateral_raise"), vuelosLaterales},
        {QStringLiteral("front_dumbbell_raise"), vuelosFrontales},
        {QStringLiteral("reverse_flyes"), vuelosPosteriores},
        {QStringLiteral("face_pull"), facePull},
        {QStringLiteral("upright_barbell_row"), remoAlMenton},
        {QStringLiteral("barbell_shrug"), encogimientos},
        {QStringLiteral("barbell_curl"), curlConBarra},
        {QStringLiteral("ez_bar_curl"), curlBarraZ},
        {QStringLiteral("dumbbell_bicep_curl"), [] { return curlMancuernas(false); }},
        {QStringLiteral("hammer_curls"), [] { return curlMancuernas(true); }},
        {QStringLiteral("preacher_curl"), curlScott},
        {QStringLiteral("concentration_curls"), curlConcentrado},
        {QStringLiteral("high_cable_curls"), curlPoleaAlta},
        {QStringLiteral("triceps_pushdown"), extensionPolea},
        {QStringLiteral("lying_triceps_press"), [] { return pressFrances(false); }},
        {QStringLiteral("ez_bar_skullcrusher"), [] { return pressFrances(true); }},
        {QStringLiteral("dumbbell_one_arm_triceps_extension"), extensionUnaMano},
        {QStringLiteral("overhead_triceps"), extensionSobreCabeza},
        {QStringLiteral("bench_dips"), fondosEnBanco},
        {QStringLiteral("close_grip_barbell_bench_press"), pressAgarreCerrado},
        {QStringLiteral("crunches"), crunch},
        {QStringLiteral("cable_crunch"), crunchPolea},
        {QStringLiteral("plank"), plancha},
        {QStringLiteral("side_bridge"), planchaLateral},
        {QStringLiteral("hanging_leg_raise"), elevacionColgado},
        {QStringLiteral("flat_bench_lying_leg_raise"), elevacionAcostado},
        {QStringLiteral("russian_twist"), girosRusos},
        {QStringLiteral("ab_roller"), ruedaAbdominal},
        {QStringLiteral("mountain_climbers"), escaladores},
        {QStringLiteral("air_bike"), bicicletaAbdominal},
        {QStringLiteral("flutter_kicks"), tijeras},
        {QStringLiteral("walking_treadmill"), cinta},
        {QStringLiteral("bicycling_stationary"), bicicletaFija},
        {QStringLiteral("rowing_stationary"), remoErgometro},
        {QStringLiteral("elliptical_trainer"), eliptico},
        {QStringLiteral("rope_jumping"), saltoSoga},
        {QStringLiteral("front_box_jump"), saltoCajon},
        {QStringLiteral("one_arm_kettlebell_swings"), swingPesaRusa},
    };
    const auto it = tabla.find(codigo);
    // An unknown code yields an empty optional, not a default scene. The match is an exact QString
    // comparison, so case and underscores must match.
    if (it == tabla.end()) return std::nullopt;
    // Calls the stored factory, so the scene is rebuilt on every lookup rather than cached.
    return it.value()();
}

}  // namespace escenas
