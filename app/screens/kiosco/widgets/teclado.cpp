#include "screens/kiosco/widgets/teclado.h"

#include "core/theme/app_theme.h"
#include "core/widgets/progress_ring.h"
#include "screens/kiosco/widgets/kiosco_iconos.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Teclado::Teclado(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("teclado"));
    setAccessibleName(QStringLiteral("Ingresá tu DNI"));
    setFocusPolicy(Qt::StrongFocus);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto* caption = new QLabel(QStringLiteral("Ingresá tu DNI"), this);
    caption->setObjectName(QStringLiteral("tecladoCaption"));
    caption->setAlignment(Qt::AlignCenter);
    app_theme::rol(caption, "captionKiosco");
    pantalla_ = new QLabel(QStringLiteral(" "), this);
    pantalla_->setObjectName(QStringLiteral("tecladoDigitos"));
    pantalla_->setAlignment(Qt::AlignCenter);
    pantalla_->setTextFormat(Qt::PlainText);
    pantalla_->setAccessibleName(QStringLiteral("DNI"));
    app_theme::rol(pantalla_, "dniKiosco");
    col->addWidget(caption);
    col->addWidget(pantalla_);
    col->addSpacing(8);

    auto* grilla = new QGridLayout;
    grilla->setSpacing(12);
    for (int n = 1; n <= 9; ++n) {
        QPushButton* b = tecla(QString::number(n), QStringLiteral("tecla%1").arg(n));
        connect(b, &QPushButton::clicked, this, [this, n] { tipear(n); });
        grilla->addWidget(b, (n - 1) / 3, (n - 1) % 3);
    }
    borrar_ = tecla(QStringLiteral("Borrar"), QStringLiteral("teclaBorrar"));
    borrar_->setIcon(iconoKiosco(IconoKiosco::Retroceso, Qt::white, 28));
    borrar_->setIconSize(QSize(28, 28));
    connect(borrar_, &QPushButton::clicked, this, &Teclado::borrar);
    QPushButton* cero = tecla(QStringLiteral("0"), QStringLiteral("tecla0"));
    connect(cero, &QPushButton::clicked, this, [this] { tipear(0); });
    ingresar_ = tecla(QStringLiteral("Ingresar"), QStringLiteral("teclaIngresar"));
    app_theme::rol(ingresar_, "teclaIngresar");
    connect(ingresar_, &QPushButton::clicked, this, &Teclado::ingresar);
    ruedita_ = new ProgressRing(28, 3, Qt::white, ingresar_);
    ruedita_->hide();
    grilla->addWidget(borrar_, 3, 0);
    grilla->addWidget(cero, 3, 1);
    grilla->addWidget(ingresar_, 3, 2);
    col->addLayout(grilla, 1);
    actualizar();
}

QPushButton* Teclado::tecla(const QString& texto, const QString& nombre)
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    b->setAccessibleName(texto);
    // The keypad keeps the focus: Enter never presses a key.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumSize(88, 72);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    app_theme::rol(b, "teclaKiosco");
    return b;
}

void Teclado::setVerificando(bool verificando)
{
    if (verificando_ == verificando) return;
    verificando_ = verificando;
    actualizar();
}

void Teclado::limpiar()
{
    digitos_.clear();
    actualizar();
}

void Teclado::tipear(int digito)
{
    if (verificando_ || digitos_.size() >= kMaxDigitos || digito < 0 || digito > 9) return;
    digitos_ += QChar(u'0' + digito);
    actualizar();
}

void Teclado::borrar()
{
    if (verificando_ || digitos_.isEmpty()) return;
    digitos_.chop(1);
    actualizar();
}

void Teclado::ingresar()
{
    if (verificando_ || digitos_.size() < kMinParaIngresar) return;
    Q_EMIT ingresarPedido(digitos_);
}

void Teclado::actualizar()
{
    pantalla_->setText(digitos_.isEmpty() ? QStringLiteral(" ") : digitos_);
    ingresar_->setEnabled(!verificando_ && digitos_.size() >= kMinParaIngresar);
    ingresar_->setText(verificando_ ? QString() : QStringLiteral("Ingresar"));
    ruedita_->setVisible(verificando_);
    ruedita_->move((ingresar_->width() - ruedita_->width()) / 2, (ingresar_->height() - ruedita_->height()) / 2);
}

void Teclado::keyPressEvent(QKeyEvent* e)
{
    // Every key ends here (the kiosk has no back key): a held key types once.
    e->accept();
    if (e->isAutoRepeat()) return;
    switch (e->key()) {
    case Qt::Key_Backspace: borrar(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: ingresar(); return;
    default: break;
    }
    const QString texto = e->text();
    if (texto.size() == 1 && texto.at(0).isDigit() && texto.at(0).digitValue() >= 0) tipear(texto.at(0).digitValue());
}

void Teclado::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ruedita_->move((ingresar_->width() - ruedita_->width()) / 2, (ingresar_->height() - ruedita_->height()) / 2);
}
