#include "screens/socios/widgets/fila_ficha.h"

#include "core/theme/app_theme.h"
#include "core/widgets/iconos.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

FilaFicha::FilaFicha(const QString& titulo, const QString& subtitulo, QWidget* parent)
    : QPushButton(parent), titulo_(new QLabel(titulo, this)), subtitulo_(new QLabel(subtitulo, this))
{
    setAccessibleName(titulo);
    setAccessibleDescription(subtitulo);
    setCursor(Qt::PointingHandCursor);
    app_theme::rol(this, "filaFicha");
    for (QLabel* l : {titulo_, subtitulo_}) {
        l->setTextFormat(Qt::PlainText);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    app_theme::rol(titulo_, "negrita");
    app_theme::rol(subtitulo_, "secundario");
    subtitulo_->setObjectName(QStringLiteral("subtituloFila"));
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(titulo_);
    textos->addWidget(subtitulo_);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(icono(Icono::Chevron, colores::kTextoSecundario, 18).pixmap(18, 18));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(16, 10, 12, 10);
    fila->addLayout(textos, 1);
    fila->addWidget(chevron);
}

QSize FilaFicha::sizeHint() const
{
    return layout()->sizeHint().expandedTo(QPushButton::sizeHint());
}

QSize FilaFicha::minimumSizeHint() const
{
    return QSize(QPushButton::minimumSizeHint().width(), layout()->minimumSize().height());
}

void FilaFicha::setSubtitulo(const QString& subtitulo)
{
    subtitulo_->setText(subtitulo);
    setAccessibleDescription(subtitulo);
}

QString FilaFicha::subtitulo() const
{
    return subtitulo_->text();
}

void FilaFicha::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && isEnabled()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}
