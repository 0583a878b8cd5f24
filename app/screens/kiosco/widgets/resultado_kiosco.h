#pragma once
// A verification's result over the whole kiosk, in one colour (green
// approved, red refused, amber error) with a large check or cross, the
// greeting, the headline and the lines in white. Announced to screen readers
// as one text. A tap anywhere or any key asks to close it (cerrarPedido).

#include "screens/kiosco/resultado_ingreso.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

class ResultadoKiosco : public QWidget {
    Q_OBJECT
public:
    explicit ResultadoKiosco(QWidget* parent = nullptr);
    void mostrar(const ResultadoIngreso& resultado);
    const ResultadoIngreso& resultado() const { return resultado_; }

Q_SIGNALS:
    void cerrarPedido();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ResultadoIngreso resultado_;
    QLabel* icono_;
    QLabel* saludo_;
    QLabel* titular_;
    QWidget* lineas_;
    QVBoxLayout* lineasLayout_;
};
