#pragma once
// A failure of the local database: it cannot be opened, a statement failed,
// a constraint refused a row, or an insert lacks a required column (the last
// is caught before SQLite sees the statement).

#include "core/network/api_error.h"

class DatabaseError : public AppError {
public:
    using AppError::AppError;
};
