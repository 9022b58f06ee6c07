// The painted background of screens ① and ②: vertical lines side by side, shading from a
// start colour at the left towards an end colour. It lies under every other control.
#pragma once

#include <QWidget>

namespace kotopal {

class GradientBackdrop : public QWidget {
    Q_OBJECT
public:
    // Colours as 0x00BBGGRR values.
    GradientBackdrop(quint32 start, quint32 end, QWidget *parent);

    quint32 startColour() const { return start_; }
    quint32 endColour() const { return end_; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    quint32 start_;
    quint32 end_;
};

} // namespace kotopal
