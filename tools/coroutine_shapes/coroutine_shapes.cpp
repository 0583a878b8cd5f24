// Which shapes of a statement holding co_await does the compiler destroy
// twice? The evidence behind "The coroutine rule" in docs/architecture.md.
//
// Every shape awaits a QCoro task that really suspends (it resumes from the
// event loop), once finishing normally and once throwing after the
// suspension. A tracked object allocates on construction and frees on
// destruction, and reports any object destroyed twice; under
// AddressSanitizer the second destruction is also a double free.
//
//   coroutine_shapes                  lists the shapes and what the rule says of each
//   coroutine_shapes SHAPE [throws]   runs one shape (exit 0: every object destroyed once)
//   coroutine_shapes --all            runs every shape in a process of its own; a table
//   coroutine_shapes --allowed        the same for the shapes the rule allows (a test)
// --all and --allowed exit 1 when a shape the rule allows is not clean.
//
// This file builds the forbidden shapes on purpose; scripts/check-coroutines
// leaves it out.

#include <QCoreApplication>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <QCoroTask>

#include <coroutine>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Addresses of the Rastreado objects alive right now: every constructor inserts its own address
// and the destructor erases it, so an address still here after the event loop ends belongs to an
// object that was never destroyed.
std::set<const void*> vivos;
// Counts every construction, copies and moves included; it is only printed in the final summary
// and plays no part in the exit code.
int construidos = 0;
// Counts destructor calls on addresses not in vivos; main exits 1 when this is not zero.
int dobles = 0;

// Each live object owns a heap int of its own, so destroying one twice both misses in vivos and,
// under AddressSanitizer, deletes the same pointer twice.
struct Rastreado {
    int* p;
    // Being non-explicit lets the "convertido" shape pass the int 1 where tomar expects a
    // Rastreado.
    Rastreado(int v) : p(new int(v)) { alta(); }  // implicit on purpose: the converted-argument shape
    Rastreado(const Rastreado& o) : p(new int(*o.p)) { alta(); }
    // The moved-from object keeps its own registration but drops the pointer, so its later
    // destruction frees nullptr; a second destruction of a moved-from object is therefore caught
    // only by vivos, not by the sanitizer.
    Rastreado(Rastreado&& o) noexcept : p(o.p)
    {
        o.p = nullptr;
        alta();
    }
    // With assignment deleted, an object's pointer can only come from a constructor, so each
    // registered address owns exactly one allocation.
    Rastreado& operator=(const Rastreado&) = delete;
    ~Rastreado()
    {
        // erase returns 0 when this address is not registered: the object was already destroyed
        // (or never constructed), so it is reported and counted, and the delete below still runs.
        if (!vivos.erase(this)) {
            ++dobles;
            std::fprintf(stderr, "destroyed twice: %p\n", static_cast<const void*>(this));
            std::fflush(stderr);
        }
        delete p;
    }
    void alta()
    {
        vivos.insert(this);
        ++construidos;
    }
    // Returns -1 for a moved-from object, so a printed value of -1 shows a shape read an object
    // after moving from it.
    int v() const { return p ? *p : -1; }
};

// Has no constructor, so a braced {Rastreado(1), Rastreado(2)} is aggregate initialisation, which
// is what the forbidden shapes agregado_llaves, agregado_al_lado and por_defecto_agregado
// exercise.
struct Par {
    Rastreado a;
    Rastreado b;
};
// User-declared constructors make this a non-aggregate: {} and () both call a constructor, giving
// r = 9, and built from Rastreado(1) and Rastreado(2) r holds 1 + 2 = 3.
struct ConConstructor {
    ConConstructor() : r(9) {}
    ConConstructor(Rastreado x, Rastreado y) : r(x.v() + y.v()) {}
    Rastreado r;
};
// An aggregate whose members are not aggregates: a default of {} aggregate-initialises it
// (forbidden), while AgregadoDeClases() value-initialises it; each member's default constructor
// runs either way, so c.a.r.v() is 9.
struct AgregadoDeClases {
    ConConstructor a;
    ConConstructor b;
};
using Consulta = QList<QPair<QString, QString>>;

// Resumes the awaiting coroutine from the event loop.
struct Siguiente {
    // Never ready, so every awaiting coroutine really suspends before it returns or throws.
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        // Resumption is deferred to a zero-delay timer so the coroutine continues from the event
        // loop and not inside await_suspend; nothing resumes unless app.exec is running.
        QTimer::singleShot(0, [h] { h.resume(); });
    }
    void await_resume() {}
};

