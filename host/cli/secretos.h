// Where passwords come from: typed on the terminal without echo, or one per
// line of standard input when that is a pipe or a file. They never come from
// the arguments, which other users can read in the process list.
#pragma once

#include <QString>

#include <cstdio>
#include <optional>

namespace arcavo::cli {

class FuenteDeSecretos {
public:
    virtual ~FuenteDeSecretos() = default;
    // Whether a person types the secrets; a new password is then asked twice.
    virtual bool esTerminal() const = 0;
    // The next secret, or nothing when the input has ended. The prompt is
    // shown only on a terminal.
    virtual std::optional<QString> leer(const QString& indicacion) = 0;
};

// One secret per line of a stream: the line end ("\n", or "\r\n") is removed
// and nothing else, so spaces at either end stay part of the password.
class SecretosEnLineas : public FuenteDeSecretos {
public:
    explicit SecretosEnLineas(std::FILE* flujo) : _flujo(flujo) {}
    bool esTerminal() const override { return false; }
    std::optional<QString> leer(const QString& indicacion) override;

private:
    std::FILE* _flujo;
};

// Standard input: the terminal when it is one, its lines otherwise.
class SecretosDeConsola : public FuenteDeSecretos {
public:
    SecretosDeConsola();
    bool esTerminal() const override { return _terminal; }
    std::optional<QString> leer(const QString& indicacion) override;

private:
    bool _terminal;
    SecretosEnLineas _lineas;
};

} // namespace arcavo::cli
