#include "core/widgets/iconos.h"
#include "core/widgets/icono_trazado.h"
#include "core/widgets/iconos_estado.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void dibujar(QPainter& p, Icono kind)
{
    // A 24 × 24 canvas.
    switch (kind) {
    case Icono::Ojo:
        p.drawEllipse(QPointF(12, 12), 3, 3);
        p.drawArc(QRectF(2, 5, 20, 14), 0, 180 * 16);
        p.drawArc(QRectF(2, 5, 20, 14), 180 * 16, 180 * 16);
        break;
    case Icono::OjoTachado:
        p.drawEllipse(QPointF(12, 12), 3, 3);
        p.drawArc(QRectF(2, 5, 20, 14), 0, 180 * 16);
        p.drawArc(QRectF(2, 5, 20, 14), 180 * 16, 180 * 16);
        p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    case Icono::Salir:
        p.drawPolyline(QPolygonF({{10, 4}, {4, 4}, {4, 20}, {10, 20}}));
        p.drawLine(QPointF(9, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF({{17, 8}, {21, 12}, {17, 16}}));
        break;
    case Icono::Volver:
        p.drawLine(QPointF(5, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF({{11, 6}, {5, 12}, {11, 18}}));
        break;
    case Icono::Chevron: p.drawPolyline(QPolygonF({{9, 5}, {16, 12}, {9, 19}})); break;
    case Icono::Inicio:
        p.drawPolyline(QPolygonF({{3, 11}, {12, 3}, {21, 11}}));
        p.drawPolyline(QPolygonF({{6, 9}, {6, 20}, {18, 20}, {18, 9}}));
        p.drawRect(QRectF(10, 14, 4, 6));
        break;
    case Icono::Campana:
        p.drawArc(QRectF(6, 4, 12, 14), 0, 180 * 16);
        p.drawLine(QPointF(6, 11), QPointF(6, 16));
        p.drawLine(QPointF(18, 11), QPointF(18, 16));
        p.drawLine(QPointF(4, 17), QPointF(20, 17));
        p.drawArc(QRectF(10, 17, 4, 4), 180 * 16, 180 * 16);
        break;
    case Icono::PuntoDeVenta:
        p.drawRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
        p.drawRect(QRectF(8, 6, 8, 4));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) p.drawPoint(QPointF(9 + c * 3, 14 + r * 3));
        break;
    case Icono::Caja3D:
        p.drawPolygon(QPolygonF({{12, 3}, {21, 7}, {21, 17}, {12, 21}, {3, 17}, {3, 7}}));
        p.drawPolyline(QPolygonF({{3, 7}, {12, 11}, {21, 7}}));
        p.drawLine(QPointF(12, 11), QPointF(12, 21));
        break;
    case Icono::Personas:
        p.drawEllipse(QPointF(9, 8), 3.5, 3.5);
        p.drawArc(QRectF(3, 14, 12, 10), 0, 180 * 16);
        p.drawEllipse(QPointF(17, 9), 2.5, 2.5);
        p.drawArc(QRectF(14, 14, 8, 8), 0, 180 * 16);
        break;
    case Icono::Pesa:
        p.drawLine(QPointF(6, 12), QPointF(18, 12));
        p.drawRect(QRectF(3, 7, 3, 10));
        p.drawRect(QRectF(18, 7, 3, 10));
        break;
    case Icono::PersonaCheck:
        p.drawEllipse(QPointF(9, 8), 4, 4);
        p.drawArc(QRectF(2, 14, 14, 12), 0, 180 * 16);
        p.drawPolyline(QPolygonF({{15, 11}, {17.5, 13.5}, {22, 8}}));
        break;
    case Icono::CalendarioCruz:
        p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
        p.drawLine(QPointF(3, 9), QPointF(21, 9));
        p.drawLine(QPointF(8, 3), QPointF(8, 6));
        p.drawLine(QPointF(16, 3), QPointF(16, 6));
        p.drawLine(QPointF(9, 12), QPointF(15, 18));
        p.drawLine(QPointF(15, 12), QPointF(9, 18));
        break;
    case Icono::Historial:
        p.drawArc(QRectF(3, 3, 18, 18), 60 * 16, 300 * 16);
        p.drawPolyline(QPolygonF({{12, 7}, {12, 12}, {15, 14}}));
        p.drawPolyline(QPolygonF({{2, 7}, {5, 6}, {6, 3}}));
        break;
    case Icono::Recibo:
        p.drawPolygon(QPolygonF({{6, 2}, {18, 2}, {18, 22}, {15, 20}, {12, 22}, {9, 20}, {6, 22}}));
        p.drawLine(QPointF(9, 7), QPointF(15, 7));
        p.drawLine(QPointF(9, 11), QPointF(15, 11));
        p.drawLine(QPointF(9, 15), QPointF(13, 15));
        break;
    case Icono::CajaRegistradora:
        p.drawRect(QRectF(3, 12, 18, 8));
        p.drawRect(QRectF(6, 4, 12, 6));
        p.drawLine(QPointF(12, 10), QPointF(12, 12));
        p.drawLine(QPointF(8, 16), QPointF(16, 16));
        break;
    case Icono::Persona:
        p.drawEllipse(QPointF(12, 8), 4, 4);
        p.drawArc(QRectF(4, 14, 16, 14), 0, 180 * 16);
        break;
    case Icono::Credencial:
        p.drawRoundedRect(QRectF(3, 6, 18, 14), 2, 2);
        p.drawEllipse(QPointF(9, 12), 2.5, 2.5);
        p.drawLine(QPointF(14, 11), QPointF(18, 11));
        p.drawLine(QPointF(14, 15), QPointF(18, 15));
        p.drawLine(QPointF(10, 3), QPointF(14, 3));
        break;
    case Icono::Camion:
    case Icono::CamionContorno:
        p.drawRect(QRectF(2, 6, 12, 10));
        p.drawPolyline(QPolygonF({{14, 9}, {18, 9}, {22, 13}, {22, 16}, {14, 16}}));
        p.drawEllipse(QPointF(7, 18), 2, 2);
        p.drawEllipse(QPointF(17, 18), 2, 2);
        break;
    case Icono::Carrito:
        p.drawPolyline(QPolygonF({{2, 4}, {5, 4}, {8, 15}, {19, 15}, {21, 7}, {6, 7}}));
        p.drawEllipse(QPointF(9, 19), 1.5, 1.5);
        p.drawEllipse(QPointF(18, 19), 1.5, 1.5);
        break;
    case Icono::Barras:
        p.drawRect(QRectF(4, 12, 4, 8));
        p.drawRect(QRectF(10, 6, 4, 14));
        p.drawRect(QRectF(16, 9, 4, 11));
        break;
    case Icono::Hoja:
        p.drawPolygon(QPolygonF({{5, 2}, {15, 2}, {19, 6}, {19, 22}, {5, 22}}));
        p.drawLine(QPointF(8, 10), QPointF(16, 10));
        p.drawLine(QPointF(8, 14), QPointF(16, 14));
        p.drawLine(QPointF(8, 18), QPointF(13, 18));
        break;
    case Icono::DocumentoDevuelto:
        p.drawPolygon(QPolygonF({{5, 2}, {15, 2}, {19, 6}, {19, 22}, {5, 22}}));
        p.drawArc(QRectF(8, 9, 8, 8), 90 * 16, -270 * 16);
        p.drawPolyline(QPolygonF({{10, 7}, {12, 9}, {10, 11}}));
        break;
    case Icono::Celular:
        p.drawRoundedRect(QRectF(7, 2, 10, 20), 2, 2);
        p.drawLine(QPointF(10, 5), QPointF(14, 5));
        p.drawPoint(QPointF(12, 18.5));
        break;
    case Icono::Lupa:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    case Icono::Mas:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case Icono::Lapiz:
        p.drawPolygon(QPolygonF({{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}}));
        p.drawLine(QPointF(14, 6), QPointF(18, 10));
        break;
    case Icono::MenuPuntos:
        p.setBrush(p.pen().color());
        for (int y : {6, 12, 18}) p.drawEllipse(QPointF(12, y), 1.2, 1.2);
        p.setBrush(Qt::NoBrush);
        break;
    case Icono::Cruz:
        p.drawLine(QPointF(7, 7), QPointF(17, 17));
        p.drawLine(QPointF(17, 7), QPointF(7, 17));
        break;
    case Icono::Salud: {
        // A heart with a pulse line across it.
        QPainterPath corazon;
        corazon.moveTo(12, 20);
        corazon.cubicTo(4, 14, 2, 10, 4, 7);
        corazon.cubicTo(6, 3.5, 10, 4, 12, 7.5);
        corazon.cubicTo(14, 4, 18, 3.5, 20, 7);
        corazon.cubicTo(22, 10, 20, 14, 12, 20);
        p.drawPath(corazon);
        p.drawPolyline(QPolygonF({{6, 11.5}, {9, 11.5}, {10.5, 9}, {12.5, 14}, {14, 11.5}, {18, 11.5}}));
        break;
    }
    case Icono::Calendario:
        p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
        p.drawLine(QPointF(3, 9), QPointF(21, 9));
        p.drawLine(QPointF(8, 3), QPointF(8, 6));
        p.drawLine(QPointF(16, 3), QPointF(16, 6));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) p.drawPoint(QPointF(8 + c * 4, 13 + r * 4));
        break;
    }
}

