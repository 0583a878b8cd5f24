#pragma once
// The article search index kept beside the local tables (see app_database.cpp):
// an FTS5 trigram table over the searched columns of local_articulos, keyed by
// the article's rowid. Not one of the schema's tables.

inline constexpr const char* kIndiceArticulos = "local_articulos_busqueda";
