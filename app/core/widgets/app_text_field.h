#pragma once
// Outlined text field of the authentication screens: a label, the input,
// an optional trailing button and an optional error text (up to 3 lines).
// Autocorrection and suggestions are off; hidden text shows "•".

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

class AppTextField : public QWidget {
    Q_OBJECT
public:
    enum class Teclado { Texto, Email, Numero };

    AppTextField(const QString& label, bool hidden = false, Teclado teclado = Teclado::Texto,
                 QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    QString text() const;
    void setText(const QString& text);
    void setErrorText(const QString& text);  // empty hides it
    QString errorText() const;
    // Adds a button at the right end of the input (icon buttons carry a tooltip).
    void setTrailing(QToolButton* button);
    void setHidden(bool hidden);
    bool isTextHidden() const;

Q_SIGNALS:
    void submitted();
    void textChanged(const QString& text);

private:
    QLabel* label_;
    QLineEdit* edit_;
    QLabel* error_;
};

// The eye button of password fields: toggles the field's hidden text, with
// the tooltip "Ver contraseña" while hidden and "Ocultar contraseña" while shown.
QToolButton* crearBotonVerContrasena(AppTextField* field);
