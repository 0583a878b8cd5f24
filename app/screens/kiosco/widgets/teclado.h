#pragma once
// The kiosk's DNI keypad: the caption "Ingresá tu DNI", the typed digits in
// large type, keys 1 to 9, "Borrar", 0 and "Ingresar". It keeps the keyboard
// focus (its keys take none, so Enter always asks to verify): a physical
// keyboard types digits, Backspace deletes, Enter or the keypad's Enter asks
// to verify, on key presses only. At most 11 digits; "Ingresar" only with
// more than 6; while verifying nothing is typed, deleted or asked.

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class ProgressRing;

class Teclado : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxDigitos = 11;
    static constexpr int kMinParaIngresar = 7;

    explicit Teclado(QWidget* parent = nullptr);

    const QString& digitos() const { return digitos_; }
    bool verificando() const { return verificando_; }
    // Marks verifying: "Ingresar" shows a spinner and every key is ignored.
    void setVerificando(bool verificando);
    void limpiar();

    void tipear(int digito);
    void borrar();
    // Asks to verify when allowed (ingresarPedido).
    void ingresar();

Q_SIGNALS:
    void ingresarPedido(const QString& dni);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPushButton* tecla(const QString& texto, const QString& nombre);
    void actualizar();

    QString digitos_;
    bool verificando_ = false;
    QLabel* pantalla_;
    QPushButton* borrar_;
    QPushButton* ingresar_;
    ProgressRing* ruedita_;
};
