#include "core/widgets/campo_fecha.h"

#include "core/formato.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/widgets/iconos.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

CampoFecha::CampoFecha(const QString& titulo, QWidget* parent)
    : QWidget(parent), titulo_(titulo), boton_(new QPushButton(this)), quitar_(new QToolButton(this))
{
    boton_->setObjectName(QStringLiteral("campoFechaBoton"));
    boton_->setAccessibleName(titulo);
    boton_->setIcon(icono(Icono::Calendario, colores::kTextoSecundario, 18));
    boton_->setCursor(Qt::PointingHandCursor);
    app_theme::rol(boton_, "campoFecha");
    boton_->installEventFilter(this);
    quitar_->setObjectName(QStringLiteral("quitarFecha"));
    quitar_->setToolTip(QStringLiteral("Quitar fecha"));
    quitar_->setAccessibleName(QStringLiteral("Quitar fecha"));
    quitar_->setIcon(icono(Icono::Cruz, colores::kTextoSecundario, 18));
    quitar_->setAutoRaise(true);
    quitar_->setCursor(Qt::PointingHandCursor);

    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);
    fila->addWidget(boton_, 1);
    fila->addWidget(quitar_);
    setFocusProxy(boton_);

    connect(boton_, &QPushButton::clicked, this, [this] { lanzar(this, elegir()); });
    connect(quitar_, &QToolButton::clicked, this, [this] {
        setFecha(std::nullopt);
        boton_->setFocus();
    });
    mostrar();
}

void CampoFecha::setFecha(std::optional<QDate> fecha)
{
    if (fecha && !fecha->isValid()) fecha.reset();
    if (fecha == fecha_) return;
    fecha_ = fecha;
    mostrar();
    Q_EMIT fechaCambiada();
}

void CampoFecha::setRango(QDate minima, QDate maxima)
{
    minima_ = minima;
    maxima_ = maxima;
}

QDate CampoFecha::diaInicial() const
{
    const QDate dia = fecha_.value_or(hoy_());
    if (dia > maxima_) return maxima_;
    if (dia < minima_) return minima_;
    return dia;
}

void CampoFecha::mostrar()
{
    boton_->setText(fecha_ ? fechaCorta(*fecha_) : QStringLiteral("Sin fecha"));
    quitar_->setVisible(fecha_.has_value());
}

bool CampoFecha::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == boton_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool abrir = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F4
            || (key->key() == Qt::Key_Down && key->modifiers().testFlag(Qt::AltModifier));
        if (abrir) {
            lanzar(this, elegir());
            return true;
        }
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && fecha_) {
            setFecha(std::nullopt);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<std::optional<QDate>> elegirDia(QWidget* parent, QString titulo, QDate minima, QDate maxima, QDate inicial)
{
    auto* dialogo = new QDialog(parent);
    dialogo->setObjectName(QStringLiteral("selectorFecha"));
    dialogo->setWindowTitle(titulo);
    auto* col = new QVBoxLayout(dialogo);
    auto* calendario = new QCalendarWidget(dialogo);
    calendario->setObjectName(QStringLiteral("calendario"));
    calendario->setAccessibleName(titulo);
    calendario->setFirstDayOfWeek(Qt::Monday);
    calendario->setGridVisible(false);
    calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendario->setDateRange(minima, maxima);
    calendario->setSelectedDate(inicial < minima ? minima : (inicial > maxima ? maxima : inicial));
    col->addWidget(calendario);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialogo);
    for (const auto& [boton, texto] : {std::pair{QDialogButtonBox::Ok, QStringLiteral("Aceptar")},
                                       std::pair{QDialogButtonBox::Cancel, QStringLiteral("Cancelar")}}) {
        botones->button(boton)->setText(texto);
        botones->button(boton)->setAccessibleName(texto);
    }
    QObject::connect(botones, &QDialogButtonBox::accepted, dialogo, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    QObject::connect(calendario, &QCalendarWidget::activated, dialogo, &QDialog::accept);
    col->addWidget(botones);
    dialogo->open();
    calendario->setFocus();
    QPointer<QCalendarWidget> elegido(calendario);
    const int resultado = co_await esperarDialogo(dialogo);
    if (resultado != QDialog::Accepted || !elegido) co_return std::nullopt;
    co_return elegido->selectedDate();
}

QCoro::Task<> CampoFecha::elegir()
{
    if (abierto_) co_return;
    abierto_ = true;
    QPointer<CampoFecha> self(this);
    const QDate inicial = diaInicial();
    const std::optional<QDate> dia = co_await elegirDia(this, titulo_, minima_, maxima_, inicial);
    if (!self) co_return;
    abierto_ = false;
    if (dia) setFecha(*dia);
    boton_->setFocus();
}
