// The picture buttons of screens ① and ②: a picture with its word drawn on it, painted at
// the screen's own resolution so it stays crisp at any scale, and a thin border that marks
// the chosen one. A button without a picture shows nothing.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace kotopal {

// One picture: its word and its colours. The sets of item pictures are lists of these.
struct Picture {
    QString word;
    QColor face; // main colour of the card
    QColor ink;  // colour of the word
    bool isNull() const { return word.isEmpty(); }
    friend bool operator==(const Picture &, const Picture &) = default;
};
using PictureSet = QList<Picture>;

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

    const Picture &picture() const { return picture_; }
    void setPicture(const Picture &picture);
    void clearPicture() { setPicture(Picture{}); }

    // The colour the word is drawn in.
    QColor wordColour() const;

    bool hasBorder() const { return border_; }
    void setBorder(bool on);

    // The point size at which the word is drawn, fitted to the button, and its lines: a
    // long word that would have to shrink below a readable size goes on two lines.
    double wordPointSize() const { return layout().points; }
    QStringList wordLines() const { return layout().lines; }

    QSize sizeHint() const override;

    // Buttons of one group (the subjects, the viewpoints) are walked with the arrow keys.
    void setKeyGroup(int group) { keyGroup_ = group; }
    int keyGroup() const { return keyGroup_; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    struct WordLayout {
        double points = 0;
        QStringList lines;
    };
    WordLayout layout() const;

    // The next (or previous) button of the group that can take the focus, in reading order.
    PictureButton *neighbour(int step) const;

    Picture picture_;
    bool border_ = false;
    int keyGroup_ = 0;
};

} // namespace kotopal
