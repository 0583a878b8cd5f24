#pragma once
// A fuzz target: KORVALE_FUZZ_TARGET(name) { ... } receives one input.
//
// Built by the clang preset (KORVALE_FUZZ) as a libFuzzer program of its own
// (build/clang/fuzz/fuzz_<name>); in every build the same function is also
// registered in fuzz_replay, which feeds it each file of fuzz/corpus/<name>/
// (the test run's regression check).
//
// A target returns normally for any input it accepts or refuses; a broken
// property calls exigir(), which aborts with the reason.

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

using Objetivo = int (*)(const std::uint8_t* data, std::size_t size);
bool registrar(const char* nombre, Objetivo objetivo);

// The input as bytes, without copying.
inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Aborts (a finding) when a property does not hold.
inline void exigir(bool cumple, const char* propiedad)
{
    if (cumple) return;
    std::fprintf(stderr, "property broken: %s\n", propiedad);
    std::fflush(stderr);
    std::abort();
}

// For targets that need a Qt application object (network classes): one for
// the whole run; the replay program already has its own.
inline void aplicacion()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char nombre[] = "fuzz";
    static char* argv[] = {nombre, nullptr};
    static QCoreApplication app(argc, argv);
}

}  // namespace fuzz

#if defined(KORVALE_LIBFUZZER)
#define KORVALE_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#define KORVALE_FUZZ_TARGET(name)                                                                                      \
    static int fuzz_##name(const std::uint8_t* data, std::size_t size);                                                \
    [[maybe_unused]] static const bool registrado_##name = fuzz::registrar(#name, &fuzz_##name);                       \
    static int fuzz_##name(const std::uint8_t* data, std::size_t size)
#endif
