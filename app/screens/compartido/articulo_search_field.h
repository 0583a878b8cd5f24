#pragma once
// The article search field of every screen that sells or buys: finds articles
// by text or barcode and hands the chosen one to the screen.
//
// Each change of the text restarts a 350 ms timer; when it fires, the text as
// typed is searched and the first page of results is listed under the field;
// a listing of the local mirror brings its next rows as the list scrolls to
// its end.
// Enter with non-blank text searches at once and selects the first result, so
// a barcode scanner that types a code and Enter adds the article directly.
// Only the newest search may change the list: a slower, older answer is
// dropped. A failed search stops the progress indicator and leaves the list
// as it was. Selecting clears the text and the list and gives the focus back
// to the field (or drops it, in the compact arrangement).
//
// Enter (or a scan) that adds nothing never passes in silence: the error
// sound plays and a message under the field names the code ("No se encontró
// «7791234000000».") or says why the search failed; the text stays selected
// so the next scan replaces it. The message goes with the next change.

#include "models/articulo_model.h"
#include "services/articulos_repository.h"

#include <QList>
#include <QWidget>
#include <QCoroTask>

#include <functional>

class AppScope;
class ArticuloResultadosModel;
class ProgressRing;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class BusquedaRemota;
class SoundPlayer;

class ArticuloSearchField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAltoMaximoLista = 240;
    // The sound of an Enter or a scan that added nothing (ours; see app/assets/audio).
    static constexpr const char* kSonidoError = ":/audio/error.wav";

    // Answers the articles for a text after the first `desde` already listed:
    // with desde 0 the first page (the server's, or the local mirror's
    // offline), later the mirror's next rows while quedanEnElEspejo says so.
    using Buscador = std::function<QCoro::Task<ArticulosPage>(QString texto, int desde)>;

    // Searches through the articles repository of scope; sounds through its platform.
    explicit ArticuloSearchField(AppScope& scope, bool compact = false, QWidget* parent = nullptr);
    ArticuloSearchField(Buscador buscar, bool compact = false, QWidget* parent = nullptr);
    ~ArticuloSearchField() override;

    static Buscador buscadorDe(AppScope& scope);

    QLineEdit* campo() const { return campo_; }
    QListView* lista() const { return lista_; }
    // The articles listed now.
    const QList<ArticuloModel>& resultados() const;
    bool buscando() const { return buscando_; }
    void setCompact(bool compact) { compact_ = compact; }
    // Where the error sound plays (none: silent).
    void setSonido(SoundPlayer* sonido) { sonido_ = sonido; }
    // The message of the last Enter that added nothing, hidden when there is none.
    QLabel* aviso() const { return aviso_; }
    // The search's timing (tests shorten it).
    BusquedaRemota& busqueda() const { return *busqueda_; }
    // Moves the keyboard focus to the text (F2).
    void enfocar();

    // The price line of a result: "$" + sale price, " → $" + current price
    // while a promotion is in force, " · stock: " + stock when known.
    static QString textoPrecio(const ArticuloModel& a);

Q_SIGNALS:
    void seleccionado(const ArticuloModel& articulo);
    // A search finished (with results or not) or failed; for tests and measurements.
    void busquedaTerminada();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void alCambiarTexto(const QString& text);
    void alEnviar();
    QCoro::Task<> buscar(QString text, bool elegirPrimero);
    QCoro::Task<> traerMas();
    void elegir(const ArticuloModel& articulo);
    void elegirIndice(const QModelIndex& index);
    void mostrarResultados(ArticulosPage page, const QString& texto);
    void limpiarResultados();
    void setBuscando(bool on);
    void avisarNadaAgregado(const QString& texto);
    void quitarAviso();

    Buscador buscar_;
    bool compact_;
    QLineEdit* campo_;
    QLabel* aviso_;
    ProgressRing* progreso_;
    QListView* lista_;
    ArticuloResultadosModel* modelo_;
    BusquedaRemota* busqueda_;
    bool buscando_ = false;
    // The text of the results listed.
    QString textoMostrado_;
    SoundPlayer* sonido_ = nullptr;
};