QString textoLargo()
{
    return QString(40, QLatin1Char('x'));  // heap data, unlike a literal
}
Rastreado fabricar()
{
    // Returns a prvalue, so a call to it in an argument is an object made by a function rather
    // than by braces.
    return Rastreado(5);
}
int consumir(Rastreado r)
{
    return r.v();
}
int sumarPar(Par p)
{
    return p.a.v() + p.b.v();
}
// Calls the closure synchronously, so the closure is a temporary that lives only for the statement
// it appears in, beside the co_await.
template <class F> int llamar(F f)
{
    return f();
}

// ---- awaited coroutines: each suspends, then returns or throws ----
#define SUSPENDER_Y_QUIZAS_LANZAR                                                                                      \
    co_await Siguiente();                                                                                              \
    if (lanza) throw std::runtime_error("falla")

// Takes the object by value, so it is a parameter in this coroutine's frame; with lanza the throw
// happens after resuming from the event loop, while the caller's statement is still suspended with
// its temporaries alive.
QCoro::Task<int> tomar(Rastreado r, bool lanza)
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return r.v();
}
// Holds only a reference: the temporary it binds to belongs to the caller's full expression, which
// must stay alive across the suspension.
QCoro::Task<int> tomarRef(const Rastreado& r, bool lanza)
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return r.v();
}
QCoro::Task<int> tomarTexto(QString s, bool lanza)
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return int(s.size());
}
QCoro::Task<int> tomarValor(QJsonValue v, bool lanza)
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return int(v.toObject().size());
}
QCoro::Task<int> tomarPar(Par p, bool lanza)
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return p.a.v() + p.b.v();
}
QCoro::Task<int> tomarConConstructor(ConConstructor c, bool lanza)
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return c.r.v();
}
template <class F> QCoro::Task<int> tomarCierre(F f, bool lanza)
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return f();
}
QCoro::Task<int> tomarFuncion(std::function<int()> f, bool lanza)
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return f();
}
// A default argument is evaluated at the call site, so Rastreado(3) becomes part of the caller's
// co_await statement just like a written argument.
QCoro::Task<int> porDefectoConstructor(bool lanza, Rastreado r = Rastreado(3))
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return r.v();
}
QCoro::Task<int> porDefectoAgregado(bool lanza, Par p = {Rastreado(1), Rastreado(2)})
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return p.a.v();
}
QCoro::Task<int> porDefectoLlavesVaciasAgregado(bool lanza, AgregadoDeClases c = {})
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return c.a.r.v();
}
QCoro::Task<int> porDefectoParentesisAgregado(bool lanza, AgregadoDeClases c = AgregadoDeClases())
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return c.a.r.v();
}
QCoro::Task<int> porDefectoLlavesVaciasClase(bool lanza, ConConstructor c = {})
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return c.r.v();
}
// The result travels out through the task and is handed to the awaiting expression on co_await,
// which is what resultado_en_expresion consumes.
QCoro::Task<Rastreado> producir(bool lanza)
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    co_return Rastreado(7);
}
// The API layer's shape: a client call passing named locals on to the request.
QCoro::Task<int> enviar(QByteArray verbo, QString ruta, QJsonValue cuerpo, Consulta consulta, bool lanza)
{
    SUSPENDER_Y_QUIZAS_LANZAR;
    // For capa_api_consulta: "GET" is 3, "/articulos" is 10, the query has 1 entry and an
    // undefined body adds 0, giving 14.
    co_return int(verbo.size() + ruta.size() + consulta.size() + (cuerpo.isUndefined() ? 0 : 1));
}
// The verb and body are named locals on statements before the co_await and are moved in; the
// default Consulta() uses parentheses, not braces.
QCoro::Task<int> obtener(QString ruta, bool lanza, Consulta consulta = Consulta())
{
    QByteArray verbo("GET");
    QJsonValue nada(QJsonValue::Undefined);
    co_return co_await enviar(std::move(verbo), std::move(ruta), std::move(nada), std::move(consulta), lanza);
}

// ---- the shapes ----
struct Forma {
    const char* nombre;
    bool permitida;  // what the rule says
    const char* que;
    // Returns the task that evaluates the shape; the captureless lambdas in kFormas convert to
    // this function pointer.
    QCoro::Task<int> (*correr)(bool lanza);
};

