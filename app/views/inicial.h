// Inicial, the application root: owns the one general state for the whole run,
// sets the window's title, theme and locale, and holds the start page.
#pragma once

#include <QWidget>

#include <memory>

namespace arcavo {

class EstadoGeneral;
class PaginaInicial;

class Inicial : public QWidget {
    Q_OBJECT

public:
    explicit Inicial(QWidget* padre = nullptr);
    ~Inicial() override;

    // The general state, created the first time a view asks for it.
    EstadoGeneral& estadoGeneral();

    PaginaInicial* paginaInicial() const { return _pagina; }

protected:
    // Ctrl+Q closes the window in every view (the home view asks first when
    // an open sheet has changes).
    void keyPressEvent(QKeyEvent* evento) override;

private:
    std::unique_ptr<EstadoGeneral> _estado;
    PaginaInicial* _pagina;
};

} // namespace arcavo
