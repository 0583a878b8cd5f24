#pragma once
// The profile the server last sent for the signed-in user (the "/me" body:
// name, roles, permissions, business), kept on this machine so the till can
// start without network. Never the password; the token stays in the secure
// store: the file keeps only a digest of it, so a profile is handed back only
// for the token it was saved with. Written at every sign-in (another user's
// profile is replaced), removed at logout and when the token is deleted.
// The file is korvale-perfil.json in the documents folder; reads and writes
// run off the UI thread, awaited through the database so the orderly end
// waits for their callers.

#include <QJsonObject>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>

class AppDatabase;
class AppScope;

class PerfilLocal {
public:
    PerfilLocal(QString carpeta, AppDatabase& db);
    static std::unique_ptr<PerfilLocal> create(AppScope& scope);

    // Replaces the stored profile. Failures reach the caller.
    QCoro::Task<void> guardar(QJsonObject usuario, QString token);
    // The profile saved with this token; none when there is none, it was
    // saved with another token, or the file cannot be read.
    QCoro::Task<std::optional<QJsonObject>> leer(QString token);
    QCoro::Task<void> borrar();

    QString ruta() const;
    static inline const QString kArchivo = QStringLiteral("korvale-perfil.json");

private:
    QString carpeta_;
    AppDatabase& db_;
};
