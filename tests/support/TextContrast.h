// The contrast of every text a window shows, judged by what is really drawn: the window is
// rendered, each text-bearing widget's text colour is the palette role its kind is painted
// with (a push button's ButtonText, a check box's WindowText, a text box's Text, an item's own
// foreground…), which must be found among the pixels of its text, and its background is what
// the rendering holds around the text (the design's own fills, a painted backdrop, a style
// sheet's colour, or the system's background).
#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

namespace kotopal::test {

struct TextContrast {
    QString where; // the widget's design name (or class) and the text, for the message
    QColor text;
    QList<QColor> backgrounds; // the colours around the text, each a visible share of it
    double ratio = 21;         // the lowest contrast of `text` with `backgrounds`
    bool drawn = true;         // `text` was found among the rendered pixels
    // Drawn in the system's own selection colours, which the desktop's theme chooses: reported
    // but not held against the window.
    bool systemSelection = false;
};

// Every visible, enabled text of `window` (widgets in a scroll area are scrolled into view
// one after another). Disabled controls are left out: their text is meant to recede.
QList<TextContrast> textContrasts(QWidget *window);

// The messages for the texts below `minimum` or whose colour was not drawn; empty when all
// read.
QStringList unreadableTexts(const QList<TextContrast> &texts, double minimum);

} // namespace kotopal::test
