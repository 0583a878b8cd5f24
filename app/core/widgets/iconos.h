#pragma once
// Line icons drawn with QPainter, so they look the same on every machine.

#include <QColor>
#include <QIcon>

enum class Icono {
    Ojo,
    OjoTachado,
    Salir,
    Volver,
    Chevron,
    Inicio,
    Campana,
    // Sections.
    PuntoDeVenta,
    Caja3D,
    Personas,
    Pesa,
    PersonaCheck,
    CalendarioCruz,
    Historial,
    Recibo,
    CajaRegistradora,
    Persona,
    Credencial,
    Camion,
    Carrito,
    Barras,
    Hoja,
    CamionContorno,
    DocumentoDevuelto,
    Celular,
    // Actions and marks of lists and forms.
    Lupa,
    Mas,
    Lapiz,
    MenuPuntos,
    Cruz,
    Salud,
    Calendario,
};

QIcon icono(Icono kind, const QColor& color, int size = 24);
