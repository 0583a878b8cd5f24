#pragma once
// The brand colours, PT Sans and the one style sheet of the application.
// The light theme covers the signed-in area; a widget with the property
// tema="oscuro" (app_theme::marcarOscuro) and everything inside it takes the
// dark theme of the authentication screens, the kiosk and the gates.
//
// Colours live only here: widgets say what they are with a role
// (app_theme::rol: "tarjeta", "titulo", "secundario"...) and, for texts whose
// colour follows a value, a tone (app_theme::tono: "exito", "peligro"...);
// the style sheet gives each its look. Code that paints takes its colours
// from colores. No screen calls setStyleSheet.

#include <QColor>
#include <QString>

class QWidget;

namespace colores {
inline const QColor kNavy{0x14, 0x1A, 0x33};  // #141A33
inline const QColor kNavyClaro{0x23, 0x2C, 0x63};  // #232C63 panels, bars, snack bar
inline const QColor kLavanda{0xC9, 0xCF, 0xEE};  // #C9CFEE secondary text on navy
inline const QColor kNaranja{0xFF, 0x70, 0x0F};  // #FF700F accent
inline const QColor kAzul{0x3D, 0x4F, 0xA8};  // #3D4FA8 brand blue
inline const QColor kBorde{0xDD, 0xE0, 0xEC};  // #DDE0EC card border
inline const QColor kFondoClaro{0xF4, 0xF5, 0xFA};  // page background of the signed-in area

// Texts, icons and lines of the light theme.
inline const QColor kTexto{0x1D, 0x22, 0x33};  // #1D2233
inline const QColor kTextoSecundario{0x5A, 0x62, 0x80};  // #5A6280
inline const QColor kTextoApagado{0x6B, 0x70, 0x80};  // #6B7080
inline const QColor kTextoTenue{0x8A, 0x90, 0xA6};  // #8A90A6 no figure, scheduled promotion
inline const QColor kIconoApagado{0x5B, 0x63, 0x7A};  // #5B637A side bar icons
inline const QColor kIconoVacio{0x9A, 0xA0, 0xB8};  // #9AA0B8 large empty-state icons
inline const QColor kSeleccion{0xE7, 0xE9, 0xF4};  // #E7E9F4 selected row
inline const QColor kEncima{0xF0, 0xF1, 0xF8};  // #F0F1F8 row under the pointer
inline const QColor kSeleccionSuave{0xEE, 0xF0, 0xFA};  // #EEF0FA selected history row
inline const QColor kMorado{0x8B, 0x5F, 0xE0};  // #8B5FE0 members' accent, active member's avatar

// Tones of states: cash differences, stock, sync, promotions.
inline const QColor kExito{0x1E, 0x9E, 0x6F};  // #1E9E6F
inline const QColor kPeligro{0xE0, 0x50, 0x5F};  // #E0505F
inline const QColor kAlerta{0xE8, 0xA2, 0x3C};  // #E8A23C
// Tones of amounts on white cards: balances, account movements, change.
inline const QColor kExitoFuerte{0x2E, 0x7D, 0x32};  // #2E7D32
inline const QColor kAlertaFuerte{0xB2, 0x6A, 0x00};  // #B26A00
inline const QColor kError{0xC6, 0x28, 0x28};  // #C62828 error texts, debts over the limit
inline const QColor kVuelto{0x1B, 0x8A, 0x3A};  // #1B8A3A cash change, promotional price in results

// The colour the style sheet gives a tone (see app_theme::tono).
QColor deTono(const QString& tono);
}  // namespace colores

namespace app_theme {
inline const QString kFamilia = QStringLiteral("PT Sans");
// Registers the bundled PT Sans faces and makes PT Sans the application font.
void registrarFuentes();
// The whole style sheet (light, with the dark scope).
QString hojaDeEstilo();
// The look of the snack bar, which floats over the window outside the styled content.
QString hojaSnackBar();
// Puts w and its children in the dark theme.
void marcarOscuro(QWidget* w);
// The role of w in the style sheet (property "rol").
void rol(QWidget* w, const char* rol);
// The tone of a text whose colour follows its value (property "tono"):
// "exito", "peligro", "alerta", "exitoFuerte", "alertaFuerte", "error",
// "vuelto". Applied again when it changes.
void tono(QWidget* w, const char* tono);
}  // namespace app_theme
