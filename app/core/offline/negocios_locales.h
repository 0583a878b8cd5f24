#pragma once
// Local data belongs to one business. Each business signed in on this
// installation has a database file of its own (mirror, queue of offline
// operations and time of the last pull): the first business ever signed in
// keeps korvale.sqlite (the file made before businesses were told apart is
// its own), every other gets korvale-<its key>.sqlite. Which file belongs to
// which business, with the business's name, is kept in
// korvale-negocios.json beside them.
//
// Signing in to a business moves the shared AppDatabase to that business's
// file (AppDatabase::usarArchivo) before its token is set, so nothing of an
// earlier business is shown, pulled over or replayed with another
// business's token: its queue waits in its own file until a user of that
// business signs in again.

#include <QList>
#include <QObject>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>

class AppDatabase;
class AppScope;

// A business that has local data on this installation.
struct NegocioLocal {
    QString clave;  // the tenant's id, or "nombre:" and its name when the server sends no id
    QString nombre;  // the business's name, for people
    QString archivo;  // the database file's name in the folder
    bool operator==(const NegocioLocal&) const = default;
};

// What korvale-negocios.json holds.
struct IndiceDeNegocios {
    QList<NegocioLocal> negocios;

    // The entry of clave, made when there is none: the first business
    // ever takes korvale.sqlite, the others a file named after their key.
    // The name is brought up to date.
    const NegocioLocal& registrar(const QString& clave, const QString& nombre);

    static IndiceDeNegocios leer(const QByteArray& json);
    QByteArray json() const;
};

namespace negocios_locales {
// The key of a business: its id, or its name when there is no id.
QString clave(const std::optional<QString>& tenantId, const std::optional<QString>& nombre);
// The file of a business that is not the first: korvale-<clave>.sqlite when
// the key is plain (letters, digits, "-", "_", at most 64), otherwise a
// digest of it, so no key can name a path.
QString archivoPara(const QString& clave);
inline const QString kIndice = QStringLiteral("korvale-negocios.json");
}  // namespace negocios_locales

class NegociosLocales : public QObject {
    Q_OBJECT
public:
    NegociosLocales(AppDatabase& db, QString carpeta, QObject* parent = nullptr);
    static std::unique_ptr<NegociosLocales> create(AppScope& scope);

    // Moves the database to the file of this business (recorded on first
    // use). A failure to write the record reaches the caller; the database
    // is then left where it was.
    QCoro::Task<void> usar(QString clave, QString nombre);
    // The key of the business whose file is in use; empty before any.
    const QString& actual() const { return actual_; }
    // The other businesses with a database file here, with the file's path.
    QCoro::Task<QList<NegocioLocal>> otros();
    QString ruta(const QString& archivo) const;
    // Called by the sign-in once the new business's token is set.
    void avisarSesionLista();

Q_SIGNALS:
    // A sign-in set its token after moving to its business's data (the
    // sync controller starts a run for it).
    void sesionLista();
    // A sign-in of another business than the one before is ready (its
    // token set, right before sesionLista): what is held in memory of the
    // earlier business must be dropped.
    void negocioCambiado();

private:
    AppDatabase& db_;
    QString carpeta_;
    QString actual_;
    bool otroNegocio_ = false;
};
