#include "core/theme/app_theme.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>

namespace AppTheme {

void registrarFuentes()
{
    for (const char* f : {":/fonts/PTSans-Regular.ttf", ":/fonts/PTSans-Bold.ttf", ":/fonts/PTSans-Italic.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(f));
    QFont font(kFamilia);
    font.setPointSizeF(10.5);
    QApplication::setFont(font);
}

void marcarOscuro(QWidget* w)
{
    w->setProperty("tema", QStringLiteral("oscuro"));
    w->setAttribute(Qt::WA_StyledBackground, true);
}

QString hojaDeEstilo()
{
    return QStringLiteral(R"(
* { font-family: "PT Sans"; }
QWidget#paginaClara, AppScaffold, HomeScreen { background: #F4F5FA; }
QLabel { color: #1D2233; }

/* Outlined inputs with white fill. */
QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox {
  background: #FFFFFF; color: #1D2233; border: 1px solid #C3C8DA; border-radius: 8px;
  padding: 8px 10px; selection-background-color: #3D4FA8; lineedit-password-character: 8226;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus { border: 2px solid #3D4FA8; }

QPushButton { min-height: 36px; border-radius: 8px; padding: 0 16px; background: #E7E9F4; color: #1D2233; border: none; }
QPushButton:hover { background: #DCDFEE; }
QPushButton:focus { border: 2px solid #3D4FA8; }
PrimaryButton { min-height: 48px; max-height: 48px; background: #3D4FA8; color: #FFFFFF; font-weight: bold; font-size: 15px; }
PrimaryButton:hover { background: #4A5DBA; }
PrimaryButton:disabled { background: #5A69B5; color: #FFFFFF; }
PrimaryButton:focus { border: 2px solid #FF700F; }
QToolButton { border: none; border-radius: 6px; padding: 4px; }
QToolButton:hover { background: rgba(61,79,168,0.12); }
QToolButton:focus { border: 1px solid #3D4FA8; }

QFrame#tarjeta { background: #FFFFFF; border: 1px solid #DDE0EC; border-radius: 12px; }
QDialog { background: #FFFFFF; border-radius: 12px; }

/* Snack bar. */
QLabel#snackBar { background: #232C63; color: #FFFFFF; border-radius: 8px; padding: 12px 18px; font-size: 14px; }

/* Top bar, title band, side bar. */
HomeTopBar { background: #232C63; }
HomeTopBar QLabel { color: #FFFFFF; }
HomeTopBar QLabel#rolUsuario, HomeTopBar QLabel#relojFecha { color: #C9CFEE; }
HomeTopBar QToolButton { color: #FFFFFF; }
HomeTopBar QToolButton:hover { background: rgba(255,255,255,0.14); }
QWidget#bandaTitulo { background: #3D4FA8; }
QWidget#bandaTitulo QLabel { color: #FFFFFF; font-weight: bold; font-size: 18px; }
QWidget#bandaTitulo QToolButton { color: #FFFFFF; font-size: 18px; }
AppSidebar { background: #FFFFFF; border-right: 1px solid #DDE0EC; }
SidebarEntry { background: transparent; border: none; border-radius: 0; text-align: left; padding: 0 16px; color: #1D2233; min-height: 44px; }
SidebarEntry:hover { background: #F0F1F8; }
SidebarEntry[actual="true"] { font-weight: bold; }
AccesoSeccion { background: #FFFFFF; border: 1px solid #DDE0EC; border-radius: 12px; min-height: 96px; color: #1D2233; font-weight: bold; }
AccesoSeccion:hover { border: 1px solid #3D4FA8; }
AccesoSeccion:focus { border: 2px solid #3D4FA8; }
QLabel#encabezado { font-size: 20px; font-weight: bold; color: #1D2233; }

/* Dark theme: authentication, kiosk, gates. */
*[tema="oscuro"] { background: #141A33; }
*[tema="oscuro"] QLabel { color: #FFFFFF; background: transparent; }
*[tema="oscuro"] QLabel#secundario { color: #C9CFEE; }
*[tema="oscuro"] QLabel#error { color: #FF8A8A; }
*[tema="oscuro"] QLabel#encabezado { color: #FFFFFF; font-size: 26px; }
*[tema="oscuro"] QLineEdit { background: transparent; color: #FFFFFF; border: 1px solid #5A6396; }
*[tema="oscuro"] QLineEdit:focus { border: 2px solid #C9CFEE; }
*[tema="oscuro"] QLabel#etiquetaCampo { color: #C9CFEE; }
*[tema="oscuro"] QPushButton#botonContorno { background: transparent; color: #FFFFFF; border: 1px solid #5A6396; min-height: 46px; }
*[tema="oscuro"] QPushButton#botonContorno:hover { background: rgba(255,255,255,0.08); }
*[tema="oscuro"] QPushButton#botonContorno:disabled { color: #7A82AA; }
*[tema="oscuro"] QPushButton[enlace="true"] { background: transparent; color: #C9CFEE; border: none; min-height: 24px; padding: 0 2px; text-decoration: underline; }
*[tema="oscuro"] QPushButton[enlace="true"]:focus { color: #FF700F; }
*[tema="oscuro"] QToolButton { color: #FFFFFF; }
*[tema="oscuro"] QPushButton#tarjetaTenant { background: #232C63; color: #FFFFFF; text-align: left; padding: 0 16px; min-height: 56px; font-size: 16px; border: 1px solid #2F3A7A; }
*[tema="oscuro"] QPushButton#tarjetaTenant:hover { background: #2B357A; }
*[tema="oscuro"] QPushButton#tarjetaTenant:focus { border: 2px solid #FF700F; }
QWidget#panelMarca { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #141A33, stop:1 #232C63); }
)");
}

}  // namespace AppTheme
