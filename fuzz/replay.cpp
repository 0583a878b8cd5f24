// fuzz_replay TARGET PATH...: feeds every file under each PATH (a corpus
// folder or single files) to the fuzz target TARGET, in name order. Exit 0
// when each input was handled; a finding aborts the program. Without
// arguments, lists the targets.

#include "fuzz_target.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <string>

namespace {
std::map<std::string, fuzz::Objetivo>& objetivos()
{
    static std::map<std::string, fuzz::Objetivo> todos;
    return todos;
}
}  // namespace

bool fuzz::registrar(const char* nombre, Objetivo objetivo)
{
    objetivos()[nombre] = objetivo;
    return true;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        for (const auto& [nombre, objetivo] : objetivos()) std::printf("%s\n", nombre.c_str());
        return argc == 1 ? 0 : 2;
    }
    const auto it = objetivos().find(argv[1]);
    if (it == objetivos().end()) {
        std::fprintf(stderr, "fuzz_replay: unknown target %s\n", argv[1]);
        return 2;
    }
    QStringList archivos;
    for (int i = 2; i < argc; ++i) {
        const QString ruta = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(ruta).isDir()) {
            QDirIterator recorrido(ruta, QDir::Files, QDirIterator::Subdirectories);
            while (recorrido.hasNext()) archivos << recorrido.next();
        } else {
            archivos << ruta;
        }
    }
    archivos.sort();
    if (archivos.isEmpty()) {
        std::fprintf(stderr, "fuzz_replay: no inputs\n");
        return 2;
    }
    for (const QString& ruta : std::as_const(archivos)) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "fuzz_replay: cannot read %s\n", qPrintable(ruta));
            return 2;
        }
        const QByteArray entrada = f.readAll();
        std::printf("%s\n", qPrintable(ruta));  // the last one named is the one that failed
        std::fflush(stdout);
        it->second(reinterpret_cast<const std::uint8_t*>(entrada.constData()), std::size_t(entrada.size()));
    }
    std::printf("fuzz_replay %s: %lld inputs\n", argv[1], static_cast<long long>(archivos.size()));
    return 0;
}
