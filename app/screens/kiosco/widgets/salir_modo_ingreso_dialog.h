#pragma once
// "Salir del modo ingreso": an administrator's e-mail and password, checked
// by the server. The dialog stays open on a failure, with the reason under
// the password; it is accepted once the server accepted an administrator.

#include <QDialog>
#include <QString>
#include <QCoroTask>

class QLineEdit;
class QPushButton;
class FilaFormulario;
class IngresosRepository;

class SalirModoIngresoDialog : public QDialog {
    Q_OBJECT
public:
    SalirModoIngresoDialog(IngresosRepository& repository, QString tabletToken, QWidget* parent = nullptr);

private:
    QCoro::Task<> salir();

    IngresosRepository& repository_;
    QString tabletToken_;
    QLineEdit* email_;
    QLineEdit* password_;
    FilaFormulario* filaPassword_;
    QPushButton* salir_;
    bool enviando_ = false;
};
