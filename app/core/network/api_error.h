#pragma once
// Errors of the application. Every failure is an exception:
//  - ApiError: a failed server call, carrying the reply (status and decoded
//    body) or none (no connection, time-out, name not resolved). A failure
//    without a reply is the one signal of being offline.
//  - ParseError: a reply that cannot be read into the expected model.
//  - AppError: any other failure with a text meant for the user.

#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>

class AppError : public std::exception {
public:
    explicit AppError(QString message);
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

class ParseError : public AppError {
public:
    using AppError::AppError;
};

class ApiError : public AppError {
public:
    // A failure without any reply from the server.
    static ApiError noReply(const QString& reason);
    // A reply with a status outside 200..299. body is the decoded JSON, or
    // undefined when the body was not JSON (an HTML error page, for example).
    static ApiError withReply(int status, QJsonValue body);

    bool hasReply() const { return status_.has_value(); }
    // The HTTP status; 0 when there was no reply.
    int status() const { return status_.value_or(0); }
    const QJsonValue& body() const { return body_; }
    // A refusal of what was sent (400, 409, 422: invalid, or in conflict with
    // what the server holds), as opposed to a refusal of who sent it or a
    // failure of the server.
    bool esRechazoDeDatos() const
    {
        const int s = status();
        return s == 400 || s == 409 || s == 422;
    }

private:
    ApiError(QString message, std::optional<int> status, QJsonValue body);
    std::optional<int> status_;
    QJsonValue body_;
};

// True when e is an ApiError without a reply: the caller may fall back to the
// local store.
bool esSinRespuesta(const std::exception& e);
