#pragma once
// The scrolled page of form and record screens: the screen's body holds a
// frameless scroll area on the light background; inside it a column at most
// anchoMaximo wide, centred, with the page margins. The caller fills columna.

class QScrollArea;
class QVBoxLayout;
class QWidget;

struct PaginaDesplazable {
    QScrollArea* scroll;
    QWidget* pagina;
    QVBoxLayout* columna;
};

PaginaDesplazable paginaDesplazable(QWidget* cuerpo, int anchoMaximo);
