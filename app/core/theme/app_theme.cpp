#include "core/theme/app_theme.h"

#include <QApplication>
#include <QStyle>
#include <QVariant>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>

namespace colores {

QColor deTono(const QString& tono)
{
    static const QList<QPair<QString, QColor>> tonos{
        {QStringLiteral("exito"), kExito},
        {QStringLiteral("peligro"), kPeligro},
        {QStringLiteral("alerta"), kAlerta},
        {QStringLiteral("exitoFuerte"), kExitoFuerte},
        {QStringLiteral("alertaFuerte"), kAlertaFuerte},
        {QStringLiteral("error"), kError},
        {QStringLiteral("vuelto"), kVuelto},
        {QStringLiteral("congelado"), QColor(0x00, 0x97, 0xA7)},  // #0097A7 a frozen membership
        {QStringLiteral("devuelto"), QColor(0x8D, 0x4E, 0x3A)},  // #8D4E3A a refunded card charge
        {QStringLiteral("tenue"), kTextoTenue},
        {QStringLiteral("tendencia"), QColor(0x00, 0x89, 0x7B)},  // #00897B the current month of the sales trend
        {QStringLiteral("tendenciaClara"), QColor(0x80, 0xCB, 0xC4)},  // #80CBC4 the other months
    };
    for (const auto& [nombre, color] : tonos)
        if (nombre == tono) return color;
    return kTexto;
}

}  // namespace colores

