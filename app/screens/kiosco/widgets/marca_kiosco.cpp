#include "screens/kiosco/widgets/marca_kiosco.h"

#include "core/theme/app_theme.h"
#include "core/widgets/iconos.h"
#include "core/widgets/imagen_redondeada.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
int anchoLogo(bool grande)
{
    return grande ? 160 : 72;
}
}  // namespace

MarcaKiosco::MarcaKiosco(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("marcaKiosco"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    imagen_ = new QLabel(this);
    imagen_->setObjectName(QStringLiteral("marcaLogo"));
    imagen_->setAlignment(Qt::AlignCenter);
    nombre_ = new QLabel(this);
    nombre_->setObjectName(QStringLiteral("marcaNombre"));
    nombre_->setAlignment(Qt::AlignCenter);
    nombre_->setTextFormat(Qt::PlainText);
    nombre_->setWordWrap(true);
    nombre_->hide();
    col->addStretch(1);
    col->addWidget(imagen_, 0, Qt::AlignHCenter);
    col->addWidget(nombre_);
    col->addStretch(1);
    setGrande(true);
    mostrarLogo();
}

void MarcaKiosco::setGrande(bool grande)
{
    grande_ = grande;
    app_theme::rol(nombre_, grande ? "marcaKioscoGrande" : "marcaKioscoChica");
    nombre_->style()->unpolish(nombre_);
    nombre_->style()->polish(nombre_);
    mostrarLogo();
}

void MarcaKiosco::setNombre(const QString& nombre)
{
    nombre_->setText(nombre);
    nombre_->setVisible(!nombre.trimmed().isEmpty());
}

void MarcaKiosco::setLogo(const QByteArray& bytes)
{
    logo_ = bytes;
    mostrarLogo();
}

void MarcaKiosco::mostrarLogo()
{
    const int ancho = anchoLogo(grande_);
    if (auto pm = imagenRedondeada(logo_, ancho, 0, ancho / 8.0)) {
        imagen_->setPixmap(*pm);
        imagen_->setAccessibleName(QStringLiteral("Logo del gimnasio"));
        return;
    }
    logo_.clear();
    imagen_->setPixmap(icono(Icono::Pesa, Qt::white, ancho * 2 / 3).pixmap(ancho * 2 / 3));
    imagen_->setAccessibleName(QString());
}
