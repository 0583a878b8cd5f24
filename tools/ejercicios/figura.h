#pragma once
// The jointed figure of the exercise pictures, its equipment shapes and the
// scene that puts a start pose (faint) under an end pose. Coordinates are
// logical units on a 200 x 200 canvas, y downwards; angles are degrees
// measured clockwise from "up" (0 up, 90 right, 180 down, 270 left). A side
// view faces right.

#include <QColor>
#include <QPainter>
#include <QPointF>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace figura {

// Body measures.
inline constexpr double kTronco = 50;
inline constexpr double kCuello = 15;  // neck to the centre of the head
inline constexpr double kRadioCabeza = 10;
inline constexpr double kBrazo = 32;
inline constexpr double kAntebrazo = 30;
inline constexpr double kMuslo = 41;
inline constexpr double kPierna = 39;
inline constexpr double kPie = 11;
inline constexpr double kPiso = 181;  // floor line
inline constexpr double kTobilloPiso = kPiso - 6;  // ankle of a foot standing on the floor
inline constexpr double kCaderaDePie = kTobilloPiso - kMuslo - kPierna;  // hip of a figure standing straight

QPointF dir(double grados);
double angulo(QPointF v);

// One arm or leg: the world angles of its two segments, or the point its end
// must reach (the joint goes to the side given by doblez, +1 or -1).
struct Miembro {
    double a1 = 180;
    double a2 = 180;
    std::optional<QPointF> meta;
    int doblez = 1;
    std::optional<double> pie;  // foot angle; by default at a right angle to the shin, forwards
};
Miembro ang(double a1, double a2, std::optional<double> pie = std::nullopt);
Miembro hasta(QPointF meta, int doblez, std::optional<double> pie = std::nullopt);

// Index 0 is the near limb (side view) or the right one in the picture (front view).
struct Pose {
    QPointF cadera{100, 100};
    double tronco = 0;
    std::optional<double> cabeza;  // neck to head; the torso's angle by default
    std::array<Miembro, 2> brazo;
    std::array<Miembro, 2> pierna;
    bool frente = false;  // front view: shoulders and hips apart
    double anchoHombros = 12;  // front view, from the neck to each shoulder
    double subirHombros = 0;  // front view: shoulders raised (shrug)
    double largoTronco = kTronco;  // shorter for a torso seen leaning towards the viewer
    std::array<double, 2> escalaBrazo{1, 1};  // shorter for an arm pointing at the viewer
    std::array<double, 2> escalaMuslo{1, 1};  // shorter for a thigh pointing at the viewer
};

struct Esqueleto {
    bool frente = false;
    QPointF cadera, cuello, cabeza;
    std::array<QPointF, 2> hombro, codo, mano, anca, rodilla, tobillo, punta;
};
Esqueleto resolver(const Pose& pose);

// What is painted in the accent colour.
enum Acento : unsigned {
    kTorso = 1u << 0,
    kBrazoSupC = 1u << 1,
    kBrazoInfC = 1u << 2,
    kBrazoSupL = 1u << 3,
    kBrazoInfL = 1u << 4,
    kMusloC = 1u << 5,
    kPiernaC = 1u << 6,  // shin and foot
    kMusloL = 1u << 7,
    kPiernaL = 1u << 8,
    kHombros = 1u << 9,  // front view: the shoulder line
    kBrazoC = kBrazoSupC | kBrazoInfC,
    kBrazoL = kBrazoSupL | kBrazoInfL,
    kBrazos = kBrazoC | kBrazoL,
    kPiernaEnteraC = kMusloC | kPiernaC,
    kPiernaEnteraL = kMusloL | kPiernaL,
    kPiernas = kPiernaEnteraC | kPiernaEnteraL,
    kMuslos = kMusloC | kMusloL,
    kPantorrillas = kPiernaC | kPiernaL,
};

// Inks of the set: navy figure, one accent, muted frames, light pads.
enum class Tinta { Figura, FiguraLejos, Acento, AcentoLejos, Metal, Relleno, Carga, Piso };

class Pintor {
public:
    explicit Pintor(QPainter& p) : p_(p) {}
    QPainter& qp() { return p_; }
    bool tenue = false;  // the start pose and what it carries
    QColor color(Tinta tinta) const;

    void linea(QPointF a, QPointF b, double ancho, Tinta tinta);
    void polilinea(const std::vector<QPointF>& puntos, double ancho, Tinta tinta);
    void circulo(QPointF c, double r, Tinta relleno);
    void aro(QPointF c, double r, double ancho, Tinta tinta);
    // White outline that separates a limb from what lies behind it.
    void halo(const std::vector<QPointF>& puntos, double ancho);
    void flecha(QPointF desde, QPointF hasta, double curva = 0);

private:
    QPainter& p_;
};

// Equipment: a few shared shapes.
namespace equipo {
void piso(Pintor& p, double x1, double x2);
void almohadilla(Pintor& p, QPointF a, QPointF b, double grosor = 9);  // a pad (bench, seat, roller)
void poste(Pintor& p, QPointF a, QPointF b, double ancho = 4.5);  // a frame bar
void banco(Pintor& p, double x1, double x2, double alto = 128);  // flat bench with legs
void disco(Pintor& p, QPointF c, double r = 15);  // a barbell seen from its end
void barraFrente(Pintor& p, QPointF c, double mitad = 48, bool ez = false);  // barbell seen from the front
void mancuerna(Pintor& p, QPointF c, double eje = 90, double escala = 1);  // eje: the handle's direction
void pesaRusa(Pintor& p, QPointF asa, double haciaAbajo = 180);
void polea(Pintor& p, QPointF c);
void cable(Pintor& p, QPointF a, QPointF b);
void columnaPolea(Pintor& p, double x, double yPolea, bool poleaALaDerecha);  // cable tower
void pila(Pintor& p, QRectF r);  // weight stack
void barraFija(Pintor& p, double y, double x1, double x2);  // pull-up bar seen from the front
void cajon(Pintor& p, QRectF r);
void manija(Pintor& p, QPointF c, double ancho = 14);  // cable handle seen from the side
void placaDeCanto(Pintor& p, QPointF c, double angulo, double alto = 32);  // a plate seen edge-on
void rueda(Pintor& p, QPointF c, double r);  // a wheel (ab roller, machine flywheel)
}  // namespace equipo

struct Carga {
    std::function<void(Pintor&, const Esqueleto&)> dibujar;
    bool detras = false;  // between the far limbs and the torso
    bool bajoElBrazo = false;  // over the body, under the near arm (a pad the arm rests on)
};

struct Escena {
    std::function<void(Pintor&)> fondo;  // fixed equipment behind the figure
    std::function<void(Pintor&)> delante;  // fixed equipment over the figure
    std::optional<Pose> inicio;  // drawn faint
    Pose fin;
    unsigned acento = 0;
    std::vector<Carga> cargas;  // drawn with each pose
    std::vector<std::pair<QPointF, QPointF>> flechas;  // motion arrows (accent)
    double flechaCurva = 0.25;
    // Tall scenes are drawn smaller, about the centre, and moved.
    double escala = 1;
    QPointF desplazamiento;
};

void dibujar(QPainter& p, const Escena& escena);

}  // namespace figura
