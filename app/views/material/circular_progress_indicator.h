// Material's indeterminate circular progress indicator: an arc that turns,
// growing and shrinking, while work of unknown length runs. Underneath it is
// a QProgressBar without a range, so assistive tools announce a busy
// indicator under the accessible name its owner gives it.
#pragma once

#include <QElapsedTimer>
#include <QProgressBar>

class QTimer;

namespace arcavo::material {

class CircularProgressIndicator : public QProgressBar {
    Q_OBJECT

public:
    // size: the indicator's square, the 4-pixel arc drawn inside it.
    explicit CircularProgressIndicator(int size = 48, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {_size, _size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int _size;
    // Frames come from a timer, not from an animation of the layer: the arc
    // turns as long as the work lasts, also with animations turned off, and
    // waiting for a window's animations to end does not wait for it.
    QTimer* _frames;
    QElapsedTimer _clock;
};

} // namespace arcavo::material