// Table order is the order of the listing and of the --all table; buscar returns the first entry
// whose name matches.
const Forma kFormas[] = {
    // Allowed: objects made by a constructor or a function, conversions, copies.
    {"local_movido", true, "named local moved into a by-value argument",
     [](bool l) -> QCoro::Task<int> {
         Rastreado r(1);
         co_return co_await tomar(std::move(r), l);
     }},
    {"local_copiado", true, "named local copied into a by-value argument",
     [](bool l) -> QCoro::Task<int> {
         Rastreado r(1);
         // The copy into tomar's parameter is made by the copy constructor; r itself is destroyed
         // when this lambda's coroutine frame ends.
         co_return co_await tomar(r, l);
     }},
    {"prvalue", true, "object constructed in the argument: tomar(Rastreado(1))",
     [](bool l) -> QCoro::Task<int> { co_return co_await tomar(Rastreado(1), l); }},
    {"resultado_de_funcion", true, "a function's result as the argument",
     [](bool l) -> QCoro::Task<int> { co_return co_await tomar(fabricar(), l); }},
    {"convertido", true, "implicit conversion of the argument (int to a class)",
     [](bool l) -> QCoro::Task<int> { co_return co_await tomar(1, l); }},
    {"temporal_por_referencia", true, "temporary bound to a const& parameter",
     [](bool l) -> QCoro::Task<int> { co_return co_await tomarRef(Rastreado(1), l); }},
    {"texto_literal", true, "QStringLiteral argument",
     [](bool l) -> QCoro::Task<int> { co_return co_await tomarTexto(QStringLiteral("/articulos"), l); }},
    {"texto_construido", true, "QString made by a function, on the heap",
     [](bool l) -> QCoro::Task<int> { co_return co_await tomarTexto(textoLargo(), l); }},
    {"texto_concatenado", true, "QString concatenated in the argument (a built path)",
     [](bool l) -> QCoro::Task<int> {
         const QString id = textoLargo();
         co_return co_await tomarTexto(QStringLiteral("/articulos/") + id, l);
     }},
    {"texto_copiado", true, "named QString copied into the argument",
     [](bool l) -> QCoro::Task<int> {
         const QString s = textoLargo();
         co_return co_await tomarTexto(s, l);
     }},
    {"objeto_convertido", true, "named QJsonObject converted to a QJsonValue argument",
     [](bool l) -> QCoro::Task<int> {
         QJsonObject o;
         o.insert(QStringLiteral("clave"), textoLargo());
         co_return co_await tomarValor(o, l);
     }},
    {"constructor_parentesis", true, "class with a constructor, built with ()",
     [](bool l) -> QCoro::Task<int> {
         co_return co_await tomarConConstructor(ConConstructor(Rastreado(1), Rastreado(2)), l);
     }},
    {"agregado_nombrado", true, "aggregate built on a statement before, then moved in",
     [](bool l) -> QCoro::Task<int> {
         Par p{Rastreado(1), Rastreado(2)};
         co_return co_await tomarPar(std::move(p), l);
     }},
    {"cierre_nombrado", true, "closure capturing by copy, named on a statement before",
     [](bool l) -> QCoro::Task<int> {
         Rastreado r(1);
         auto f = [r] { return r.v(); };
         co_return co_await tomarCierre(std::move(f), l);
     }},
    {"cierre_por_referencia", true, "closure capturing by reference in the argument",
     [](bool l) -> QCoro::Task<int> {
         Rastreado r(1);
         co_return co_await tomarCierre([&r] { return r.v(); }, l);
     }},
    {"cierre_por_referencia_a_function", true, "closure capturing by reference, converted to std::function",
     [](bool l) -> QCoro::Task<int> {
         Rastreado r(1);
         co_return co_await tomarFuncion([&r] { return r.v(); }, l);
     }},
    {"condicional_de_nombres", true, "?: choosing between two named objects",
     [](bool l) -> QCoro::Task<int> {
         const Rastreado a(1), b(2);
         // a is chosen on the normal run and b on the throwing one; either way ?: yields a named
         // lvalue, so the parameter is an ordinary copy.
         const bool primero = !l;
         co_return co_await tomar(primero ? a : b, l);
     }},
    {"resultado_en_expresion", true, "the awaited result passed on: consumir(co_await producir())",
     [](bool l) -> QCoro::Task<int> { co_return consumir(co_await producir(l)); }},
    {"temporal_al_lado", true, "an object made beside the co_await in the same statement",
     [](bool l) -> QCoro::Task<int> { co_return fabricar().v() + co_await tomarTexto(QStringLiteral("x"), l); }},
    {"por_defecto_constructor", true, "default argument made by a constructor",
     [](bool l) -> QCoro::Task<int> { co_return co_await porDefectoConstructor(l); }},
    {"por_defecto_parentesis_agregado", true, "default argument T() of an aggregate",
     [](bool l) -> QCoro::Task<int> { co_return co_await porDefectoParentesisAgregado(l); }},
    {"por_defecto_llaves_vacias_clase", true, "default argument {} of a class with a constructor",
     [](bool l) -> QCoro::Task<int> { co_return co_await porDefectoLlavesVaciasClase(l); }},
    {"capa_api_consulta", true, "the API call: literal path, query copied in, locals passed on",
     [](bool l) -> QCoro::Task<int> {
         Consulta consulta;
         consulta.append({QStringLiteral("search"), textoLargo()});
         co_return co_await obtener(QStringLiteral("/articulos"), l, consulta);
     }},

    // Forbidden: aggregate initialisation (closures capturing by copy are
    // aggregates) and ?: making an object, anywhere in the statement.
    {"cierre_por_copia", false, "closure capturing by copy in the argument: [r] { ... }",
     [](bool l) -> QCoro::Task<int> {
         Rastreado r(1);
         co_return co_await tomarCierre([r] { return r.v(); }, l);
     }},
    {"cierre_inicializado", false, "closure with an init-capture: [x = std::move(r)]",
     [](bool l) -> QCoro::Task<int> {
         Rastreado r(1);
         co_return co_await tomarCierre([x = std::move(r)] { return x.v(); }, l);
     }},
    {"cierre_por_copia_a_function", false, "closure capturing by copy, converted to std::function",
     [](bool l) -> QCoro::Task<int> {
         Rastreado r(1);
         co_return co_await tomarFuncion([r] { return r.v(); }, l);
     }},
    {"cierre_al_lado", false, "closure capturing by copy beside the co_await",
     [](bool l) -> QCoro::Task<int> {
         Rastreado r(1);
         co_return llamar([r] { return r.v(); }) + co_await tomarTexto(textoLargo(), l);
     }},
    {"agregado_llaves", false, "braced aggregate argument: tomarPar({a, b})",
     [](bool l) -> QCoro::Task<int> {
         co_return co_await tomarPar({Rastreado(1), Rastreado(2)}, l);
     }},
    {"agregado_al_lado", false, "braced aggregate beside the co_await",
     [](bool l) -> QCoro::Task<int> {
         co_return sumarPar({Rastreado(1), Rastreado(2)}) + co_await tomarTexto(textoLargo(), l);
     }},
    {"por_defecto_agregado", false, "default argument that is a braced aggregate",
     [](bool l) -> QCoro::Task<int> { co_return co_await porDefectoAgregado(l); }},
    {"por_defecto_llaves_vacias_agregado", false, "default argument {} of an aggregate",
     [](bool l) -> QCoro::Task<int> { co_return co_await porDefectoLlavesVaciasAgregado(l); }},
    {"condicional_objeto", false, "?: making an object in the argument",
     [](bool l) -> QCoro::Task<int> {
         const bool primero = !l;
         // Both branches are prvalue Rastreado objects, so the conditional itself makes the
         // object, which is the forbidden case.
         co_return co_await tomar(primero ? fabricar() : Rastreado(2), l);
     }},
    {"condicional_texto", false, "?: making a QString in the argument",
     [](bool l) -> QCoro::Task<int> {
         const QString s = textoLargo();
         // s is never empty (40 characters), so s + s is taken and the argument holds 80
         // characters.
         co_return co_await tomarTexto(s.isEmpty() ? textoLargo() : s + s, l);
     }},
    {"condicional_al_lado", false, "?: making an object beside the co_await",
     [](bool l) -> QCoro::Task<int> {
         const bool primero = !l;
         co_return consumir(primero ? fabricar() : Rastreado(2)) + co_await tomarTexto(textoLargo(), l);
     }},
#if defined(__clang__)
    // GCC 12 refuses these ("array used as initializer").
    {"lista_llaves", false, "std::initializer_list argument: QJsonObject{{k, v}}",
     [](bool l) -> QCoro::Task<int> {
         co_return co_await tomarValor(QJsonObject{{QStringLiteral("clave"), textoLargo()}}, l);
     }},
#endif
};

