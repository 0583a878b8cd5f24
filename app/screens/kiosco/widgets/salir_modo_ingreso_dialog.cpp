#include "screens/kiosco/widgets/salir_modo_ingreso_dialog.h"

#include "core/network/validation_errors.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/fila_formulario.h"
#include "screens/kiosco/resultado_ingreso.h"
#include "services/ingresos_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SalirModoIngresoDialog::SalirModoIngresoDialog(IngresosRepository& repository, QString tabletToken, QWidget* parent)
    : QDialog(parent), repository_(repository), tabletToken_(std::move(tabletToken))
{
    setObjectName(QStringLiteral("salirModoIngresoDialog"));
    setWindowTitle(kiosco_ui::kSalirDelModo);
    setAccessibleName(kiosco_ui::kSalirDelModo);
    app_theme::marcarOscuro(this);
    setMinimumWidth(420);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 20);
    auto* titulo = new QLabel(kiosco_ui::kSalirDelModo, this);
    titulo->setObjectName(QStringLiteral("tituloDialogo"));
    app_theme::rol(titulo, "titulo");
    auto* texto = new QLabel(QStringLiteral("Solo un administrador del gimnasio puede hacerlo."), this);
    texto->setObjectName(QStringLiteral("secundario"));
    texto->setWordWrap(true);
    col->addWidget(titulo);
    col->addWidget(texto);
    col->addSpacing(8);

    email_ = new QLineEdit(this);
    email_->setObjectName(QStringLiteral("email"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    col->addWidget(new FilaFormulario(QStringLiteral("Email"), email_, this));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    filaPassword_ = new FilaFormulario(QStringLiteral("Contraseña"), password_, this);
    col->addWidget(filaPassword_);
    // Up to two lines of error under the password.
    if (auto* error = filaPassword_->findChild<QLabel*>(QStringLiteral("error"))) {
        error->setWordWrap(true);
        error->setMaximumHeight(error->fontMetrics().lineSpacing() * 2 + 4);
    }

    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAccessibleName(QStringLiteral("Cancelar"));
    cancelar->setAutoDefault(false);
    salir_ = new QPushButton(QStringLiteral("Salir"), this);
    salir_->setObjectName(QStringLiteral("salir"));
    salir_->setAccessibleName(QStringLiteral("Salir"));
    salir_->setDefault(true);
    app_theme::rol(salir_, "accion");
    fila->addWidget(cancelar);
    fila->addWidget(salir_);
    col->addSpacing(8);
    col->addLayout(fila);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(salir_, &QPushButton::clicked, this, [this] { lanzar(this, salir()); });
    email_->setFocus();
}

QCoro::Task<> SalirModoIngresoDialog::salir()
{
    if (enviando_) co_return;
    QPointer<SalirModoIngresoDialog> self(this);
    enviando_ = true;
    salir_->setEnabled(false);
    filaPassword_->setError(QString());
    const QString email = email_->text().trimmed();
    const QString password = password_->text();
    const QString token = tabletToken_;
    IngresosRepository& repository = repository_;
    QString error;
    try {
        co_await repository.salir(token, email, password);
    } catch (const std::exception& e) {
        error = mensajeVerificacionAdmin(e);
    }
    if (!self) co_return;
    enviando_ = false;
    salir_->setEnabled(true);
    if (error.isEmpty()) {
        accept();
        co_return;
    }
    filaPassword_->setError(error);
    password_->setFocus();
}