namespace app_theme {

void rol(QWidget* w, const char* rol)
{
    w->setProperty("rol", QString::fromLatin1(rol));
}

void tono(QWidget* w, const char* tono)
{
    const QString nuevo = QString::fromLatin1(tono);
    if (w->property("tono").toString() == nuevo) return;
    w->setProperty("tono", nuevo);
    // A property selector is matched when the widget is polished: polish again.
    w->style()->unpolish(w);
    w->style()->polish(w);
}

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

QString hojaSnackBar()
{
    return QStringLiteral("background: #232C63; color: #FFFFFF; border-radius: 8px; padding: 12px 18px; "
                          "font-family: \"PT Sans\"; font-size: 14px;");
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
QWidget#arranque { background: #141A33; }
HomeTopBar QWidget[rol="separador"] { background: rgba(255,255,255,0.25); }
SyncStatusIndicator { border: none; background: transparent; }
QLabel[rol="marcaSinConexion"] { background: #E8A23C; color: #141A33; border-radius: 10px; padding: 2px 10px; font-weight: bold; }
QLabel[rol="contadorRechazadas"] { background: #E0505F; color: #FFFFFF; border-radius: 8px; padding: 0 6px; }
QLabel[rol="marcaNombre"] { color: white; background: transparent; }
QLabel[rol="marcaTexto"] { color: #C9CFEE; background: transparent; }

/* Roles (app_theme::rol): widgets say what they are, the look lives here. */
QLabel[rol="titulo"] { font-size: 18px; font-weight: bold; }
QLabel[rol="tituloGrande"] { font-size: 20px; font-weight: bold; }
QLabel[rol="textoGrande"] { font-size: 15px; }
QLabel[rol="textoMediano"] { font-size: 18px; }
QLabel[rol="negrita"] { font-weight: bold; }
QLabel[rol="cursiva"] { font-style: italic; }
QLabel[rol="destacado"] { font-weight: bold; font-size: 16px; }
QLabel[rol="seccion"] { font-weight: bold; font-size: 16px; margin-top: 8px; }
QLabel[rol="secundario"] { color: #5A6280; }
QLabel[rol="nota"] { color: #5A6280; font-size: 12px; }
QLabel[rol="apagado"] { color: #6B7080; }
QLabel[rol="tenue"] { color: #8A90A6; }
QLabel[rol="error"] { color: #C62828; }
QLabel[rol="exito"] { color: #1E9E6F; font-weight: bold; }
QLabel[rol="vuelto"] { color: #1B8A3A; font-weight: bold; font-size: 16px; }
QLabel[rol="monto"] { font-weight: bold; }
QLabel[rol="tecla"] { background: #FFFFFF; border: 1px solid #C3C8DA; border-radius: 4px; padding: 1px 6px;
  font-weight: bold; color: #232C63; font-size: 12px; }
QLabel[rol="totalEtiqueta"] { font-size: 18px; color: #5A6280; }
QLabel[rol="totalAncho"] { color: #141A33; font-size: 44px; font-weight: bold; }
QLabel[rol="totalCompacto"] { color: #141A33; font-size: 30px; font-weight: bold; }
QLabel[rol="tituloBloque"] { font-size: 17px; font-weight: bold; color: #141A33; }
QLabel[rol="nombreFicha"] { font-size: 26px; font-weight: bold; color: #141A33; }
QLabel[rol="textoFicha"] { font-size: 14px; }
QLabel[rol="cifra"] { font-size: 20px; font-weight: bold; color: #141A33; }
QLabel[rol="saldo"] { font-size: 20px; font-weight: bold; }
QLabel[rol="chipInactivo"] { background: #FDECEA; color: #C62828; border-radius: 10px; padding: 2px 10px; font-weight: bold; }
QLabel[rol="iconoAnulada"] { color: #C62828; font-size: 20px; }
QLabel[rol="chipAnulada"] { background: #FDECEA; color: #C62828; border-radius: 10px; padding: 2px 10px; font-weight: bold; }
QLabel[rol="puesto"] { background: #DDE2F7; color: #232C63; border-radius: 13px; font-weight: bold; font-size: 12px; }
QLabel[rol="totalVenta"] { font-size: 18px; font-weight: bold; color: #141A33; }
QLabel[rol="motivoAnulacion"] { color: #C62828; }
QLabel[rol="montoCredito"] { font-weight: bold; color: #C62828; }
QLabel[rol="cantidadDevolver"] { font-size: 16px; font-weight: bold; min-width: 28px; }
QFrame[rol="panelVentas"] { background: #FFFFFF; border: 1px solid #DDE0EC; border-radius: 12px; }
QFrame[rol="panelVentas"][angosto="true"] { background: transparent; border: none; }
QLabel[rol="etiquetaSelector"] { color: #5A6280; font-size: 11px; border: none; }
QLabel[rol="valorSelector"] { font-size: 14px; border: none; }
/* Tones (app_theme::tono): the colour follows the value. */
QLabel[tono="exito"] { color: #1E9E6F; }
QLabel[tono="peligro"] { color: #E0505F; }
QLabel[tono="alerta"] { color: #E8A23C; }
QLabel[tono="exitoFuerte"] { color: #2E7D32; }
QLabel[tono="alertaFuerte"] { color: #B26A00; }
QLabel[tono="error"] { color: #C62828; }
QLabel[tono="vuelto"] { color: #1B8A3A; }
QLabel[tono="sinVenta"] { color: #B26A00; font-weight: bold; }

QFrame[rol="tarjeta"] { background: #FFFFFF; border: 1px solid #DDE0EC; border-radius: 12px; }
QFrame[rol="barraInferior"] { background: #FFFFFF; border-top: 1px solid #DDE0EC; }
QFrame[rol="divisor"] { color: #DDE0EC; }
QFrame[rol="divisorOscuro"] { color: #3A4270; }
QFrame[rol="aviso"] { background: rgba(232, 162, 60, 38); border-radius: 8px; }
QFrame[rol="avisoError"] { background: rgba(198, 40, 40, 26); border-radius: 8px; }
QLabel[rol="etiquetaFicha"] { font-weight: bold; color: #3A4060; }
QScrollArea[rol="transparente"], QScrollArea[rol="transparente"] > QWidget > QWidget { background: transparent; }
QScrollArea[rol="fondoClaro"], QScrollArea[rol="fondoClaro"] > QWidget > QWidget { background: #F4F5FA; }

QPushButton[rol="accion"] { background: #3D4FA8; color: white; font-weight: bold; border-radius: 8px; padding: 0 20px; }
QPushButton[rol="accion"]:disabled { background: #A9B0D6; }
QPushButton[rol="accionPeligro"] { background: #C62828; color: white; font-weight: bold; border-radius: 8px; padding: 0 20px; }
QPushButton[rol="accionPeligro"]:hover { background: #D84343; }
QPushButton[rol="accionPeligro"]:focus { border: 2px solid #1D2233; }
QPushButton[rol="accionAcento"] { background: #FF700F; color: white; font-weight: bold; border-radius: 16px;
  min-height: 48px; padding: 0 20px; }
QPushButton[rol="accionAcento"]:disabled { background: #F3C3A0; color: #FFFFFF; }
QPushButton[rol="segmento"] { padding: 6px 18px; border: 1px solid #3D4FA8; background: white; color: #3D4FA8; }
QPushButton[rol="segmento"]:checked { background: #3D4FA8; color: white; }
QPushButton[rol="campoFecha"] { background: #FFFFFF; color: #1D2233; border: 1px solid #C3C8DA; border-radius: 8px;
  text-align: left; padding: 0 10px; min-height: 36px; }
QPushButton[rol="campoFecha"]:focus { border: 2px solid #3D4FA8; }
QPushButton[rol="filaFicha"] { background: #FFFFFF; border: 1px solid #DDE0EC; border-radius: 12px; padding: 0; }
QPushButton[rol="filaFicha"]:hover { background: #F0F1F8; }
QPushButton[rol="filaFicha"]:focus { border: 2px solid #3D4FA8; }
QPushButton[rol="filaFicha"] QLabel:disabled { color: #8A90A6; }
/* A check-in row: a card, which opens the member when it has one. */
QFrame[rol="filaIngreso"] { background: #FFFFFF; border: 1px solid #DDE0EC; border-radius: 12px; }
QFrame[rol="filaIngreso"][abrible="true"]:hover { background: #F0F1F8; }
QFrame[rol="filaIngreso"]:focus { border: 2px solid #3D4FA8; }
QLabel[rol="chipAlerta"] { background: #FFF3E0; color: #B26A00; border-radius: 9px; padding: 1px 8px; font-weight: bold; font-size: 11px; }
QLabel[rol="chipPeligro"] { background: #FDECEA; color: #C62828; border-radius: 9px; padding: 1px 8px; font-weight: bold; font-size: 11px; }
/* Choice chips (days of a routine, muscle groups) and small text buttons of cards. */
QPushButton[rol="chip"] { min-height: 32px; padding: 0 14px; border-radius: 16px; background: #FFFFFF; color: #1D2233;
  border: 1px solid #C3C8DA; }
QPushButton[rol="chip"]:checked { background: #DDE2F7; color: #232C63; border: 1px solid #3D4FA8; font-weight: bold; }
QPushButton[rol="chip"]:focus { border: 2px solid #3D4FA8; }
QPushButton[rol="botonChico"] { min-height: 28px; padding: 0 10px; border-radius: 6px; background: #FFFFFF;
  color: #3D4FA8; border: 1px solid #C3C8DA; }
QPushButton[rol="botonChico"]:hover { background: #F0F1F8; }
QPushButton[rol="botonChico"]:focus { border: 2px solid #3D4FA8; }
QPushButton[rol="botonChico"]:disabled { color: #A9B0C6; border-color: #E2E5EF; }
QPushButton[rol="botonContorno"] { min-height: 40px; padding: 0 16px; border-radius: 8px; background: #FFFFFF;
  color: #3D4FA8; border: 1px solid #3D4FA8; font-weight: bold; }
QPushButton[rol="botonContorno"]:hover { background: #F0F1F8; }
QPushButton[rol="botonContorno"]:focus { border: 2px solid #3D4FA8; }
QLabel[rol="insignia"] { background: #FF700F; color: white; border-radius: 8px; padding: 1px 8px; font-size: 11px;
  font-weight: bold; }
QToolButton[rol="flotante"] { background: #FF700F; border-radius: 16px; border: none; }
QToolButton[rol="flotante"]:hover { background: #FF8533; }
QToolButton[rol="flotante"]:focus { border: 2px solid #3D4FA8; }
QToolButton[rol="barraGrande"] { color: white; font-size: 20px; }

/* Electronic invoice of a sale: the voucher box tinted by its state, the test chip, outlined actions. */
QFrame[rol="comprobante"] { border-radius: 8px; background: rgba(232, 162, 60, 30); border: 1px solid #E8A23C; }
QFrame[rol="comprobante"][tono="exito"] { background: rgba(30, 158, 111, 28); border: 1px solid #1E9E6F; }
QFrame[rol="comprobante"][tono="peligro"] { background: rgba(224, 80, 95, 26); border: 1px solid #E0505F; }
QFrame[rol="comprobante"] QLabel { background: transparent; border: none; }
QLabel[rol="chipPrueba"] { background: #FFE9C7; color: #B26A00; border-radius: 9px; padding: 1px 8px; font-weight: bold; font-size: 11px; }
QPushButton[rol="contorno"] { background: white; color: #3D4FA8; border: 1px solid #3D4FA8; border-radius: 8px; padding: 6px 14px; font-weight: bold; }
QPushButton[rol="contorno"]:hover { background: #EEF0FA; }
QPushButton[rol="contorno"]:focus { border: 2px solid #3D4FA8; }
QPushButton[rol="contorno"]:disabled { color: #A9B0D6; border-color: #A9B0D6; }

QListView[rol="lista"] { background: #FFFFFF; border: 1px solid #DDE0EC; border-radius: 12px; }
QListView[rol="listaPlana"] { background: white; }
QListView[rol="listaTexto"] { background: white; border: 1px solid #DDE0EC; border-radius: 10px; padding: 6px; font-size: 14px; }
QListView#resultadosArticulos { background: #FFFFFF; border: 1px solid #DDE0EC; border-radius: 8px; }
QListView#resultadosArticulos::item:selected { background: #E7E9F4; }

/* Form pages: inline errors, help and labels. */
QWidget#paginaClara QLabel#error { color: #E0505F; }
QWidget#paginaClara QLabel#ayudaCampo { color: #6B7190; }
QWidget#paginaClara QLabel#etiquetaCampo { color: #3A4060; }

/* Shared inputs of the sale. */
ClienteSelectorField { background: white; border: 1px solid #C4C8D8; border-radius: 8px; }
ClienteSelectorField:focus { border: 2px solid #3D4FA8; }
FormaPagoSelector[modo="chips"] QPushButton[formaPago="true"] { min-height: 32px; padding: 0 14px; border-radius: 16px;
  background: #FFFFFF; color: #1D2233; border: 1px solid #C3C8DA; }
FormaPagoSelector[modo="chips"] QPushButton[formaPago="true"]:checked { background: #DDE2F7; color: #232C63;
  border: 1px solid #3D4FA8; font-weight: bold; }
FormaPagoSelector[modo="segmentado"] QPushButton[formaPago="true"] { min-height: 36px; padding: 0 14px; border-radius: 0;
  background: #FFFFFF; color: #1D2233; border: 1px solid #C3C8DA; margin: 0; }
FormaPagoSelector[modo="segmentado"] QPushButton[formaPago="true"]:checked { background: #DDE2F7; color: #232C63;
  font-weight: bold; }
FormaPagoSelector QPushButton[formaPago="true"]:focus { border: 2px solid #3D4FA8; }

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
/* The check-in kiosk: dark blue, large keys, results in one colour with white text. */
ModoIngresoScreen[rol="kiosco"][tema="oscuro"] { background: #0B1E4A; }
*[tema="oscuro"] QLabel[rol="captionKiosco"] { color: #C9CFEE; font-size: 24px; }
*[tema="oscuro"] QLabel[rol="dniKiosco"] { color: #FFFFFF; font-size: 52px; font-weight: bold; min-height: 72px; }
*[tema="oscuro"] QLabel[rol="marcaKioscoGrande"] { color: #FFFFFF; font-size: 32pt; font-weight: bold; }
*[tema="oscuro"] QLabel[rol="marcaKioscoChica"] { color: #FFFFFF; font-size: 20pt; font-weight: bold; }
*[tema="oscuro"] QPushButton[rol="teclaKiosco"] { background: rgba(255,255,255,0.10); color: #FFFFFF; font-size: 30px;
  border: 1px solid rgba(255,255,255,0.18); border-radius: 16px; min-height: 72px; }
*[tema="oscuro"] QPushButton[rol="teclaKiosco"]:pressed { background: rgba(255,255,255,0.28); }
*[tema="oscuro"] QPushButton[rol="teclaIngresar"] { background: #1E9E6F; color: #FFFFFF; font-size: 24px; font-weight: bold;
  border: none; border-radius: 16px; min-height: 72px; }
*[tema="oscuro"] QPushButton[rol="teclaIngresar"]:pressed { background: #1B8A3A; }
*[tema="oscuro"] QPushButton[rol="teclaIngresar"]:disabled { background: rgba(30,158,111,0.30); color: rgba(255,255,255,0.45); }
*[tema="oscuro"] QToolButton[rol="candadoKiosco"] { background: transparent; border: none; }
*[tema="oscuro"] QToolButton[rol="candadoKiosco"]:hover { background: rgba(255,255,255,0.08); }
QWidget[rol="resultadoAprobado"] { background: #2E7D32; }
QWidget[rol="resultadoRechazado"] { background: #C62828; }
QWidget[rol="resultadoError"] { background: #B26A00; }
*[tema="oscuro"] QLabel[rol="saludoKiosco"] { color: #FFFFFF; font-size: 34px; }
*[tema="oscuro"] QLabel[rol="titularKiosco"] { color: #FFFFFF; font-size: 48px; font-weight: bold; }
*[tema="oscuro"] QLabel[rol="lineaKiosco"] { color: #FFFFFF; font-size: 26px; }
/* Home: the day summary. */
QFrame[rol="panelVentas"] { background: #141A33; border-radius: 16px; }
QLabel[rol="ventasEtiqueta"] { color: #C9CFEE; font-size: 14px; background: transparent; }
QLabel[rol="ventasError"] { color: #FF8A8A; font-size: 14px; background: transparent; }
QLabel[rol="ventasTotal"] { color: #FFFFFF; font-size: 36px; font-weight: bold; background: transparent; }
QLabel[rol="ventasMonto"] { color: #FFFFFF; font-size: 14px; font-weight: bold; background: transparent; }
QPushButton[rol="nuevaVentaGrande"] { background: #FF700F; color: #FFFFFF; font-size: 24px; font-weight: bold;
  border-radius: 16px; text-align: left; padding: 0 24px; }
QPushButton[rol="nuevaVentaGrande"]:hover { background: #FF8533; }
QPushButton[rol="nuevaVentaGrande"]:focus { border: 3px solid #141A33; }
QPushButton[rol="tarjetaResumen"], QPushButton[rol="mitadIzquierda"], QPushButton[rol="mitadDerecha"] {
  background: #FFFFFF; border: 1px solid #DDE0EC; border-radius: 12px; padding: 0; text-align: left; min-height: 76px; }
QPushButton[rol="tarjetaResumen"][borde="true"][tono="exito"] { border: 2px solid #1E9E6F; }
QPushButton[rol="tarjetaResumen"][borde="true"][tono="alerta"] { border: 2px solid #E8A23C; }
QPushButton[rol="tarjetaResumen"][borde="true"][tono="peligro"] { border: 2px solid #E0505F; }
QPushButton[rol="mitadIzquierda"] { border: none; border-right: 1px solid #DDE0EC; border-radius: 0; background: transparent; }
QPushButton[rol="mitadDerecha"] { border: none; border-radius: 0; background: transparent; }
QPushButton[rol="tarjetaResumen"]:hover, QPushButton[rol="mitadIzquierda"]:hover, QPushButton[rol="mitadDerecha"]:hover { background: #F0F1F8; }
QPushButton[rol="tarjetaResumen"]:focus, QPushButton[rol="mitadIzquierda"]:focus, QPushButton[rol="mitadDerecha"]:focus { border: 2px solid #3D4FA8; }
QFrame[rol="tarjetaAvisos"] { background: #FFFFFF; border: 1px solid #DDE0EC; border-radius: 12px; }
QFrame[rol="tarjetaAvisos"][borde="true"][tono="alerta"] { border: 2px solid #E8A23C; }
QFrame[rol="tarjetaAvisos"][borde="true"][tono="peligro"] { border: 2px solid #E0505F; }
QLabel[rol="tituloTarjeta"] { font-size: 16px; font-weight: bold; color: #1D2233; background: transparent; }

/* The version band and the required-update page. */
QWidget#bandaActualizacion[tema="oscuro"] { background: #141A33; }
QWidget#actualizacionObligatoria[tema="oscuro"] { background: #141A33; }
QWidget#panelMarca { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #141A33, stop:1 #232C63); }
)");
}

}  // namespace app_theme