// Reports either the value or the exception message and then stops the event loop in both cases;
// the verdict comes later from the tracker's counters, not from this function.
QCoro::Task<void> correrForma(const Forma& forma, bool lanza)
{
    try {
        const int v = co_await forma.correr(lanza);
        std::printf("value %d\n", v);
    } catch (const std::exception& e) {
        std::printf("exception: %s\n", e.what());
    }
    // Only makes app.exec return in main; the process keeps running to reset the task and print
    // the counts.
    QCoreApplication::exit(0);
}

const Forma* buscar(const QString& nombre)
{
    for (const Forma& f : kFormas)
        if (nombre == QLatin1String(f.nombre)) return &f;
    return nullptr;
}

// Each shape, normal and throwing, in a child process; one line per shape.
int correrTodas(bool soloPermitidas)
{
    int fallidas = 0;
    std::printf("%-36s %-9s %-8s %-8s\n", "shape", "rule", "normal", "throws");
    for (const Forma& f : kFormas) {
        if (soloPermitidas && !f.permitida) continue;
        QString resultados[2];
        // lanza 0 is the normal run and 1 the throwing run, and it indexes resultados in the same
        // order as the table columns.
        for (int lanza = 0; lanza < 2; ++lanza) {
            QProcess hijo;
            hijo.setProcessChannelMode(QProcess::MergedChannels);
            QStringList args{QString::fromLatin1(f.nombre)};
            if (lanza) args << QStringLiteral("throws");
            // Reruns this executable with the shape's name, so one shape's double free or abort
            // cannot affect the counters or the run of any other shape.
            hijo.start(QCoreApplication::applicationFilePath(), args);
            // A child gets at most 60 seconds to finish.
            hijo.waitForFinished(60000);
            const QByteArray salida = hijo.readAll();
            // Clean means a normal exit with code 0, which main returns only when nothing was
            // destroyed twice and nothing stayed alive.
            const bool limpio = hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0;
            // Merged channels put the child's stderr in salida, so the tracker's "destroyed twice"
            // line is checked first, then a sanitizer report; any other failure, such as a leak or
            // a crash, shows as FAILED.
            resultados[lanza] = limpio                       ? QStringLiteral("clean")
                : salida.contains("destroyed twice")         ? QStringLiteral("TWICE")
                : salida.contains("ERROR: AddressSanitizer") ? QStringLiteral("ASAN")
                                                             : QStringLiteral("FAILED");
            // Only allowed shapes count as failures and have their output echoed to stderr; a
            // forbidden shape that is not clean is the expected outcome.
            if (!limpio && f.permitida) {
                ++fallidas;
                std::fprintf(stderr, "%s\n", salida.constData());
            }
        }
        std::printf("%-36s %-9s %-8s %-8s %s\n", f.nombre, f.permitida ? "allowed" : "forbidden",
                    qPrintable(resultados[0]), qPrintable(resultados[1]), f.que);
    }
    return fallidas == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program path, leaving only the user's arguments.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        for (const Forma& f : kFormas)
            std::printf("%-36s %-9s %s\n", f.nombre, f.permitida ? "allowed" : "forbidden", f.que);
        return 0;
    }
    if (args.first() == QLatin1String("--all")) return correrTodas(false);
    if (args.first() == QLatin1String("--allowed")) return correrTodas(true);
    const Forma* forma = buscar(args.first());
    if (!forma) {
        std::fprintf(stderr, "unknown shape: %s\n", qPrintable(args.first()));
        return 2;
    }
    // Any second argument other than "throws", or none, runs the normal path.
    const bool lanza = args.value(1) == QLatin1String("throws");
    std::optional<QCoro::Task<void>> tarea;
    // The task is created from the event loop once exec is running, since Siguiente needs that
    // loop to resume; it is kept in the optional so it outlives the lambda, and main's locals
    // captured by reference outlive exec.
    QTimer::singleShot(0, [&] { tarea.emplace(correrForma(*forma, lanza)); });
    app.exec();
    // Destroys the task before the counters are read, so anything its coroutine frame still holds
    // is released and not reported as never destroyed.
    tarea.reset();
    // "never destroyed" is the number of addresses left in vivos: constructed objects whose
    // destructor never ran.
    std::printf("constructed %d, destroyed twice %d, never destroyed %zu\n", construidos, dobles, vivos.size());
    // Exit code 1 on any double destruction or any leaked object; this is what correrTodas reads
    // as clean or not.
    return dobles == 0 && vivos.empty() ? 0 : 1;
}