void dibujarEstado(QPainter& p, IconoEstado kind)
{
    switch (kind) {
    case IconoEstado::Copo:
        // Three crossing strokes with a small fork at each end.
        for (int i = 0; i < 3; ++i) {
            p.save();
            p.translate(12, 12);
            p.rotate(60.0 * i);
            p.drawLine(QPointF(0, -9), QPointF(0, 9));
            for (int lado : {-1, 1}) {
                p.drawLine(QPointF(0, lado * 6), QPointF(-2.5, lado * 8.5));
                p.drawLine(QPointF(0, lado * 6), QPointF(2.5, lado * 8.5));
            }
            p.restore();
        }
        break;
    case IconoEstado::Tilde: p.drawPolyline(QPolygonF({{5, 12.5}, {10, 17.5}, {19, 7}})); break;
    case IconoEstado::Reproducir: p.drawPolygon(QPolygonF({{8, 5}, {19, 12}, {8, 19}})); break;
    case IconoEstado::Terminal:
        // A handheld card terminal: body, screen and a card slot on top.
        p.drawRoundedRect(QRectF(6, 3, 12, 18), 2, 2);
        p.drawRect(QRectF(8.5, 6, 7, 5));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) p.drawPoint(QPointF(9 + c * 3, 14.5 + r * 3));
        break;
    case IconoEstado::Error:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        p.drawPoint(QPointF(12, 16.5));
        break;
    case IconoEstado::Cruz:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
        p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
        break;
    case IconoEstado::Bloqueo:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(5.6, 18.4), QPointF(18.4, 5.6));
        break;
    case IconoEstado::Deshacer:
        p.drawPolyline(QPolygonF({{8, 5}, {4, 9}, {8, 13}}));
        p.drawArc(QRectF(4, 9, 15, 10), 90 * 16, -180 * 16);
        p.drawLine(QPointF(4, 9), QPointF(11.5, 9));
        p.drawLine(QPointF(11.5, 19), QPointF(8, 19));
        break;
    case IconoEstado::Reloj:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({{12, 7}, {12, 12}, {15.5, 14}}));
        break;
    }
}

}  // namespace

QIcon icono(Icono kind, const QColor& color, int size)
{
    return iconoTrazado(color, size, [kind](QPainter& p) { dibujar(p, kind); });
}

QIcon iconoEstado(IconoEstado kind, const QColor& color, int size)
{
    return iconoTrazado(color, size, [kind](QPainter& p) { dibujarEstado(p, kind); });
}
